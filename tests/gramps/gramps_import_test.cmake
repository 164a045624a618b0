# Converts one report to GEDCOM 5.5.1 and 7.0, imports the 5.5.1 file into Gramps with no display
# and checks that every record became one person with its events, no line was dropped, every date
# parsed and the letters came through; 7.0, which Gramps 5.1 does not read, is checked line by line.
cmake_minimum_required(VERSION 3.20)

if(NOT GRAMPS)
  message(FATAL_ERROR "gramps is not installed (scripts/packages names its Debian package)")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
include(${CMAKE_CURRENT_LIST_DIR}/gramps_tree.cmake)

function(count_matches out text pattern)
  string(REGEX MATCHALL "${pattern}" found "${text}")
  list(LENGTH found count)
  set(${out} ${count} PARENT_SCOPE)
endfunction()

function(expect_equal what actual expected)
  string(CONCAT expected "${expected}" ${ARGN})  # long values may come in pieces
  if(NOT "${actual}" STREQUAL "${expected}")
    message(SEND_ERROR "${what}: ${actual}, expected ${expected}")
  endif()
endfunction()

function(expect_in what text needle)
  string(FIND "${text}" "${needle}" at)
  if(at EQUAL -1)
    message(SEND_ERROR "${what}: '${needle}' missing")
  endif()
endfunction()

function(expect_not_in what text needle)
  string(FIND "${text}" "${needle}" at)
  if(NOT at EQUAL -1)
    message(SEND_ERROR "${what}: '${needle}' found")
  endif()
endfunction()

# ---- 5.5.1 into Gramps ----
set(ged "${WORK_DIR}/out.ged")
execute_process(COMMAND "${VOK_CONVERT}" --${VERSION} "${REPORT}" "${ged}"
                RESULT_VARIABLE status OUTPUT_VARIABLE said ERROR_VARIABLE said)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "vok-convert failed (${status}): ${said}")
endif()
string(REGEX MATCH "([0-9]+) poster" written "${said}")
expect_equal("records written" "${CMAKE_MATCH_1}" "${PERSONS}")
file(READ "${ged}" gedcom)  # CR LF comes back as LF
count_matches(individuals "${gedcom}" "\n0 @I[0-9]+@ INDI")
expect_equal("INDI records" "${individuals}" "${PERSONS}")
count_matches(births "${gedcom}" "\n1 BIRT")
count_matches(deaths "${gedcom}" "\n1 DEAT")
count_matches(residences "${gedcom}" "\n1 RESI")
count_matches(phrases "${gedcom}" "\n2 DATE \\(")

import_into_gramps("${ged}" "${WORK_DIR}" report tree)
file(READ "${ged}" bom LIMIT 3 HEX)
expect_equal("5.5.1 byte-order mark" "${bom}" "efbbbf")
expect_in("GEDCOM 5.5.1" "${gedcom}" "\n1 GEDC\n2 VERS 5.5.1\n2 FORM LINEAGE-LINKED\n1 CHAR UTF-8\n")
# Gramps holds each comma-separated piece of ADDR against the address's parts and notes every
# piece that is none of them on the person: a street with a comma in it, which ADR1 keeps whole,
# gives such notes, and nothing else may.
count_matches(comma_streets "${gedcom}" "\n3 ADR1 [^\n]*,")
if(comma_streets EQUAL 0)
  expect_in("Gramps' import report" "${report}" "No errors detected")
else()
  string(REGEX MATCH "([0-9]+) errors? detected" said_errors "${report}")
  count_matches(ignored_pieces "${report}" "ADDR element ignored '")
  expect_equal("Gramps' errors, all of them street pieces" "${CMAKE_MATCH_1}" "${ignored_pieces}")
