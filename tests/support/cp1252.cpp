// Test text written as it reads: a UTF-8 literal turned into the Windows-1252 bytes of a report.
#include "cp1252.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

namespace vok::test {

namespace {

// The characters of 0x80-0x9F, in the order of their bytes; 0 where the code page has none.
// Written out here rather than taken from the engine, so that a fault there shows in the tests.
constexpr char32_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

std::optional<char> ByteOf(char32_t code) {
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) return static_cast<char>(code);
    for (unsigned i = 0; i < 32; ++i) {
        if (kHighControls[i] != 0 && kHighControls[i] == code) return static_cast<char>(0x80 + i);
    }
    return std::nullopt;
}

[[noreturn]] void Wrong(std::string_view utf8, const char* why) {
    std::fprintf(stderr, "Cp1252(\"%.*s\"): %s\n", static_cast<int>(utf8.size()), utf8.data(), why);
    std::abort();
}

}  // namespace

std::string Cp1252(std::string_view utf8) {
    std::string bytes;
    bytes.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        if ((lead >= 0x80 && lead < 0xC2) || lead > 0xF4 || i + length > utf8.size()) {
            Wrong(utf8, "not UTF-8");
        }
        char32_t code = lead;
        if (length > 1) code &= 0x3Fu >> (length - 1);  // the lead byte's own bits
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + k]);
            if ((next & 0xC0) != 0x80) Wrong(utf8, "not UTF-8");
            code = code << 6 | (next & 0x3F);
        }
        constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < kLeast[length]) Wrong(utf8, "not UTF-8");
        const std::optional<char> byte = ByteOf(code);
        if (!byte) Wrong(utf8, "a character that Windows-1252 lacks");
        bytes += *byte;
        i += length;
    }
    return bytes;
}

}  // namespace vok::test
