// Writing vok-convert's UTF-8 texts to standard output and standard error.
#pragma once

#include <cstdio>
#include <string_view>

namespace vok::cli {

// Writes text to stream (stdout or stderr). A Windows console gets the text as UTF-16, so that
// å, ä, ö and every other character show whatever the console's code page; anything else (a
// file, a pipe, a terminal elsewhere) gets the UTF-8 bytes unchanged.
void WriteText(std::FILE* stream, std::u8string_view text);

}  // namespace vok::cli
