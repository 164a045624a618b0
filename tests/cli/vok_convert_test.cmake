# Runs vok-convert in one situation (CASE) and checks its exit status, its one message line and
# the files it leaves. Called with -DVOK_CONVERT=<program> -DWORK_DIR=<folder> -DCASE=<name>, and
# for a program built for Windows -DTARGET_WINDOWS=ON and -DEMULATOR=<command, "|" between words>
# (wine here). The same expected bytes hold for both systems; only names are spelt the system's way.
cmake_minimum_required(VERSION 3.25)

string(ASCII 13 CR)
string(ASCII 228 AE)   # ä in Windows-1252
string(ASCII 246 OE)   # ö in Windows-1252
set(CRLF "${CR}\n")

set(dir "${WORK_DIR}/${CASE}")
file(REMOVE_RECURSE "${dir}")
file(MAKE_DIRECTORY "${dir}")

string(REPLACE "|" ";" emulator "${EMULATOR}")
if(TARGET_WINDOWS)
  set(SEP "\\")
  # The case's folder as the program names it: wine shows the Linux root as drive Z:.
  if(dir MATCHES "^/")
    set(abs_dir "Z:${dir}")
  else()
    set(abs_dir "${dir}")
  endif()
  string(REPLACE "/" "\\" native_dir "${abs_dir}")
else()
  set(SEP "/")
  set(abs_dir "${dir}")
  set(native_dir "${dir}")
endif()

set(SDB2_REPORT "19010203-1234${CRLF}Andersson, Karl Johan${CRLF}Storgatan 5${CRLF}123 45 Storby${CRLF}Gift${CRLF}K${AE}llor:${CRLF}SDB2${CRLF}")
set(SDB1_REPORT "19010203-1234${CRLF}ANDERSSON, KARL${CRLF}STORGATAN 5${CRLF}123 45 STORBY${CRLF}K${AE}lla: SDB1${CRLF}")
set(TABLE_HEADER "Personnr;Efternamn;Fornamn;Adress;Postnr;Ort;Doddat;Kyrkobokf;Mantalskr;Foddat;Fodort;Kommentar;Kalla;${CRLF}")
set(SDB2_ROW "19010203-1234;Andersson;Karl Johan;Storgatan 5;123 45;Storby;;;;1901-02-03;;Gift;SDB2;${CRLF}")

function(fail message)
  message(FATAL_ERROR "${CASE}: ${message}")
endfunction()

