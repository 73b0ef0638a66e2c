# cmake -DLUPDATE=<lupdate> -DSOURCES=<src> -DTS_FOLDER=<translations> -DWORK=<folder>
#       -P CheckTranslations.cmake
#
# Every text of the sources has its translation in every language: lupdate reads the
# sources into copies of the .ts files (as the target update_translations does), and a
# message it leaves unfinished is a text that no one translated yet.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(GLOB ts_files ${TS_FOLDER}/quorvel_*.ts)
if(NOT ts_files)
  message(FATAL_ERROR "no translations in ${TS_FOLDER}")
endif()
set(copies "")
foreach(ts IN LISTS ts_files)
  get_filename_component(name ${ts} NAME)
  file(COPY ${ts} DESTINATION ${WORK})
  list(APPEND copies ${WORK}/${name})
endforeach()
execute_process(COMMAND ${LUPDATE} -silent -locations none -no-obsolete
    -tr-function-alias translate+=localText,QT_TRANSLATE_NOOP+=QUORVEL_TEXT_NOOP ${SOURCES} -ts ${copies}
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "lupdate failed: ${status}")
endif()
set(untranslated "")
foreach(copy IN LISTS copies)
  file(READ ${copy} text)
  # One message a match: its source, and a translation that is unfinished or empty.
  string(REGEX MATCHALL "<source>[^<]*</source>[ \n]*(<comment>[^<]*</comment>[ \n]*)?<translation( type=\"unfinished\")?>[^<]*</translation>" messages "${text}")
  foreach(message IN LISTS messages)
    if(message MATCHES "type=\"unfinished\"" OR message MATCHES "<translation></translation>")
      string(REGEX REPLACE "^<source>([^<]*)</source>.*" "\\1" source "${message}")
      get_filename_component(name ${copy} NAME)
      string(APPEND untranslated "  ${name}: \"${source}\"\n")
    endif()
  endforeach()
endforeach()
if(untranslated)
  message(FATAL_ERROR "texts without a translation (cmake --build build --target update_translations, "
                      "then translate them):\n${untranslated}")
endif()
