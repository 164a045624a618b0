# Installs the pinned npm readers into the build folder with `npm ci`, once for each lock file.
cmake_minimum_required(VERSION 3.20)

file(SHA256 "${SOURCE_DIR}/package-lock.json" lock)
set(stamp "${INSTALL_DIR}/installed-lock.sha256")
if(EXISTS "${stamp}" AND EXISTS "${INSTALL_DIR}/node_modules")
  file(READ "${stamp}" installed)
  if(installed STREQUAL lock)
    return()  # what the lock names is there already
  endif()
endif()
file(REMOVE_RECURSE "${INSTALL_DIR}")
file(MAKE_DIRECTORY "${INSTALL_DIR}")
file(COPY "${SOURCE_DIR}/package.json" "${SOURCE_DIR}/package-lock.json" DESTINATION "${INSTALL_DIR}")
execute_process(COMMAND "${NPM}" ci --no-audit --no-fund --ignore-scripts --loglevel=error
                WORKING_DIRECTORY "${INSTALL_DIR}"
                RESULT_VARIABLE status OUTPUT_VARIABLE said ERROR_VARIABLE said)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "npm ci could not install the GEDCOM readers that package-lock.json pins "
                      "(status ${status}; is the npm registry reachable?):\n${said}")
endif()
file(WRITE "${stamp}" "${lock}")
