# quorvel_include_root(<target> <PUBLIC|PRIVATE|INTERFACE> <item>... [EXCEPT <header>...])
#
# Headers are included from src ("launch/Launch.h"), yet no target has src itself as an
# include directory: with it every file could include every header, and the layers
# would hold by discipline alone. Each target gets an include root of its own in the
# build tree instead, with a forwarding header for each header it offers (an item is a
# folder of src, for the headers directly in it, or one header of src), and the root
# reaches other targets only through target_link_libraries. A file so finds the headers
# of its own target and of the targets it links (PUBLIC links handed on), and an include
# that the link graph does not allow, such as launch into manage, finds no file and the
# compile fails. Forwarders rather than links to the folders: they need no symbolic
# links (Windows), and a folder is offered without its subfolders (manage/ without
# manage/ui/). Each header has one owner; called once per target.
function(quorvel_include_root target scope)
  cmake_parse_arguments(ARG "" "" "EXCEPT" ${ARGN})
  set(src ${PROJECT_SOURCE_DIR}/src)
  set(root ${PROJECT_BINARY_DIR}/include/${target})
  get_property(done GLOBAL PROPERTY quorvel_include_root:${target})
  if(done)
    message(FATAL_ERROR "quorvel_include_root: ${target} has its root already")
  endif()
  set_property(GLOBAL PROPERTY quorvel_include_root:${target} ON)

  set(headers "")
  foreach(item IN LISTS ARG_UNPARSED_ARGUMENTS)
    if(item MATCHES "[.]h$")
      if(NOT EXISTS ${src}/${item})
        message(FATAL_ERROR "quorvel_include_root: ${target} offers src/${item}, which does not exist")
      endif()
      list(APPEND headers ${item})
    else()
      file(GLOB found CONFIGURE_DEPENDS RELATIVE ${src} ${src}/${item}/*.h)
      if(NOT found)
        message(FATAL_ERROR "quorvel_include_root: ${target} offers src/${item}, which has no header")
      endif()
      list(APPEND headers ${found})
    endif()
  endforeach()
  if(ARG_EXCEPT)
    list(REMOVE_ITEM headers ${ARG_EXCEPT})
  endif()

  set(written "")
  foreach(header IN LISTS headers)
    get_property(owner GLOBAL PROPERTY quorvel_header_owner:${header})
    if(owner)
      message(FATAL_ERROR "quorvel_include_root: src/${header} is offered by ${owner} and ${target}")
    endif()
    set_property(GLOBAL PROPERTY quorvel_header_owner:${header} ${target})
    # Written only when it changes, so that nothing is compiled again for it.
    file(CONFIGURE OUTPUT ${root}/${header} CONTENT "#pragma once\n#include \"${src}/${header}\"\n" @ONLY)
    list(APPEND written ${root}/${header})
  endforeach()
  # The forwarders of headers that are gone or offered no more.
  file(GLOB_RECURSE present ${root}/*)
  foreach(file IN LISTS present)
    if(NOT file IN_LIST written)
      file(REMOVE ${file})
    endif()
  endforeach()
  target_include_directories(${target} ${scope} ${root})
endfunction()