# Runs the program in the case's folder with the given arguments. No terminal as its input: wine
# would give a Windows program a console then, and its redirected output the console's code page.
function(run)
  execute_process(COMMAND ${emulator} "${VOK_CONVERT}" ${ARGN} WORKING_DIRECTORY "${dir}"
                  INPUT_FILE /dev/null
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(status "${status}" PARENT_SCOPE)
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

function(expect_status expected)
  if(NOT status STREQUAL expected)
    fail("exit status ${status}, expected ${expected} (stderr: ${err})")
  endif()
endfunction()

# Exactly one line on standard error, equal to the expected text.
function(expect_message expected)
  if(NOT err STREQUAL "vok-convert: ${expected}\n")
    fail("message '${err}', expected 'vok-convert: ${expected}'")
  endif()
endfunction()

function(expect_usage_error)
  expect_status(2)
  if(NOT err MATCHES "^vok-convert: [^\n]+\n$")
    fail("expected one line on stderr, got '${err}'")
  endif()
endfunction()

function(expect_file name expected)
  if(NOT EXISTS "${dir}/${name}")
    fail("${name} is missing")
  endif()
  file(READ "${dir}/${name}" content HEX)
  string(HEX "${expected}" wanted)
  if(NOT content STREQUAL wanted)
    file(READ "${dir}/${name}" shown)
    fail("${name} holds '${shown}'")
  endif()
endfunction()

# The second line of an export or notes header: the file's own name, in Windows-1252.
function(expect_header_name file expected)
  file(READ "${dir}/${file}" content HEX)
  # Line 2 as bytes: everything between the first and the second CR LF.
  string(FIND "${content}" "0d0a" first)
  math(EXPR start "${first} + 4")
  string(SUBSTRING "${content}" ${start} -1 rest)
  string(FIND "${rest}" "0d0a" length)
  string(SUBSTRING "${rest}" 0 ${length} name)
  string(HEX "${expected}" wanted)
  if(NOT name STREQUAL wanted)
    fail("${file} header names (hex) ${name}, expected ${wanted}")
  endif()
endfunction()

# An output equal to its reference in the expected folder, the export header's name line aside.
function(expect_same_as_reference name reference)
  file(READ "${dir}/${name}" content HEX)
  file(READ "${EXPECTED_DIR}/${reference}" wanted HEX)
  if(name MATCHES "(frl|ant)$")
    foreach(var content wanted)
      string(FIND "${${var}}" "0d0a" first)
      math(EXPR start "${first} + 4")
      string(SUBSTRING "${${var}}" ${start} -1 rest)
      string(FIND "${rest}" "0d0a" length)
      math(EXPR after "${start} + ${length}")
      string(SUBSTRING "${${var}}" 0 ${start} head)
      string(SUBSTRING "${${var}}" ${after} -1 tail)
      set(${var} "${head}${tail}")
    endforeach()
  endif()
  if(NOT content STREQUAL wanted)
    fail("${name} differs from its reference ${EXPECTED_DIR}/${reference}")
  endif()
endfunction()

function(expect_no_file name)
  if(EXISTS "${dir}/${name}")
    fail("${name} should not have been created")
  endif()
endfunction()

# The number of persons a finished run's line tells ("N poster skrivna", "1 post skriven").
function(persons_written variable)
  if(NOT err MATCHES "^vok-convert: ([0-9]+) post")
    fail("no count of persons in '${err}'")
  endif()
  set(${variable} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()

# Splits the report at two places between entries, near a third and two thirds of the way in,
# into first.txt (the start to the second place) and second.txt (the first place to the end),
# which both hold the entries between, and middle.txt (those alone). A place is an empty line
# before an identity number, so no entry and no page head is cut.
function(split_overlapping report)
  # file(READ) as text drops the carriage returns; the report has CR LF line ends only, which
  # the check against its bytes confirms.
  file(READ "${report}" text)
  string(REPLACE "\n" "${CRLF}" text "${text}")
  string(HEX "${text}" rebuilt)
  file(READ "${report}" bytes HEX)
  if(NOT rebuilt STREQUAL bytes)
    fail("${report} is not read back byte for byte")
  endif()
  string(LENGTH "${text}" length)
  set(places "")
  foreach(third 1 2)
    math(EXPR from "${length} * ${third} / 3")
    string(SUBSTRING "${text}" ${from} -1 rest)
    # An identity number starts with the century, 18 or 19.
    string(FIND "${rest}" "${CRLF}${CRLF}1" at)
    if(at EQUAL -1)
      fail("no place to split ${report} after byte ${from}")
    endif()
    math(EXPR place "${from} + ${at} + 4")
    list(APPEND places ${place})
  endforeach()
  list(GET places 0 start)
  list(GET places 1 end)
  foreach(part "first:0:${end}" "second:${start}:${length}" "middle:${start}:${end}")
    string(REPLACE ":" ";" part "${part}")
    list(GET part 0 name)
    list(GET part 1 from)
    list(GET part 2 to)
    math(EXPR size "${to} - ${from}")
    string(SUBSTRING "${text}" ${from} ${size} piece)
    file(WRITE "${dir}/${name}.txt" "${piece}")
    file(READ "${dir}/${name}.txt" written HEX)
    math(EXPR hex_from "${from} * 2")
    math(EXPR hex_size "${size} * 2")
    string(SUBSTRING "${bytes}" ${hex_from} ${hex_size} wanted)
    if(NOT written STREQUAL wanted)
      fail("${name}.txt is not the part of ${report} it should be")
    endif()
  endforeach()
endfunction()

# The cases. CMakeLists.txt makes a test of each from its first line, which reads
# elseif(CASE STREQUAL "name"), with " AND TARGET_WINDOWS" or " AND NOT TARGET_WINDOWS" for a case
# of one system only; a case written otherwise stops the configure.
if(CASE STREQUAL "help")
  run(--help)
  expect_status(0)
  if(NOT out MATCHES "^Användning: vok-convert \\[--sdb1\\|--sdb2\\]" OR NOT err STREQUAL "")
    fail("usage text missing: '${out}'")
  endif()

elseif(CASE STREQUAL "no_arguments")
  run()
  expect_usage_error()

elseif(CASE STREQUAL "unknown_option")
  file(WRITE "${dir}/in.txt" "${SDB2_REPORT}")
  run(--sdb3 in.txt ut.txt)
  expect_usage_error()
  expect_no_file(ut.txt)

elseif(CASE STREQUAL "both_versions")
  file(WRITE "${dir}/in.txt" "${SDB2_REPORT}")
  run(--sdb1 --sdb2 in.txt ut.txt)
  expect_usage_error()
  expect_no_file(ut.txt)

elseif(CASE STREQUAL "one_name")
  # A report without an output, or an output without a report: nothing to do.
  file(WRITE "${dir}/in.txt" "${SDB2_REPORT}")
  run(in.txt)
  expect_usage_error()
  run(--sdb2 in.txt --threads 2)
  expect_usage_error()
  expect_file(in.txt "${SDB2_REPORT}")

elseif(CASE STREQUAL "table")
  file(WRITE "${dir}/in.txt" "${SDB2_REPORT}${SDB2_REPORT}")
  run(in.txt ut.txt)
  expect_status(0)
  expect_message("2 poster skrivna till ut.txt")
  expect_file(ut.txt "${TABLE_HEADER}${SDB2_ROW}${SDB2_ROW}")

elseif(CASE STREQUAL "threads_beyond_the_machine")
  # More threads than any machine has cores are taken down to its cores, and said; the table is
  # the same.
  file(WRITE "${dir}/in.txt" "${SDB2_REPORT}${SDB2_REPORT}")
  run(--threads 1024 in.txt ut.txt)
  expect_status(0)
  # (the letters beyond ASCII matched as any, as the console may spell them in its code page)
  if(NOT err MATCHES "^vok-convert: --threads 1024 [^\n]+ med [0-9]+ tr[^\n]+dar\nvok-convert: 2 poster skrivna till ut.txt\n$")
    fail("message '${err}', expected the threads taken down and then the count")
  endif()
  expect_file(ut.txt "${TABLE_HEADER}${SDB2_ROW}${SDB2_ROW}")

elseif(CASE STREQUAL "export")
  file(WRITE "${dir}/in.txt" "${SDB2_REPORT}")
  run(--sdb2 in.txt ut.frl)
  expect_status(0)
  expect_message("1 post skriven till ut.frl och ut.ant")
  expect_file(ut.frl "Fornlid - Vok.Exe${CRLF}${native_dir}${SEP}ut.frl${CRLF}${CRLF}${CRLF}1\\\\\\Karl Johan\\Andersson\\1901-02-03\\\\\\\\\\\\\\\\Storby\\Storgatan 5\\\\\\SDB2\\${CRLF}")
  expect_file(ut.ant "Fornlid - Vok.Exe${CRLF}${native_dir}${SEP}ut.ant${CRLF}${CRLF}${CRLF}1:Personnr: 19010203-1234@#D${OE}dadress: Storgatan 5 123 45 Storby@#Kyrkobokf${OE}rd: @#Mantalsskriven: @#Kommentar: Gift@#${CRLF}")

elseif(CASE STREQUAL "sdb1")
  file(WRITE "${dir}/in.txt" "${SDB1_REPORT}")
  run(--sdb1 in.txt ut.txt)
  expect_status(0)
  expect_message("1 post skriven till ut.txt")
  expect_file(ut.txt "${TABLE_HEADER}19010203-1234;ANDERSSON;KARL;STORGATAN 5;123 45;STORBY;;;;1901-02-03;;;SDB1;${CRLF}")

elseif(CASE STREQUAL "relative_folder")
  # Names with a folder are taken from the current folder, not from the program's.
  file(MAKE_DIRECTORY "${dir}/sub")
  file(WRITE "${dir}/sub/in.txt" "${SDB2_REPORT}")
  run(sub/in.txt sub/ut.txt)
  expect_status(0)
  expect_message("1 post skriven till sub${SEP}ut.txt")
  expect_file(sub/ut.txt "${TABLE_HEADER}${SDB2_ROW}")

elseif(CASE STREQUAL "absolute_name_as_typed")
  # The export header shows the name exactly as typed, "./" included; on Windows "Z:/..." with
  # "/" is such a name.
  file(WRITE "${dir}/in.txt" "${SDB2_REPORT}")
  run("${abs_dir}/in.txt" "${abs_dir}/./ut.frl")
  expect_status(0)
  expect_message("1 post skriven till ${abs_dir}/./ut.frl och ${abs_dir}/./ut.ant")
  expect_header_name(ut.frl "${abs_dir}/./ut.frl")
  expect_header_name(ut.ant "${abs_dir}/./ut.ant")

elseif(CASE STREQUAL "native_absolute_name")
  # An absolute name in the system's own spelling ("Z:\...\in.txt" on Windows).
  file(WRITE "${dir}/in.txt" "${SDB2_REPORT}")
  run("${native_dir}${SEP}in.txt" "${native_dir}${SEP}ut.txt")
  expect_status(0)
  expect_message("1 post skriven till ${native_dir}${SEP}ut.txt")
  expect_file(ut.txt "${TABLE_HEADER}${SDB2_ROW}")

elseif(CASE STREQUAL "name_outside_ansi")
  # The euro sign is in Windows-1252, Ł, ź and ł are not: all must reach the program whole. The
  # export header has the name in Windows-1252 (ł as "?"), the message in UTF-8.
  set(report "rapport€ Łódź.txt")
  file(WRITE "${dir}/${report}" "${SDB2_REPORT}")
  run("${report}" "ut€ł.frl")
  expect_status(0)
  expect_message("1 post skriven till ut€ł.frl och ut€ł.ant")
  string(ASCII 128 EURO)
  expect_header_name(ut€ł.frl "${native_dir}${SEP}ut${EURO}?.frl")
  expect_file(ut€ł.ant "Fornlid - Vok.Exe${CRLF}${native_dir}${SEP}ut${EURO}?.ant${CRLF}${CRLF}${CRLF}1:Personnr: 19010203-1234@#D${OE}dadress: Storgatan 5 123 45 Storby@#Kyrkobokf${OE}rd: @#Mantalsskriven: @#Kommentar: Gift@#${CRLF}")
  expect_file("${report}" "${SDB2_REPORT}")

elseif(CASE STREQUAL "redirected_code_page" AND TARGET_WINDOWS)
  # In cmd, in a console (script gives wine a terminal, and so a console), output redirected to a
  # file comes in the console's code page as chcp set it: "ä" of "Användning" as cmd's tools read
  # it. Without a console (every other case here) it is UTF-8.
  find_program(SCRIPT script)
  if(NOT SCRIPT)
    fail("script (util-linux) is needed to give wine a console")
  endif()
  # Unquoted (wine would hand cmd a quote as \"): the build's folder holds no space.
  string(REPLACE "/" "\\" program "Z:${VOK_CONVERT}")
  set(command "")
  foreach(word IN LISTS emulator)
    string(APPEND command "'${word}' ")
  endforeach()
  foreach(page_and_bytes "850:84" "1252:e4" "65001:c3a4")
    string(REPLACE ":" ";" page_and_bytes "${page_and_bytes}")
    list(GET page_and_bytes 0 page)
    list(GET page_and_bytes 1 bytes)
    file(REMOVE "${dir}/help.txt")
    execute_process(
      COMMAND "${SCRIPT}" -qec "${command}cmd /c 'chcp ${page} >nul & ${program} --help > help.txt'" /dev/null
      WORKING_DIRECTORY "${dir}" INPUT_FILE /dev/null RESULT_VARIABLE status OUTPUT_VARIABLE shown ERROR_VARIABLE shown)
    if(NOT EXISTS "${dir}/help.txt")
      fail("chcp ${page}: cmd wrote no help.txt (status ${status}: ${shown})")
    endif()
    file(READ "${dir}/help.txt" written LIMIT 12 HEX)
    if(NOT written MATCHES "^416e76${bytes}6e646e696e67")
      fail("chcp ${page}: vok-convert --help > help.txt begins with the bytes ${written}, not \"Anv\" ${bytes} \"ndning\"")
    endif()
  endforeach()

elseif(CASE STREQUAL "drive_relative" AND TARGET_WINDOWS)
  # "Z:in.txt": the current folder of drive Z, which is this folder here.
  file(WRITE "${dir}/in.txt" "${SDB2_REPORT}")
  string(SUBSTRING "${native_dir}" 0 2 drive)
  run("${drive}in.txt" "${drive}ut.txt")
  expect_status(0)
  expect_message("1 post skriven till ${drive}ut.txt")
  expect_file(ut.txt "${TABLE_HEADER}${SDB2_ROW}")

elseif(CASE STREQUAL "long_name_prefix" AND TARGET_WINDOWS)
  file(WRITE "${dir}/in.txt" "${SDB2_REPORT}")
  run("\\\\?\\${native_dir}\\in.txt" "\\\\?\\${native_dir}\\ut.frl")
  expect_status(0)
  expect_message("1 post skriven till \\\\?\\${native_dir}\\ut.frl och \\\\?\\${native_dir}\\ut.ant")
  expect_header_name(ut.frl "\\\\?\\${native_dir}\\ut.frl")

elseif(CASE STREQUAL "output_is_input_spelt_otherwise" AND TARGET_WINDOWS)
  # Case, "/" for "\\", a long-name prefix, a detour: the report is never written over.
  file(WRITE "${dir}/in.txt" "${SDB2_REPORT}")
  file(MAKE_DIRECTORY "${dir}/sub")
  foreach(spelling "IN.TXT" "${abs_dir}/In.txt" "\\\\?\\${native_dir}\\IN.TXT" ".\\sub\\..\\in.txt")
    run(in.txt "${spelling}")
    expect_status(3)
    expect_file(in.txt "${SDB2_REPORT}")
  endforeach()
  expect_message(".\\sub\\..\\in.txt är samma fil som indatafilen")
  file(WRITE "${dir}/lista.ant" "${SDB2_REPORT}")
  run(lista.ant "${abs_dir}/LISTA.frl")
  expect_status(3)
  expect_message("${abs_dir}/LISTA.ant är samma fil som indatafilen; ${abs_dir}/LISTA.frl skrevs inte (${abs_dir}/LISTA.ant kunde inte skrivas)")
  expect_file(lista.ant "${SDB2_REPORT}")
  expect_no_file(lista.frl)

elseif(CASE STREQUAL "reference_reports")
  # Every test report gives the same bytes on every system: the files in expected/ beside this
  # script are the reference. The header line that names the file is left out. REPORTS holds
  # "<report>:<version>" items, "," between them.
  string(REPLACE "," ";" reports "${REPORTS}")
  foreach(item IN LISTS reports)
    string(REGEX REPLACE ":([a-z0-9]+)$" "" report "${item}")
    string(REGEX REPLACE "^.*:" "" version "${item}")
    get_filename_component(stem "${report}" NAME_WE)
    get_filename_component(name "${report}" NAME)
    configure_file("${report}" "${dir}/${name}" COPYONLY)
    run(--${version} "${name}" tabell.txt)
    expect_status(0)
    expect_same_as_reference(tabell.txt "${stem}/tabell.txt")
    run(--${version} "${name}" export.frl)
    expect_status(0)
    expect_same_as_reference(export.frl "${stem}/export.frl")
    expect_same_as_reference(export.ant "${stem}/export.ant")
  endforeach()

elseif(CASE STREQUAL "several_reports")
  # Two reports that share the entries between a third and two thirds of the generated report:
  # every person is written once, where first met, so the pair gives the whole report's files,
  # the record numbers of the export included; the shared persons are the repeats.
  set(report "${CMAKE_CURRENT_LIST_DIR}/reports/sdb2_generated.txt")
  split_overlapping("${report}")
  foreach(part first second middle)
    run("${part}.txt" "${part}-alone.txt")
    expect_status(0)
    persons_written(${part})
  endforeach()
  if(middle LESS 10 OR first EQUAL middle OR second EQUAL middle)
    fail("the parts do not overlap as meant: ${first}, ${second}, ${middle} persons")
  endif()
  math(EXPR persons "${first} + ${second} - ${middle}")
  run(first.txt second.txt ut.txt)
  expect_status(0)
  expect_message("${persons} poster skrivna till ut.txt (${middle} upprepningar utelämnade ur 2 rapporter)")
  expect_same_as_reference(ut.txt "sdb2_generated/tabell.txt")
  run(first.txt --threads 1 second.txt ut.frl)
  expect_status(0)
  expect_message("${persons} poster skrivna till ut.frl och ut.ant (${middle} upprepningar utelämnade ur 2 rapporter)")
  expect_same_as_reference(ut.frl "sdb2_generated/export.frl")
  expect_same_as_reference(ut.ant "sdb2_generated/export.ant")
  # Met a third time, the first report is all repeats; the order of the reports is kept.
  math(EXPR repeats "${middle} + ${first}")
  run(first.txt second.txt first.txt ut.txt)
  expect_status(0)
  expect_message("${persons} poster skrivna till ut.txt (${repeats} upprepningar utelämnade ur 3 rapporter)")
  expect_same_as_reference(ut.txt "sdb2_generated/tabell.txt")
  run(second.txt first.txt ut.txt)
  expect_status(0)
  expect_message("${persons} poster skrivna till ut.txt (${middle} upprepningar utelämnade ur 2 rapporter)")

elseif(CASE STREQUAL "reports_of_both_versions")
  # Without an option each report's own shape tells its version. The generated SDB2 and SDB1
  # reports share one person (19420820-7764 Wikström, Karl Måns Björn), written once.
  foreach(version sdb2 sdb1)
    configure_file("${CMAKE_CURRENT_LIST_DIR}/reports/${version}_generated.txt"
                   "${dir}/${version}.txt" COPYONLY)
    run("${version}.txt" "${version}-alone.txt")
    expect_status(0)
    persons_written(${version})
  endforeach()
  math(EXPR persons "${sdb2} + ${sdb1} - 1")
  run(sdb2.txt sdb1.txt ut.txt)
  expect_status(0)
  expect_message("${persons} poster skrivna till ut.txt (1 upprepning utelämnad ur 2 rapporter)")
  # An option holds for every report; each that looks otherwise is warned of by name.
  run(--sdb2 sdb2.txt sdb1.txt ut.txt)
  # Read as SDB2, the SDB1 report gives no person: it is named, and the status says so.
  expect_status(4)
  set(warning "vok-convert: varning: rapporten sdb1.txt ser ut att komma från SDB1 men omvandlas som SDB2; ange --sdb1 i stället\n")
  string(FIND "${err}" "${warning}" at)
  string(REPLACE "${warning}" "" rest "${err}")
  if(NOT at EQUAL 0 OR NOT rest STREQUAL "vok-convert: ${sdb2} poster skrivna till ut.txt (0 upprepningar utelämnade ur 2 rapporter); rapporten sdb1.txt innehöll inga poster som Vok känner igen\n")
    fail("messages '${err}'")
  endif()

elseif(CASE STREQUAL "output_is_a_later_report")
  # The output may name no report: the second here, as the table and as the notes file.
  file(WRITE "${dir}/in.txt" "${SDB2_REPORT}")
  file(WRITE "${dir}/andra.txt" "${SDB2_REPORT}")
  run(in.txt andra.txt ./andra.txt)
  expect_status(3)
  expect_message(".${SEP}andra.txt är samma fil som en av indatafilerna")
  expect_file(andra.txt "${SDB2_REPORT}")
  file(WRITE "${dir}/lista.ant" "${SDB2_REPORT}")
  # The export goes with its notes file: neither is written.
  run(in.txt lista.ant lista.frl)
  expect_status(3)
  expect_message("lista.ant är samma fil som en av indatafilerna; lista.frl skrevs inte (lista.ant kunde inte skrivas)")
  expect_file(lista.ant "${SDB2_REPORT}")
  expect_file(in.txt "${SDB2_REPORT}")
  expect_no_file(lista.frl)

elseif(CASE STREQUAL "missing_later_report")
  # The report that is missing is named, and nothing is written.
  file(WRITE "${dir}/in.txt" "${SDB2_REPORT}")
  file(WRITE "${dir}/ut.txt" "keep")
  run(in.txt in.txt saknas.txt ut.txt)
  expect_status(1)
  expect_message("hittar inte indatafilen saknas.txt")
  expect_file(ut.txt "keep")

elseif(CASE STREQUAL "missing_input")
  file(WRITE "${dir}/ut.txt" "keep")
  run(saknas.txt ut.txt)
  expect_status(1)
  expect_message("hittar inte indatafilen saknas.txt")
  expect_file(ut.txt "keep")
  run(saknas.txt ut.frl)
  expect_status(1)
  expect_no_file(ut.frl)
  expect_no_file(ut.ant)

elseif(CASE STREQUAL "output_is_input")
  file(WRITE "${dir}/in.txt" "${SDB2_REPORT}")
  run(in.txt ./in.txt)
  expect_status(3)
  expect_message(".${SEP}in.txt är samma fil som indatafilen")
  expect_file(in.txt "${SDB2_REPORT}")

elseif(CASE STREQUAL "notes_is_input")
  file(WRITE "${dir}/lista.ant" "${SDB2_REPORT}")
  file(WRITE "${dir}/lista.frl" "keep")
  run(lista.ant lista.frl)
  expect_status(3)
  expect_message("lista.ant är samma fil som indatafilen; lista.frl skrevs inte (lista.ant kunde inte skrivas); den tidigare filen är orörd")
  expect_file(lista.ant "${SDB2_REPORT}")
  expect_file(lista.frl "keep")

elseif(CASE STREQUAL "output_unwritable")
  file(WRITE "${dir}/in.txt" "${SDB2_REPORT}")
  run(in.txt saknas/ut.txt)
  expect_status(3)
  expect_message("saknas${SEP}ut.txt skrevs inte (mappen eller filen finns inte)")
  expect_file(in.txt "${SDB2_REPORT}")
  # Both files of an export are named, each with its reason.
  run(in.txt saknas/ut.frl)
  expect_status(3)
  expect_message("saknas${SEP}ut.frl skrevs inte (mappen eller filen finns inte); saknas${SEP}ut.ant skrevs inte (mappen eller filen finns inte)")

elseif(CASE STREQUAL "version")
  run(--version)
  expect_status(0)
  if(NOT out STREQUAL "vok-convert (Vok) 3.0\n" OR NOT err STREQUAL "")
    fail("version line '${out}'")
  endif()

elseif(CASE STREQUAL "recognised_version")
  # Without an option the report's own shape tells its version.
  file(WRITE "${dir}/in.txt" "${SDB1_REPORT}${SDB1_REPORT}")
  run(in.txt ut.txt)
  expect_status(0)
  expect_message("2 poster skrivna till ut.txt")

elseif(CASE STREQUAL "version_mismatch")
  # A version given that the report does not look like is obeyed, and the option to use named.
  file(WRITE "${dir}/in.txt" "${SDB1_REPORT}${SDB1_REPORT}")
  # Read so it gives no person: a failure of its own (4), the output written without persons.
  run(--sdb2 in.txt ut.txt)
  expect_status(4)
  if(NOT err STREQUAL "vok-convert: varning: rapporten ser ut att komma från SDB1 men omvandlas som SDB2; ange --sdb1 i stället\nvok-convert: 0 poster skrivna till ut.txt; rapporten in.txt innehöll inga poster som Vok känner igen\n")
    fail("messages '${err}'")
  endif()
  expect_file(ut.txt "${TABLE_HEADER}")

elseif(CASE STREQUAL "scratch_space_full" AND NOT TARGET_WINDOWS)
  # A record too long for memory goes to a scratch file in the temporary folder; where that
  # cannot grow, the reason is the temporary space, not the output's disk, and nothing is written.
  # The comment passes the 16 MiB kept in memory by more than the limit on file sizes.
  string(REPEAT "Rad\r\n" 7000000 comment)
  string(REPLACE "Gift\r\n" "Gift\r\n${comment}" report "${SDB2_REPORT}")
  file(WRITE "${dir}/in.txt" "${report}")
  set(comment "")
  set(report "")
  file(WRITE "${dir}/ut.txt" "tidigare\r\n")
  execute_process(COMMAND sh -c "trap '' XFSZ; exec prlimit --fsize=4000000 \"$0\" in.txt ut.txt" "${VOK_CONVERT}"
                  WORKING_DIRECTORY "${dir}" RESULT_VARIABLE status ERROR_VARIABLE err)
  expect_status(3)
  expect_message("ut.txt skrevs inte (det tillfälliga utrymmet tog slut (en post var för lång för minnet och skrevs undan i den tillfälliga mappen)); den tidigare filen är orörd")
  expect_file(ut.txt "tidigare\r\n")

elseif(CASE STREQUAL "gedcom_no_temporary_folder" AND NOT TARGET_WINDOWS)
  # A GEDCOM file of more persons than memory holds for its identifiers keeps them in a scratch
  # file in the temporary folder until it is whole; without that folder nothing is written, and
  # the reason says where to look.
  string(REPEAT "${SDB2_REPORT}" 5000 report)
  file(WRITE "${dir}/in.txt" "${report}")
  set(report "")
  file(WRITE "${dir}/ut.ged" "tidigare\r\n")
  set(ENV{TMPDIR} "${dir}/saknas")
  run(in.txt ut.ged)
  unset(ENV{TMPDIR})
  expect_status(3)
  expect_message("ut.ged skrevs inte (ingen fil kunde göras i den tillfälliga mappen för personernas identifierare; finns mappen som TEMP eller TMPDIR anger?); den tidigare filen är orörd")
  expect_file(ut.ged "tidigare\r\n")
  file(GLOB left "${dir}/*")
  list(LENGTH left count)
  if(NOT count EQUAL 2)
    fail("files left: ${left}")
  endif()

elseif(CASE STREQUAL "disk_full" AND NOT TARGET_WINDOWS)
  # A file may grow only so far (as on a full disk): the new table is not put in place, the
  # earlier file of its name stays as it was, no temporary file is left, and the message says so,
  # with the limit as the reason.
  # The shell ignores the signal that would otherwise end the program.
  set(report "")
  foreach(i RANGE 1 3000)
    string(APPEND report "${SDB2_REPORT}")
  endforeach()
  file(WRITE "${dir}/in.txt" "${report}")
  set(notes_ut.txt "")
  set(limit "filen blev för stor för systemets gräns")
  set(notes_ut.frl "; ut.ant skrevs inte (${limit})")
  foreach(output ut.txt ut.frl)
    file(WRITE "${dir}/${output}" "tidigare\r\n")
    execute_process(COMMAND sh -c "trap '' XFSZ; exec prlimit --fsize=100000 \"$0\" in.txt ${output}" "${VOK_CONVERT}"
                    WORKING_DIRECTORY "${dir}" RESULT_VARIABLE status ERROR_VARIABLE err)
    expect_status(3)
    expect_message("${output} skrevs inte (${limit}); den tidigare filen är orörd${notes_${output}}")
    expect_file(${output} "tidigare\r\n")
  endforeach()
  # The notes file had no earlier file: none now either.
  if(EXISTS "${dir}/ut.ant")
    fail("a notes file was left by a run that failed")
  endif()
  file(GLOB left "${dir}/*.tmp")
  if(left)
    fail("temporary files left behind: ${left}")
  endif()
  expect_file(in.txt "${report}")

elseif(CASE STREQUAL "output_name_control_character")
  # Windows refuses such a name; elsewhere it would break the export's header line.
  file(WRITE "${dir}/in.txt" "${SDB2_REPORT}")
  foreach(output "ut\n.frl" "ut\r.txt" "u\tt.txt")
    run(in.txt "${output}")
    expect_usage_error()
    if(NOT err MATCHES "utfilens namn innehåller ett styrtecken")
      fail("message '${err}' does not name the control character")
    endif()
  endforeach()
  file(GLOB written "${dir}/u*")
  if(written)
    fail("a file was written: ${written}")
  endif()

elseif(CASE STREQUAL "no_persons")
  # A report that is not empty yet gives no person (4): the earlier files are kept as they were,
  # the pair together; where there were none, the files are written without persons.
  set(junk "Ingenting h${AE}r${CRLF}")
  file(WRITE "${dir}/tom.txt" "${junk}")
  file(WRITE "${dir}/ut.txt" "keep")
  run(tom.txt ut.txt)
  expect_status(4)
  expect_message("rapporten tom.txt innehöll inga poster som Vok känner igen; ut.txt skrevs inte (ingen person att skriva); den tidigare filen är orörd")
  expect_file(ut.txt "keep")
  file(WRITE "${dir}/ut.ant" "keep")
  run(tom.txt ut.frl)
  expect_status(4)
  expect_message("rapporten tom.txt innehöll inga poster som Vok känner igen; ut.frl skrevs inte (ingen person att skriva); ut.ant skrevs inte (ingen person att skriva); den tidigare filen är orörd")
  expect_file(ut.ant "keep")
  expect_no_file(ut.frl)
  run(tom.txt ny.txt)
  expect_status(4)
  expect_message("0 poster skrivna till ny.txt; rapporten tom.txt innehöll inga poster som Vok känner igen")
  expect_file(ny.txt "${TABLE_HEADER}")
  # Among several, the persons of the others are written and the report without is named.
  file(WRITE "${dir}/in.txt" "${SDB2_REPORT}")
  file(WRITE "${dir}/mer.txt" "${junk}")
  run(in.txt tom.txt mer.txt alla.txt)
  expect_status(4)
  expect_message("1 post skriven till alla.txt (0 upprepningar utelämnade ur 3 rapporter); rapporterna tom.txt och mer.txt innehöll inga poster som Vok känner igen")
  expect_file(alla.txt "${TABLE_HEADER}${SDB2_ROW}")
  file(GLOB left "${dir}/*.tmp")
  if(left)
    fail("temporary files left behind: ${left}")
  endif()

elseif(CASE STREQUAL "empty_report")
  # An empty report has nothing to give: warned of, and still a finished run (0).
  file(WRITE "${dir}/tom.txt" "")
  run(tom.txt ut.txt)
  expect_status(0)
  expect_message("0 poster skrivna till ut.txt; rapporten tom.txt innehöll inga poster som Vok känner igen")
  expect_file(ut.txt "${TABLE_HEADER}")
  file(WRITE "${dir}/ut.txt" "keep")
  run(tom.txt ut.txt)
  expect_status(0)
  expect_message("rapporten tom.txt innehöll inga poster som Vok känner igen; ut.txt skrevs inte (ingen person att skriva); den tidigare filen är orörd")
  expect_file(ut.txt "keep")
  file(WRITE "${dir}/in.txt" "${SDB2_REPORT}")
  run(tom.txt in.txt alla.txt)
  expect_status(0)
  expect_message("1 post skriven till alla.txt (0 upprepningar utelämnade ur 2 rapporter); rapporten tom.txt innehöll inga poster som Vok känner igen")

elseif(CASE STREQUAL "dangling_link" AND NOT TARGET_WINDOWS)
  # The output is a symbolic link into a folder that is not there: where it leads is named.
  file(WRITE "${dir}/in.txt" "${SDB2_REPORT}")
  file(CREATE_LINK "borta/ut.txt" "${dir}/ut.txt" SYMBOLIC)
  run(in.txt ut.txt)
  expect_status(3)
  expect_message("ut.txt skrevs inte (en symbolisk länk till ${dir}/borta/ut.txt, vars mapp inte finns)")
  if(EXISTS "${dir}/borta")
    fail("the folder the link leads into was made")
  endif()

elseif(CASE STREQUAL "stopped" AND NOT TARGET_WINDOWS)
  # A signal while the run waits for a reader of its output (a FIFO): it stops (5), and nothing
  # is put in place; the earlier notes file stays, and no temporary file is left.
  file(WRITE "${dir}/in.txt" "${SDB2_REPORT}")
  file(WRITE "${dir}/ut.ant" "keep")
  execute_process(COMMAND mkfifo "${dir}/ut.frl" RESULT_VARIABLE made)
  if(NOT made EQUAL 0)
    fail("mkfifo failed")
  endif()
  execute_process(COMMAND timeout --preserve-status -s TERM -k 20 2 "${VOK_CONVERT}" in.txt ut.frl
                  WORKING_DIRECTORY "${dir}" RESULT_VARIABLE status ERROR_VARIABLE err)
  expect_status(5)
  expect_message("körningen avbröts")
  expect_file(ut.ant "keep")
  file(GLOB left "${dir}/*.tmp")
  if(left)
    fail("temporary files left behind: ${left}")
  endif()

else()
  fail("unknown case")
endif()
