// The byte sources and sinks that reports are read from and written to, and the block between.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

namespace vok {

// Fills the buffer with up to capacity bytes; returns how many, 0 at the end of the input or on
// a read error (both end the reading).
using ByteSource = std::function<std::size_t(char* buffer, std::size_t capacity)>;
// Writes all the bytes; returns false when they could not be written.
using ByteSink = std::function<bool(std::string_view bytes)>;

// The block that lines are read into and written from. The system copies a file's bytes into
// memory that starts on a page boundary up to five times faster than into memory a few bytes
// past one (where a plain heap block of this size lands), so the block is page-aligned.
struct alignas(4096) IoBlock {
    static constexpr std::size_t kSize = 256 * 1024;
    char bytes[kSize];
};

}  // namespace vok
