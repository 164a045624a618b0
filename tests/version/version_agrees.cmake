# Checks that what was built shows the version project() sets (VERSION): vok-convert --version,
# the program version in the GEDCOM header, the manual pages' heading (PAGES) and the version
# resource of the Windows programs (RESOURCE_PROGRAMS, read back with RESOURCE_READER). Lists
# come with "|" between their entries.
cmake_minimum_required(VERSION 3.25)

set(failures "")
macro(fail text)
  string(APPEND failures "  ${text}\n")
endmacro()
string(REPLACE "|" ";" emulator "${EMULATOR}")
string(REPLACE "|" ";" pages "${PAGES}")
string(REPLACE "|" ";" resource_programs "${RESOURCE_PROGRAMS}")
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")

execute_process(COMMAND ${emulator} "${VOK_CONVERT}" --version INPUT_FILE /dev/null
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT out STREQUAL "vok-convert (Vok) ${VERSION}\n")
  fail("vok-convert --version: status ${status}, '${out}${err}'")
endif()

# The program's version follows the header's SOUR line, in 5.5.1 and in 7.0.
foreach(option IN ITEMS "" --gedcom7)
  execute_process(COMMAND ${emulator} "${VOK_CONVERT}" ${option} "${REPORT}" ut.ged
                  WORKING_DIRECTORY "${WORK_DIR}" INPUT_FILE /dev/null
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  file(STRINGS "${WORK_DIR}/ut.ged" header LIMIT_COUNT 8)
  string(REPLACE "\r" "" header "${header}")
  string(FIND "${header}" "1 SOUR VOK;2 VERS ${VERSION};" at)
  if(NOT status EQUAL 0 OR at EQUAL -1)
    string(STRIP "${err}" err)
    fail("GEDCOM ${option}: status ${status}, header '${header}' ${err}")
  endif()
endforeach()

foreach(page IN LISTS pages)
  file(STRINGS "${page}" heading REGEX "^\\.TH " ENCODING UTF-8)
  string(FIND "${heading}" " \"Vok ${VERSION}\" " at)
  if(at EQUAL -1)
    fail("${page}: heading '${heading}'")
  endif()
endforeach()

foreach(program IN LISTS resource_programs)
  execute_process(COMMAND "${RESOURCE_READER}" -i "${program}" -O rc
                  RESULT_VARIABLE status OUTPUT_VARIABLE resource ERROR_VARIABLE err)
  string(REPLACE "." ", " numbers "${VERSION}")
  foreach(expected IN ITEMS "FILEVERSION ${numbers}, 0, 0" "PRODUCTVERSION ${numbers}, 0, 0"
                            "VALUE \"FileVersion\", \"${VERSION}\""
                            "VALUE \"ProductVersion\", \"${VERSION}\"")
    string(FIND "${resource}" "${expected}" at)
    if(NOT status EQUAL 0 OR at EQUAL -1)
      fail("${program}: no ${expected} in its resource (status ${status}) ${err}")
    endif()
  endforeach()
endforeach()

if(NOT failures STREQUAL "")
  message(FATAL_ERROR "The version ${VERSION} is not shown alike:\n${failures}")
endif()
