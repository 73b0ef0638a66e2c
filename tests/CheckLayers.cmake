cmake_minimum_required(VERSION 3.25)
# Fails when an include points up the layers: common includes only common; platform
# nothing of the subsystems, their windows or the application; the subsystems' logic
# neither Qt nor a window header; the windows nothing of the application, and a
# subsystem's windows no other subsystem's. ROOT: the source tree.
set(qt "[<\"]Q")
# folder|files|forbidden includes; files: "logic" leaves out the ui/ folders below,
# "all" takes every file.
set(rules
  "common|all|[\"](launch|manage|reminder|utils|app|ui|platform)/|${qt}"
  "platform|all|[\"](launch|manage|reminder|utils|app|ui)/|${qt}"
  "launch|logic|[\"](app|ui|[a-z]+/ui)/|${qt}"
  "manage|logic|[\"](app|ui|[a-z]+/ui)/|${qt}"
  "reminder|logic|[\"](app|ui|[a-z]+/ui)/|${qt}"
  "utils|logic|[\"](app|ui|[a-z]+/ui)/|${qt}"
  "ui|all|[\"](app|[a-z]+/ui)/"
  "manage/ui|all|[\"](app|launch/ui|reminder/ui|utils/ui)/"
  "reminder/ui|all|[\"](app|launch/ui|manage/ui|utils/ui)/"
  "utils/ui|all|[\"](app|launch/ui|manage/ui|reminder/ui)/")

set(offenders "")
set(checked "")
foreach(rule IN LISTS rules)
  string(REPLACE "|" ";" parts "${rule}")
  list(POP_FRONT parts folder which)
  list(JOIN parts "|" forbidden)
  file(GLOB_RECURSE files RELATIVE "${ROOT}/src" "${ROOT}/src/${folder}/*.h" "${ROOT}/src/${folder}/*.cpp")
  foreach(file IN LISTS files)
    if(which STREQUAL "logic" AND file MATCHES "/ui/")
      continue()  # a subsystem's windows
    endif()
    list(APPEND checked "${file}")
    file(STRINGS "${ROOT}/src/${file}" includes REGEX "^[ \t]*#[ \t]*include")
    foreach(line IN LISTS includes)
      if(line MATCHES "include[ \t]*(${forbidden})")
        list(APPEND offenders "src/${file}: ${line}")
      endif()
    endforeach()
  endforeach()
endforeach()

if(offenders)
  list(REMOVE_DUPLICATES offenders)
  list(JOIN offenders "\n  " text)
  message(FATAL_ERROR "Includes that point up the layers:\n  ${text}")
endif()
list(REMOVE_DUPLICATES checked)
list(LENGTH checked count)
message(STATUS "${count} files of common, platform, the logic and the windows checked, every include points down")
