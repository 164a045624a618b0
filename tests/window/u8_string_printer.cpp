// GoogleTest's printer of UTF-8 strings, for a GoogleTest library built before C++20 had them:
// failure messages then show the text instead of failing to link.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace testing::internal {

void PrintU8StringTo(const ::std::u8string& s, ::std::ostream* os) {
    *os << '"' << std::string(s.begin(), s.end()) << '"';
}

}  // namespace testing::internal
