// output_formats_test
#include <gtest/gtest.h>
