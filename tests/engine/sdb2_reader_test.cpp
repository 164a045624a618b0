// sdb2_reader_test
#include <gtest/gtest.h>