endif()
count_matches(people "${tree}" "<person ")
expect_equal("persons in Gramps" "${people}" "${PERSONS}")
count_matches(found "${tree}" "<type>Birth</type>")
expect_equal("births in Gramps" "${found}" "${births}")
count_matches(found "${tree}" "<type>Death</type>")
expect_equal("deaths in Gramps" "${found}" "${deaths}")
expect_equal("deaths" "${deaths}" "${PERSONS}")
count_matches(found "${tree}" "<type>Residence</type>")
expect_equal("residences in Gramps" "${found}" "${residences}")
count_matches(found "${tree}" "<attribute type=\"Personnummer\"")
expect_equal("identity numbers in Gramps" "${found}" "${PERSONS}")
count_matches(found "${tree}" "<citationref ")
expect_equal("citations in Gramps" "${found}" "${PERSONS}")
# Every date that is one parsed; only the phrases stay text.
count_matches(found "${tree}" "<datestr ")
expect_equal("dates Gramps could not read" "${found}" "${phrases}")
count_matches(found "${tree}" "type=\"GEDCOM import\"")
expect_equal("Gramps' import notes" "${found}" "${comma_streets}")
expect_not_in("Gramps' tree" "${tree}" "<type>Unknown</type>")

# The letters, whether the report wrote them in DOS or Windows bytes, and the whole long comment.
if(VERSION STREQUAL "sdb2")
  set(letters "<surname>Ängström</surname>" "<surname>Öberg</surname>" "<surname>Ström</surname>"
      "<ptitle>Göteborg</ptitle>" "Berga gård, Lidingö, 181 50" "Folkbokförd i Lidingö"
      "<datestr val=\"(okänd)\"/>" "<dateval val=\"1900-05\"/>" "<text>Datum: 1920-00-15</text>")
else()
  set(letters "<first>Anna-Lisa</first>" "<surname>Andersson</surname>"
      "<surname>Ängström</surname>" "<ptitle>Umeå</ptitle>" "<ptitle>Växjö</ptitle>"
      "Backvägen 2, Långby, 987 65" "Kommentar: Änka" "<dateval val=\"1990\"/>")
endif()
foreach(text IN LISTS letters)
  expect_in("Gramps' tree" "${tree}" "${text}")
endforeach()
expect_in("Gramps' tree" "${tree}"
          "hos familjen ”Kalle” Lindqvist på Östra Hamngatan, därefter som hushållerska")
expect_in("Gramps' tree" "${tree}" "till sin död. Slut på anteckningen.")

# ---- 7.0, line by line ----
set(ged7 "${WORK_DIR}/out7.ged")
execute_process(COMMAND "${VOK_CONVERT}" --${VERSION} --gedcom7 "${REPORT}" "${ged7}"
                RESULT_VARIABLE status OUTPUT_VARIABLE said ERROR_VARIABLE said)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "vok-convert --gedcom7 failed (${status}): ${said}")
endif()
file(READ "${ged7}" gedcom7)
file(READ "${ged7}" bom LIMIT 3 HEX)
expect_equal("7.0 byte-order mark" "${bom}" "efbbbf")
string(FIND "${gedcom7}" "0 HEAD\n1 GEDC\n2 VERS 7.0\n" at)
expect_equal("7.0 header after the byte-order mark at" "${at}" "3")
expect_not_in("GEDCOM 7.0" "${gedcom7}" " CHAR ")
expect_not_in("GEDCOM 7.0" "${gedcom7}" " CONC ")
count_matches(individuals "${gedcom7}" "\n0 @I[0-9]+@ INDI")
expect_equal("7.0 INDI records" "${individuals}" "${PERSONS}")
count_matches(found "${gedcom7}" "\n1 IDNO [^\n]+\n2 TYPE Personnummer\n")
expect_equal("7.0 identity numbers" "${found}" "${PERSONS}")
count_matches(found "${gedcom7}" "\n2 DATE \\(")
expect_equal("5.5.1 phrases in 7.0" "${found}" "0")
# A field with no date in it: no DATE of only a PHRASE, which validators refuse, but a note.
count_matches(found "${gedcom7}" "\n2 DATE\n")
expect_equal("7.0 dates without a date" "${found}" "0")
count_matches(found "${gedcom7}" "\n2 NOTE Datum: ")
expect_equal("7.0 dates kept in a note" "${found}" "${phrases}")
file(SIZE "${ged7}" size)
math(EXPR at "${size} - 10")
file(READ "${ged7}" ending OFFSET ${at} HEX)
expect_equal("7.0 file's end" "${ending}" "0d0a30205452" "4c520d0a")
