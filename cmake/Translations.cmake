# quorvel_add_translations(<target>)
#
# Compiles translations/quorvel_<language>.ts with lrelease and embeds the .qm files in
# <target> under :/i18n. The Windows build embeds Qt's own qtbase_<language>.qm of the
# same languages too: its static Qt has no translations folder. The cross build's Qt has
# no Linguist tools, so lrelease is the host's (Debian: qt6-l10n-tools).
#
# The target update_translations runs lupdate over src and rewrites the .ts files,
# keeping every translation made; localText and QUORVEL_TEXT_NOOP (common/LocalText.h)
# are read as translate and QT_TRANSLATE_NOOP.
function(quorvel_add_translations target)
  set(ts_folder ${PROJECT_SOURCE_DIR}/translations)
  file(GLOB ts_files CONFIGURE_DEPENDS ${ts_folder}/quorvel_*.ts)
  list(SORT ts_files)
  find_package(Qt6 QUIET COMPONENTS LinguistTools)
  if(TARGET Qt6::lrelease)
    set(lrelease $<TARGET_FILE:Qt6::lrelease>)
    set(lupdate $<TARGET_FILE:Qt6::lupdate>)
  else()
    find_program(QUORVEL_LRELEASE NAMES lrelease lrelease-qt6
      HINTS ${QT_HOST_PATH}/lib/qt6/bin ${QT_HOST_PATH}/bin /usr/lib/qt6/bin NO_CMAKE_FIND_ROOT_PATH REQUIRED)
    find_program(QUORVEL_LUPDATE NAMES lupdate lupdate-qt6
      HINTS ${QT_HOST_PATH}/lib/qt6/bin ${QT_HOST_PATH}/bin /usr/lib/qt6/bin NO_CMAKE_FIND_ROOT_PATH)
    set(lrelease ${QUORVEL_LRELEASE})
    set(lupdate ${QUORVEL_LUPDATE})
  endif()

  set(qm_folder ${CMAKE_CURRENT_BINARY_DIR}/i18n)
  set(qm_files "")
  set(languages "")
  foreach(ts IN LISTS ts_files)
    get_filename_component(name ${ts} NAME_WE)
    string(REGEX REPLACE "^quorvel_" "" language ${name})
    list(APPEND languages ${language})
    set(qm ${qm_folder}/${name}.qm)
    add_custom_command(OUTPUT ${qm}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${qm_folder}
      COMMAND ${lrelease} -silent ${ts} -qm ${qm}
      DEPENDS ${ts} VERBATIM)
    list(APPEND qm_files ${qm})
  endforeach()
  if(WIN32)
    find_path(QUORVEL_QT_TRANSLATIONS qtbase_fr.qm
      HINTS ${QT_HOST_PATH}/share/qt6/translations /usr/share/qt6/translations NO_CMAKE_FIND_ROOT_PATH REQUIRED)
    foreach(language IN LISTS languages)
      if(NOT EXISTS ${QUORVEL_QT_TRANSLATIONS}/qtbase_${language}.qm)
        continue()  # Qt has none for it: its dialogs stay English there
      endif()
      set(qm ${qm_folder}/qtbase_${language}.qm)
      add_custom_command(OUTPUT ${qm}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${qm_folder}
        COMMAND ${CMAKE_COMMAND} -E copy ${QUORVEL_QT_TRANSLATIONS}/qtbase_${language}.qm ${qm}
        DEPENDS ${QUORVEL_QT_TRANSLATIONS}/qtbase_${language}.qm VERBATIM)
      list(APPEND qm_files ${qm})
    endforeach()
  endif()
  qt_add_resources(${target} translations PREFIX /i18n BASE ${qm_folder} FILES ${qm_files})

  set_property(GLOBAL PROPERTY quorvel_lupdate ${lupdate})
  if(lupdate AND NOT TARGET update_translations)
    add_custom_target(update_translations
      COMMAND ${lupdate} -silent -locations none -no-obsolete
        -tr-function-alias translate+=localText,QT_TRANSLATE_NOOP+=QUORVEL_TEXT_NOOP
        ${PROJECT_SOURCE_DIR}/src -ts ${ts_files}
      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} VERBATIM)
  endif()
endfunction()
