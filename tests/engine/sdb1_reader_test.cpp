// sdb1_reader_test
#include <gtest/gtest.h>
