// text_test
#include <gtest/gtest.h>
