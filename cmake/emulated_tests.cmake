# What the tests of a cross build need: wine to run them, and a rule for telling that one passed.
# Included by each folder whose tests run the Windows programs; a native build sets no rule.
set(vok_gtest_pass_properties "")
if(NOT CMAKE_CROSSCOMPILING)
  return()
endif()

# Without wine no test of this build could run: better no build than a suite that cannot.
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  message(FATAL_ERROR
    "The tests of the Windows build run under wine, and wine is not installed. Install it "
    "(Debian: scripts/install-deps wine wine64) and configure again, or configure with "
    "-DVOK_BUILD_TESTS=OFF.")
endif()

# Under wine a program that crashed can still end with status 0. So a test passes only on its
# runner's own line of success, and fails whenever its output holds wine's report of a crash or the
# C++ runtime's last words before it aborts. (Given a pass expression, CTest ignores the status.)
set(VOK_CRASH_REPORT "wine: Unhandled|terminate called")
# gtest_discover_tests runs each case on its own: GoogleTest then ends with this line when it passed.
set(vok_gtest_pass_properties
    PASS_REGULAR_EXPRESSION "\\[  PASSED  \\] 1 test\\."
    FAIL_REGULAR_EXPRESSION "${VOK_CRASH_REPORT}")
