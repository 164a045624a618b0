// How far apart data used on different threads is kept.
#pragma once

#include <cstddef>

namespace vok {

// A cache line that two threads write to goes back and forth between them all the time; data
// written on one thread and data used on another are kept this far apart.
inline constexpr std::size_t kCacheLineSize = 64;

}  // namespace vok
