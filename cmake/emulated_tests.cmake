# What the tests of a cross build need: wine to run them, and a rule for telling that one passed.
# Included by each folder whose tests run the Windows programs; a native build sets no rule.
set(vok_gtest_pass_properties "")
if(NOT CMAKE_CROSSCOMPILING)
  return()
endif()

# Without wine no test of this build can run: the suites are left out.
set(vok_no_emulator FALSE)
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  vok_test_needs(vok_have_emulator "the tests of the Windows build" wine)
  set(vok_no_emulator TRUE)
  return()
endif()

# Under wine a program that crashed can still end with status 0. So a test passes only on its
# runner's own line of success, and fails whenever its output holds wine's report of a crash or the
# C++ runtime's last words before it aborts. (Given a pass expression, CTest ignores the status.)
set(VOK_CRASH_REPORT "wine: Unhandled|terminate called")
# gtest_discover_tests runs each case on its own: GoogleTest then ends with this line when it passed.
set(vok_gtest_pass_properties
    PASS_REGULAR_EXPRESSION "\\[  PASSED  \\] 1 test\\."
    FAIL_REGULAR_EXPRESSION "${VOK_CRASH_REPORT}")
