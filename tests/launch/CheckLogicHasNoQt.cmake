cmake_minimum_required(VERSION 3.25)
# Fails when a logic file (not a window) includes a Qt header.
# ROOT: the source tree; WINDOW_SOURCES: what the windows target compiles, joined by "|".
set(windows "")
string(REPLACE "|" ";" WINDOW_SOURCES "${WINDOW_SOURCES}")
foreach(source IN LISTS WINDOW_SOURCES)
  get_filename_component(stem "${source}" NAME_WE)
  list(APPEND windows "${stem}")
endforeach()

file(GLOB_RECURSE candidates
  "${ROOT}/src/launch/*.h" "${ROOT}/src/launch/*.cpp"
  "${ROOT}/src/manage/*.h" "${ROOT}/src/manage/*.cpp"
  "${ROOT}/src/reminder/*.h" "${ROOT}/src/reminder/*.cpp"
  "${ROOT}/src/utils/*.h" "${ROOT}/src/utils/*.cpp"
  "${ROOT}/src/platform/Platform.h" "${ROOT}/src/platform/FileSystem.h"
  "${ROOT}/src/platform/posix/*" "${ROOT}/src/platform/fake/*")

set(offenders "")
foreach(file IN LISTS candidates)
  get_filename_component(stem "${file}" NAME_WE)
  if(stem MATCHES "^Unit" OR stem IN_LIST windows)
    continue()
  endif()
  file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]Q")
  if(includes)
    list(APPEND offenders "${file}: ${includes}")
  endif()
endforeach()

if(offenders)
  list(JOIN offenders "\n  " text)
  message(FATAL_ERROR "Logic files include Qt headers:\n  ${text}")
endif()
list(LENGTH candidates checked)
message(STATUS "${checked} logic files checked, none includes Qt")
