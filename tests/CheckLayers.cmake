cmake_minimum_required(VERSION 3.25)
# Fails when an include points up the layers: common includes only common; platform
# nothing of the subsystems, their windows or the application; the subsystems' logic
# neither Qt nor a window header. ROOT: the source tree.
set(qt "[<\"]Q")
set(rules
  "common|[\"](launch|manage|reminder|utils|app|ui|platform)/|${qt}"
  "platform|[\"](launch|manage|reminder|utils|app|ui)/|${qt}"
  "launch|[\"](app|ui|[a-z]+/ui)/|${qt}"
  "manage|[\"](app|ui|[a-z]+/ui)/|${qt}"
  "reminder|[\"](app|ui|[a-z]+/ui)/|${qt}"
  "utils|[\"](app|ui|[a-z]+/ui)/|${qt}")

set(offenders "")
set(checked 0)
foreach(rule IN LISTS rules)
  string(REPLACE "|" ";" parts "${rule}")
  list(POP_FRONT parts folder)
  list(JOIN parts "|" forbidden)
  file(GLOB_RECURSE files RELATIVE "${ROOT}/src" "${ROOT}/src/${folder}/*.h" "${ROOT}/src/${folder}/*.cpp")
  foreach(file IN LISTS files)
    if(file MATCHES "/ui/")
      continue()  # a subsystem's windows
    endif()
    math(EXPR checked "${checked} + 1")
    file(STRINGS "${ROOT}/src/${file}" includes REGEX "^[ \t]*#[ \t]*include")
    foreach(line IN LISTS includes)
      if(line MATCHES "include[ \t]*(${forbidden})")
        list(APPEND offenders "src/${file}: ${line}")
      endif()
    endforeach()
  endforeach()
endforeach()

if(offenders)
  list(JOIN offenders "\n  " text)
  message(FATAL_ERROR "Includes that point up the layers:\n  ${text}")
endif()
message(STATUS "${checked} files of common, platform and the logic checked, every include points down")
