// report_fields_test
#include <gtest/gtest.h>
