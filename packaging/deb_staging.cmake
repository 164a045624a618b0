# Run by CPack on the staged files before it makes the Debian package: Debian wants the licence as
# a machine-readable copyright file, a Debian changelog and the manual pages gzip-compressed.
# Reads CPACK_TEMPORARY_INSTALL_DIRECTORY and what packaging/cpack.cmake sets.
cmake_minimum_required(VERSION 3.25)

find_program(GZIP gzip REQUIRED)
set(root "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
set(docdir "${root}/${CPACK_VOK_DOCDIR}")
if(NOT IS_DIRECTORY "${docdir}")
  message(FATAL_ERROR "deb_staging.cmake: no documentation folder ${docdir} among the staged files")
endif()

# debian/copyright in the copyright-format 1.0, its licence text taken from LICENSE: MIT's is the
# one Debian calls Expat. The text's paragraphs are indented, empty lines become " .".
file(STRINGS "${CPACK_VOK_LICENSE}" licence_lines)
set(holder "")
set(text "")
set(in_text FALSE)
foreach(line IN LISTS licence_lines)
  if(line MATCHES "^Copyright \\(c\\) (.+)$")
    set(holder "${CMAKE_MATCH_1}")
    set(in_text TRUE)
  elseif(in_text AND line STREQUAL "" AND NOT text STREQUAL "")
    string(APPEND text " .\n")
  elseif(in_text AND NOT line STREQUAL "")
    string(APPEND text " ${line}\n")
  endif()
endforeach()
if(holder STREQUAL "" OR NOT text MATCHES "Permission is hereby granted")
  message(FATAL_ERROR "deb_staging.cmake: ${CPACK_VOK_LICENSE} holds no MIT licence with a copyright line")
endif()
file(WRITE "${docdir}/copyright"
  "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
  "Upstream-Name: Vok\n"
  "\n"
  "Files: *\n"
  "Copyright: ${holder}\n"
  "License: Expat\n"
  "\n"
  "License: Expat\n"
  "${text}")
# The copyright file stands in for the plain licence.
file(REMOVE "${docdir}/LICENSE")

# Compressed without a name or time inside, so that the same files give the same package.
function(vok_gzip file)
  execute_process(COMMAND "${GZIP}" -9nf "${file}" RESULT_VARIABLE result ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "deb_staging.cmake: gzip ${file}: ${errors}")
  endif()
  file(CHMOD "${file}.gz" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endfunction()

string(TIMESTAMP date "%a, %d %b %Y %H:%M:%S +0000" UTC)
file(WRITE "${docdir}/changelog.Debian"
  "vok (${CPACK_PACKAGE_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE}) unstable; urgency=medium\n"
  "\n"
  "  * Vok ${CPACK_PACKAGE_VERSION} as a Debian package: the window vok with its menu entry and\n"
  "    icons, the converter vok-convert and its manual page.\n"
  "\n"
  " -- ${CPACK_DEBIAN_PACKAGE_MAINTAINER}  ${date}\n")
vok_gzip("${docdir}/changelog.Debian")

# The package is not uploaded to Debian: there is no request-for-packaging bug for it to close.
file(WRITE "${root}/share/lintian/overrides/vok"
  "# Built outside Debian: no bug asks for this package, so its first entry closes none.\n"
  "vok: initial-upload-closes-no-bugs\n")

file(GLOB_RECURSE pages "${root}/${CPACK_VOK_MANDIR}/*.[1-9]")
if(NOT pages)
  message(FATAL_ERROR "deb_staging.cmake: no manual page among the staged files")
endif()
foreach(page IN LISTS pages)
  vok_gzip("${page}")
endforeach()
