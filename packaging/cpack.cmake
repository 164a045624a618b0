# The Debian package vok_VERSION-1_amd64.deb (VERSION of project()), made by CPack from what `cmake --install` puts in /usr
# (scripts/package-deb builds it). Debian's own files are added in the staging folder by
# deb_staging.cmake, so a plain `cmake --install` stays as it was.

set(VOK_DEBIAN_MAINTAINER "Vok developers <vok-developers@users.noreply.github.com>" CACHE STRING
    "Maintainer of the Debian package, name and address")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vok)
set(CPACK_PACKAGE_VENDOR "Vok developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VOK_DEBIAN_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "converter for the reports of the Swedish death index Dödskivan")
set(CPACK_PACKAGE_DESCRIPTION [=[
Vok reads the text reports of Dödskivan, the death index disc of Sveriges
släktforskarförbund (SDB version 1 and 2), and writes one line per person:
a table of thirteen fields separated by semicolons, an import file for the
genealogy program Fornlid with its notes file, or a GEDCOM 5.5.1 or 7.0 file
for today's genealogy programs.

This package holds the window vok, with its menu entry, and the command-line
converter vok-convert.]=])
# Depends from the libraries the programs link, as dpkg-shlibdeps finds them; the Qt window also
# needs a platform plugin, which no library links.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(TARGET vok)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS qt6-qpa-plugins)
endif()
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/deb_staging.cmake)
# What deb_staging.cmake reads.
set(CPACK_VOK_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_VOK_DOCDIR ${CMAKE_INSTALL_DOCDIR})
set(CPACK_VOK_MANDIR ${CMAKE_INSTALL_MANDIR})
include(CPack)
