// Test text written as it reads: a UTF-8 literal turned into the Windows-1252 bytes of a report.
#pragma once

#include <string>
#include <string_view>

namespace vok::test {

// The Windows-1252 bytes of the UTF-8 text, e.g. Cp1252("Död") is "D\xF6d". A character the code
// page lacks, or bytes that are no UTF-8, stop the program: the test itself is wrong. Bytes that
// Windows-1252 leaves undefined, and DOS bytes, are written as escapes where they are meant.
std::string Cp1252(std::string_view utf8);

}  // namespace vok::test
