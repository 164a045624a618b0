# Installs the build into PREFIX and checks what a Linux system gets: the programs, the menu
# entry (desktop-file-validate), the icons, the manual page (man --warnings) and the licence.
# Run as cmake -DBUILD_DIR= -DCONFIG= -DPREFIX= -DWINDOW=0|1 -DSOURCE_DIR= -DBINDIR= -DDATADIR=
# -DMANDIR= -DDOCDIR= -DICON_SIZES= -P check_install.cmake, the four folders as configured (bin,
# share, share/man and share/doc/vok by default) and relative to PREFIX, ICON_SIZES the rendered
# icons' sizes with "," between them.
cmake_minimum_required(VERSION 3.25)

set(failures "")
macro(fail text)
  string(APPEND failures "  ${text}\n")
endmacro()

# A missing tool must fail the test: a skipped check would pass an invalid file.
find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
find_program(MAN man)
find_program(GROFF groff)
if(NOT DESKTOP_FILE_VALIDATE OR NOT MAN OR NOT GROFF)
  message(FATAL_ERROR "the install check needs desktop-file-validate, man and groff "
                      "(scripts/packages names their Debian packages)")
endif()

# A fresh folder, so files left by an earlier install cannot stand in for missing ones.
file(REMOVE_RECURSE "${PREFIX}")
set(config_args "")
if(CONFIG)
  set(config_args --config "${CONFIG}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}" ${config_args}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${result}):\n${output}")
endif()

string(REPLACE "," ";" icon_sizes "${ICON_SIZES}")
set(expected ${BINDIR}/vok-convert ${MANDIR}/man1/vok-convert.1 ${DOCDIR}/LICENSE)
if(WINDOW)
  list(APPEND expected ${BINDIR}/vok ${DATADIR}/applications/vok.desktop
       ${DATADIR}/icons/hicolor/scalable/apps/vok.svg)
  foreach(size IN LISTS icon_sizes)
    list(APPEND expected ${DATADIR}/icons/hicolor/${size}x${size}/apps/vok.png)
  endforeach()
endif()
foreach(file IN LISTS expected)
  if(NOT EXISTS "${PREFIX}/${file}" OR IS_DIRECTORY "${PREFIX}/${file}")
    fail("missing: ${file}")
  endif()
endforeach()

# The installed converter must start on its own, away from the build tree.
execute_process(COMMAND "${PREFIX}/${BINDIR}/vok-convert" --help
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT result EQUAL 0 OR NOT output MATCHES "vok-convert")
  fail("installed vok-convert --help: status ${result}, output '${output}${errors}'")
endif()

set(page "${PREFIX}/${MANDIR}/man1/vok-convert.1")
if(EXISTS "${page}")
  # man pipes straight into groff here (no terminal); any word on stderr is a warning.
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env MANPAGER=cat PAGER=cat
                          "${MAN}" --warnings -l "${page}"
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(NOT result EQUAL 0 OR NOT errors STREQUAL "")
    fail("man --warnings -l vok-convert.1: status ${result}:\n${errors}")
  endif()
  if(NOT output MATCHES "vok-convert" OR NOT output MATCHES "sdb1")
    fail("man rendered no page for vok-convert.1:\n${output}")
  endif()
endif()

if(WINDOW)
  set(entry "${PREFIX}/${DATADIR}/applications/vok.desktop")
  if(EXISTS "${entry}")
    # Hints and warnings are printed too, and each one counts: the output must be empty.
    execute_process(COMMAND "${DESKTOP_FILE_VALIDATE}" "${entry}"
                    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT result EQUAL 0 OR NOT output STREQUAL "")
      fail("desktop-file-validate vok.desktop: status ${result}:\n${output}")
    endif()
    # The entry must start the installed program with the file it is given ("Öppna med") and
    # show the installed icon; a report is plain text, so file managers offer Vok for it.
    file(STRINGS "${entry}" exec_lines REGEX "^Exec=")
    file(STRINGS "${entry}" icon_lines REGEX "^Icon=")
    file(STRINGS "${entry}" mime_lines REGEX "^MimeType=")
    if(NOT exec_lines STREQUAL "Exec=vok %f" OR NOT icon_lines STREQUAL "Icon=vok")
      fail("vok.desktop does not start ${BINDIR}/vok on a file with the vok icon: ${exec_lines} ${icon_lines}")
    endif()
    string(REPLACE "\\;" ";" mime_types "${mime_lines}")  # file(STRINGS) escapes each ";"
    if(NOT mime_types MATCHES "^MimeType=([^;]*;)*text/plain;")
      fail("vok.desktop does not offer Vok for plain text: ${mime_types}")
    endif()
  endif()
  # Each icon must be a PNG of the size its folder names, or the desktop scales the wrong one.
  foreach(size IN LISTS icon_sizes)
    set(icon "${PREFIX}/${DATADIR}/icons/hicolor/${size}x${size}/apps/vok.png")
    if(EXISTS "${icon}")
      file(READ "${icon}" signature LIMIT 8 HEX)
      file(READ "${icon}" dimensions OFFSET 16 LIMIT 8 HEX)
      string(SUBSTRING "${dimensions}" 0 8 width_hex)
      string(SUBSTRING "${dimensions}" 8 8 height_hex)
      math(EXPR width "0x${width_hex}")
      math(EXPR height "0x${height_hex}")
      if(NOT signature STREQUAL "89504e470d0a1a0a" OR NOT width EQUAL size OR NOT height EQUAL size)
        fail("${size}x${size}/apps/vok.png is not a ${size}x${size} PNG (${width}x${height})")
      endif()
    endif()
  endforeach()
  set(scalable "${PREFIX}/${DATADIR}/icons/hicolor/scalable/apps/vok.svg")
  if(EXISTS "${scalable}")
    file(SHA256 "${scalable}" installed_hash)
    file(SHA256 "${SOURCE_DIR}/resources/vok.svg" source_hash)
    if(NOT installed_hash STREQUAL source_hash)
      fail("scalable/apps/vok.svg differs from the repository's resources/vok.svg")
    endif()
  endif()
endif()

set(licence "${PREFIX}/${DOCDIR}/LICENSE")
if(EXISTS "${licence}")
  file(SHA256 "${licence}" installed_hash)
  file(SHA256 "${SOURCE_DIR}/LICENSE" source_hash)
  if(NOT installed_hash STREQUAL source_hash)
    fail("${DOCDIR}/LICENSE differs from the repository's LICENSE")
  endif()
endif()

if(failures)
  message(FATAL_ERROR "the installed files are not right:\n${failures}")
endif()
