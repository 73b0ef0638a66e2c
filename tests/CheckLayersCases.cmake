cmake_minimum_required(VERSION 3.25)
# CheckLayers.cmake over a small tree of its own, one include added at a time: the tree
# as it is passes, and each line of the table is refused or passed as the table says; a
# refusal must name the file and the line. WORK: a folder for the trees; CHECK: the
# script under test.

# The tree: a file of every unit, each with an include that it may have.
set(tree
  "common/Paths.h|<string>"
  "common/Paths.cpp|\"common/Paths.h\""
  "platform/Platform.h|\"common/Paths.h\""
  "platform/storage/posix/FileSystem.cpp|\"common/Paths.h\""
  "platform/posix/PosixPlatform.cpp|\"platform/Platform.h\""
  "platform/win/WinPlatform.cpp|\"platform/Platform.h\""
  "platform/fake/FakePlatform.cpp|\"platform/Platform.h\""
  "platform/dbus/DesktopBus.h|<QString>"
  "platform/dbus/posix/DesktopBus.cpp|\"platform/dbus/DesktopBus.h\""
  "launch/Launch.cpp|\"platform/Platform.h\""
  "manage/WorkingList.cpp|\"launch/Launch.h\""
  "reminder/EventList.cpp|\"common/Paths.h\""
  "utils/RecentCleaner.cpp|\"platform/Platform.h\""
  "ui/Look.cpp|\"launch/Launch.h\""
  "manage/ui/Unit2.cpp|\"manage/WorkingList.h\""
  "reminder/ui/Unit7.cpp|\"reminder/EventList.h\""
  "utils/ui/Unit3.cpp|\"utils/RecentCleaner.h\""
  "app/Unit1.cpp|\"manage/ui/Unit2.h\"")

# file|line added|refused or passed[|what the refusal says, when not "src/<file>: <line>"]
set(cases
  "common/Paths.cpp|#include <platform/Platform.h>|refused"
  "platform/storage/posix/FileSystem.cpp|#include \"platform/Platform.h\"|refused"
  "launch/Launch.cpp|#include \"manage/WorkingList.h\"|refused"
  "launch/Launch.cpp|#include <manage/WorkingList.h>|refused"
  "reminder/EventList.cpp|#include \"launch/Launch.h\"|refused"
  "manage/WorkingList.cpp|#include \"manage/ui/Unit2.h\"|refused"
  "ui/Look.cpp|#include \"manage/WorkingList.h\"|refused"
  "ui/Look.cpp|#include \"platform/posix/PosixPlatform.h\"|refused"
  "manage/ui/Unit2.cpp|#include <reminder/ui/Unit7.h>|refused"
  "utils/ui/Unit3.cpp|#include \"manage/ui/Unit2.h\"|refused"
  "manage/ui/Unit2.cpp|#include \"../app/Unit1.h\"|refused"
  "app/Unit1.cpp|#include \"../app/Unit1.h\"|refused"
  "app/Unit1.cpp|#include <launch/../app/Unit1.h>|refused"
  "launch/Launch.cpp|#include \"/usr/include/manage/WorkingList.h\"|refused"
  "platform/Platform.h|#include \"dbus/DesktopBus.h\"|refused"
  "launch/Launch.cpp|#include QUORVEL_HEADER|refused"
  "tools/Tool.cpp|#include <string>|refused|src/tools/Tool.cpp: in no layer"
  "launch/Launch.cpp|#include <QString>|refused"
  "common/Paths.cpp|#include <QtGlobal>|refused"
  "platform/posix/PosixPlatform.cpp|#include <QObject>|refused"
  "platform/posix/PosixPlatform.cpp|#include <QDBusConnection>|refused"
  "ui/Look.cpp|#include <QDBusConnection>|refused"
  "ui/Look.cpp|#include <unistd.h>|refused"
  "common/Paths.cpp|#include <sys/stat.h>|refused"
  "launch/Launch.cpp|#include <windows.h>|refused"
  "platform/Platform.h|#include <windows.h>|refused"
  "reminder/EventList.cpp|#ifdef _WIN32|refused"
  "app/Unit1.cpp|#if defined(Q_OS_WIN)|refused"
  "ui/Look.cpp|#include <QString>|passed"
  "app/Unit1.cpp|#include <QWidget>|passed"
  "app/Unit1.cpp|#include \"launch/Launch.h\"|passed"
  "app/Unit1.cpp|#include <reminder/ui/Unit7.h>|passed"
  "manage/ui/Unit2.cpp|#include \"ui/Look.h\"|passed"
  "manage/ui/Unit2.cpp|#include \"launch/Launch.h\"|passed"
  "reminder/ui/Unit7.cpp|#include \"platform/dbus/DesktopBus.h\"|passed"
  "platform/dbus/posix/DesktopBus.cpp|#include <QDBusConnection>|passed"
  "platform/dbus/posix/DesktopBus.cpp|#include \"DesktopBus.moc\"|passed"
  "platform/posix/PosixPlatform.cpp|#include <sys/stat.h>|passed"
  "platform/posix/PosixPlatform.cpp|#include <xcb/xcb.h>|passed"
  "platform/posix/PosixPlatform.cpp|#include <unistd.h>|passed"
  "platform/win/WinPlatform.cpp|#include <windows.h>|passed"
  "platform/storage/posix/FileSystem.cpp|#ifdef __linux__|passed"
  "common/Paths.cpp|#include <string_view>|passed")
