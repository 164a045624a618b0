// A moment as the user's regional short date, for the year in the help's about line.
#pragma once

#include <chrono>
#include <string>

namespace vok::win32 {

// The local date of a moment in the user's short date format, as Windows-1252; empty when the
// system cannot write it.
std::string ShortDateText(std::chrono::system_clock::time_point moment);

}  // namespace vok::win32
