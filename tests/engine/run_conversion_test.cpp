// run_conversion_test
#include <gtest/gtest.h>
