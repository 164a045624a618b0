# The tools the tests run: a test whose tool is missing is left out with one line saying which
# tool and which Debian package brings it (as scripts/packages lists it), so that a plain build
# needs only what the program needs. VOK_REQUIRE_ALL_TESTS (set by scripts/test and CI) makes a
# missing tool an error instead.

set(VOK_PACKAGE_LIST ${CMAKE_CURRENT_LIST_DIR}/../scripts/packages)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${VOK_PACKAGE_LIST})

# Sets packages to the Debian packages that the list says bring one of the things named (a
# program, or the name the list gives a library). A thing that no line names is a mistake in
# the tree, and stops the configure.
function(vok_packages_bringing packages)
  file(STRINGS ${VOK_PACKAGE_LIST} lines)
  set(found "")
  foreach(thing IN LISTS ARGN)
    set(known FALSE)
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "#.*" "" line "${line}")
      string(REGEX MATCHALL "[^ \t]+" words "${line}")
      list(LENGTH words count)
      if(count LESS 3)
        continue()
      endif()
      list(GET words 1 package)
      list(SUBLIST words 2 -1 brings)
      if(thing IN_LIST brings)
        set(known TRUE)
        if(NOT package IN_LIST found)
          list(APPEND found ${package})
        endif()
      endif()
    endforeach()
    if(NOT known)
      message(FATAL_ERROR "scripts/packages names no package that brings ${thing}")
    endif()
  endforeach()
  set(${packages} ${found} PARENT_SCOPE)
endfunction()

# Sets found to TRUE when each program is there; otherwise tells what is left out (tests), and
# which package to install, and sets it to FALSE.
function(vok_test_tools found tests)
  set(missing "")
  foreach(program IN LISTS ARGN)
    string(MAKE_C_IDENTIFIER "VOK_TOOL_${program}" variable)
    find_program(${variable} ${program})
    if(NOT ${variable})
      list(APPEND missing ${program})
    endif()
  endforeach()
  vok_packages_bringing(ignored ${ARGN})  # each program known to the list, missing or not
  vok_test_needs(${found} "${tests}" "${missing}")
  set(${found} ${${found}} PARENT_SCOPE)
endfunction()

# The same for a need that is not a program on the PATH: missing names what is not there (empty
# when nothing is missing), as the list names it.
function(vok_test_needs found tests missing)
  if(missing STREQUAL "")
    set(${found} TRUE PARENT_SCOPE)
    return()
  endif()
  vok_packages_bringing(packages ${missing})
  string(REPLACE ";" ", " missing "${missing}")
  string(REPLACE ";" " " packages "${packages}")
  set(told "${tests}: ${missing} is not installed (Debian package ${packages})")
  if(VOK_REQUIRE_ALL_TESTS)
    message(FATAL_ERROR "${told}. Install it (scripts/install-deps ${packages}) and configure again.")
  endif()
  message(STATUS "Left out: ${told}")
  set(${found} FALSE PARENT_SCOPE)
endfunction()
