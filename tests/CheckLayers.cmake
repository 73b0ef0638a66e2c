cmake_minimum_required(VERSION 3.25)
# Fails when a file of src includes what its layer may not. The layers are the targets'
# link graph, which the build enforces as well (cmake/IncludeRoots.cmake); this check
# says it for every file, on every system, without compiling, and refuses what no
# include path can: an include with "..", an absolute one and a "..." one that names a
# file beside the including one (the compiler finds those past the include roots);
# Qt outside platform/dbus and platform/hotkey, the windows and the application; and code for one
# operating system (its headers, #if on its macros) outside the platform's folders for
# it. Both "..." and <...> are read. ROOT: the source tree.

# unit|units it includes directly|qt, system: what else it may use. A unit is a folder
# of src with its subfolders, but for those that are units of their own; it may include
# its own headers and those of every unit it reaches.
set(units
  "common||"
  "platform/storage|common|system"
  "platform|common|"
  "platform/posix|platform|system"
  "platform/win|platform|system"
  "platform/fake|platform|"
  "platform/dbus||qt system"
  "platform/hotkey||qt system"
  "platform/channel|platform platform/posix|qt system"
  "launch|platform|"
  "manage|launch|"
  "reminder|common|"
  "utils|platform|"
  "ui|launch platform/dbus|qt"
  "manage/ui|manage ui|qt"
  "reminder/ui|reminder ui platform/dbus|qt"
  "utils/ui|utils ui|qt"
  "app|manage/ui reminder/ui utils/ui platform/dbus platform/hotkey|qt")
# What code for one system looks like: its headers, and the macros that tell systems apart.
set(system_headers "^((windows|winver|shlwapi|shlobj|shellapi|unistd|fcntl|dirent|spawn|poll|pwd|dlfcn|termios)\\.h|(sys|xcb|X11|linux)/.*|QtDBus.*|QDBus.*)$")
set(system_macros "(_WIN32|_WIN64|__linux__|__unix__|__APPLE__|Q_OS_[A-Z]+)")

set(names "")
set(folders "")  # the first folders of the units: an include that starts with one is ours
foreach(entry IN LISTS units)
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 unit)
  list(GET parts 1 deps)
  list(GET parts 2 traits)
  string(REPLACE " " ";" "deps_${unit}" "${deps}")
  string(REPLACE " " ";" "traits_${unit}" "${traits}")
  list(APPEND names "${unit}")
  string(REGEX REPLACE "/.*" "" first "${unit}")
  list(APPEND folders "${first}")
endforeach()
# Any other folder of src is ours too, and has no rule.
file(GLOB children LIST_DIRECTORIES true RELATIVE "${ROOT}/src" "${ROOT}/src/*")
foreach(child IN LISTS children)
  if(IS_DIRECTORY "${ROOT}/src/${child}")
    list(APPEND folders "${child}")
  endif()
endforeach()
list(REMOVE_DUPLICATES folders)

# Every unit with all it reaches.
foreach(unit IN LISTS names)
  set(reached "${unit}")
  set(todo ${deps_${unit}})
  while(todo)
    list(POP_FRONT todo next)
    if(NOT next IN_LIST reached)
      list(APPEND reached "${next}")
      list(APPEND todo ${deps_${next}})
    endif()
  endwhile()
  set("allowed_${unit}" "${reached}")
endforeach()

# The unit of a folder of src: the longest unit that is the folder or holds it.
function(unit_of folder out)
  set(best "")
  foreach(unit IN LISTS names)
    string(LENGTH "${unit}" length)
    string(LENGTH "${best}" best_length)
    if((folder STREQUAL unit OR folder MATCHES "^${unit}/") AND length GREATER best_length)
      set(best "${unit}")
    endif()
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

set(offenders "")
file(GLOB_RECURSE files RELATIVE "${ROOT}/src" "${ROOT}/src/*.h" "${ROOT}/src/*.cpp" "${ROOT}/src/*.h.in")
foreach(file IN LISTS files)
  get_filename_component(folder "${file}" DIRECTORY)
  unit_of("${folder}" unit)
  if(NOT unit)
    list(APPEND offenders "src/${file}: in no layer (tests/CheckLayers.cmake has no rule for src/${folder})")
    continue()
  endif()
  file(STRINGS "${ROOT}/src/${file}" lines REGEX "^[ \t]*#[ \t]*(include|if|elif)")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "^[ \t]*#[ \t]*include")
      if(line MATCHES "${system_macros}" AND NOT "system" IN_LIST traits_${unit})
        list(APPEND offenders "src/${file}: ${line} (code for one system outside its platform folder)")
      endif()
      continue()
    endif()
    if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*(<([^>]*)>|\"([^\"]*)\")")
      list(APPEND offenders "src/${file}: ${line} (not a \"...\" or <...> include)")
      continue()
    endif()
    set(quoted OFF)
    set(path "${CMAKE_MATCH_2}")
    if(CMAKE_MATCH_3)
      set(quoted ON)
      set(path "${CMAKE_MATCH_3}")
    endif()
    set(why "")
    if(path MATCHES "\\.\\.")
      set(why "leaves its folder with ..")
    elseif(path MATCHES "^(/|[A-Za-z]:)" OR path MATCHES "\\\\")
      set(why "an absolute path or a backslash")
    elseif(quoted AND EXISTS "${ROOT}/src/${folder}/${path}")
      set(why "found beside the file, past the include roots: name it from src")
    elseif(path MATCHES "^Q" AND NOT "qt" IN_LIST traits_${unit})
      set(why "Qt in ${unit}, which is plain C++")
    elseif(path MATCHES "${system_headers}" AND NOT "system" IN_LIST traits_${unit})
      set(why "code for one system outside its platform folder")
    elseif(path MATCHES "^([^/]+)/" AND CMAKE_MATCH_1 IN_LIST folders)
      get_filename_component(target_folder "${path}" DIRECTORY)
      unit_of("${target_folder}" target)
      if(NOT target)
        set(why "src/${target_folder} is in no layer")
      elseif(NOT target IN_LIST allowed_${unit})
        set(why "${unit} may not include ${target}")
      endif()
    endif()
    if(why)
      list(APPEND offenders "src/${file}: ${line} (${why})")
    endif()
  endforeach()
endforeach()

if(offenders)
  list(JOIN offenders "\n  " text)
  message(FATAL_ERROR "Includes that the layers forbid:\n  ${text}")
endif()
list(LENGTH files count)
message(STATUS "${count} files of src checked, every include points down")
