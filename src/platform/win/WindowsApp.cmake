# The Windows application: GUI subsystem (the executable is declared WIN32), the icon as
# resource "MAINICON", and the manifest that makes the ANSI functions use UTF-8.
# Included by src/app/CMakeLists.txt after the quorvel target is declared.
enable_language(RC)
target_sources(quorvel PRIVATE ${QUORVEL_VERSION_RC})
if(MSVC)
  # The linker embeds the manifest and merges this one into it.
  target_sources(quorvel PRIVATE ${CMAKE_CURRENT_LIST_DIR}/quorvel.manifest)
else()
  target_sources(quorvel PRIVATE ${CMAKE_CURRENT_LIST_DIR}/manifest.rc)
  # windres reports no dependencies: a changed manifest must still rebuild the resource.
  set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/manifest.rc PROPERTIES
    OBJECT_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/quorvel.manifest)
endif()