# <app/Unit1.h> anywhere below app.
foreach(entry IN LISTS tree)
  if(NOT entry MATCHES "^app/")
    string(REGEX REPLACE "[|].*" "" file "${entry}")
    list(APPEND cases "${file}|#include <app/Unit1.h>|refused")
  endif()
endforeach()

# Writes the tree into folder, with line added to file (none: the tree as it is).
function(write_tree folder file line)
  file(REMOVE_RECURSE "${folder}")
  foreach(entry IN LISTS tree)
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 name)
    list(GET parts 1 include)
    file(WRITE "${folder}/src/${name}" "#include ${include}\n")
  endforeach()
  if(file)
    file(APPEND "${folder}/src/${file}" "${line}\n")
  endif()
endfunction()

function(run_check folder result output)
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${folder} -P ${CHECK}
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(${result} "${code}" PARENT_SCOPE)
  set(${output} "${out}${err}" PARENT_SCOPE)
endfunction()

set(wrong "")
write_tree("${WORK}/tree" "" "")
run_check("${WORK}/tree" code out)
if(NOT code EQUAL 0)
  list(APPEND wrong "the tree without an added include was refused:\n${out}")
endif()

set(n 0)
foreach(entry IN LISTS cases)
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 file)
  list(GET parts 1 line)
  list(GET parts 2 expected)
  set(named "src/${file}: ${line}")
  list(LENGTH parts count)
  if(count GREATER 3)
    list(GET parts 3 named)
  endif()
  math(EXPR n "${n} + 1")
  set(folder "${WORK}/case-${n}")
  write_tree("${folder}" "${file}" "${line}")
  run_check("${folder}" code out)
  # The output folds long lines; the file's name comes first on its line, whole.
  string(REGEX REPLACE "[ \t\r\n]+" " " flat "${out}")
  if(expected STREQUAL "refused")
    string(FIND "${flat}" "${named}" at)
    if(code EQUAL 0)
      list(APPEND wrong "src/${file}: ${line} was passed")
    elseif(at EQUAL -1)
      list(APPEND wrong "src/${file}: ${line} was refused without \"${named}\":\n${out}")
    endif()
  elseif(NOT code EQUAL 0)
    list(APPEND wrong "src/${file}: ${line} was refused:\n${out}")
  endif()
  file(REMOVE_RECURSE "${folder}")
endforeach()

if(wrong)
  list(JOIN wrong "\n  " text)
  message(FATAL_ERROR "The layer check is wrong on:\n  ${text}")
endif()
message(STATUS "The layer check refuses and passes the cases as it should")
