// line_io_test
#include <gtest/gtest.h>
