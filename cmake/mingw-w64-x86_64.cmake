# Toolchain for 64-bit Windows programs built on Debian with mingw-w64, run here under wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VOK_MINGW_PREFIX x86_64-w64-mingw32)
# The -posix compilers: only their thread model gives std::thread and std::mutex in GCC 12.
set(CMAKE_C_COMPILER ${VOK_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VOK_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${VOK_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${VOK_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Static runtime and threads: the programs ship without any DLL beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Tests run the programs through wine. Debian puts wine64 outside PATH. Wine's own chatter on
# standard error would mix with the programs' messages, and a new prefix would offer to download
# Mono and Gecko, which Vok does not use: both are turned off for every run.
find_program(VOK_WINE NAMES wine wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(VOK_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR
      ${CMAKE_COMMAND} -E env WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml= ${VOK_WINE})
endif()
