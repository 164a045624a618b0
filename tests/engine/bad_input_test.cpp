// bad_input_test
#include <gtest/gtest.h>
