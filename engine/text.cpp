// Windows-1252 text helpers: the case-blind search, the whole-text case changes, Unicode.
#include "text.h"

#include <cstdint>
#include <cstring>
#include <utility>

#include "byte_search.h"

namespace vok {

namespace {

constexpr bool IsAsciiLower(char c) { return c >= 'a' && c <= 'z'; }

}  // namespace

std::size_t InStrIgnoringCase(std::string_view text, std::string_view loweredNeedle) {
    if (loweredNeedle.empty()) return 1;
    if (loweredNeedle.size() > text.size()) return 0;
    // Jump between the places where the needle's first letter stands, in either case, both
    // looked for in one pass: it matters on long registration texts.
    const char lower = loweredNeedle.front();
    const std::size_t last = text.size() - loweredNeedle.size();
    // A needle that opens with two ASCII letters ("mantalsskriven") is looked for by that pair:
    // in a registration text its first letter alone stands in nearly every place name.
    if (loweredNeedle.size() >= 2 && IsAsciiLower(lower) && IsAsciiLower(loweredNeedle[1])) {
        for (std::size_t offset = FindLetterPair(text, 0, lower, loweredNeedle[1]); offset <= last;
             offset = FindLetterPair(text, offset + 1, lower, loweredNeedle[1])) {
            if (StartsWithLowered(text.substr(offset), loweredNeedle)) return offset + 1;
        }
        return 0;
    }
    const char upper = UpperCp1252(lower);
    for (std::size_t offset = FindEitherByte(text, 0, lower, upper); offset <= last;
         offset = FindEitherByte(text, offset + 1, lower, upper)) {
        if (StartsWithLowered(text.substr(offset), loweredNeedle)) return offset + 1;
    }
    return 0;
}

namespace {

std::uint64_t EightBytesAt(const char* at) {
    std::uint64_t bytes = 0;
    std::memcpy(&bytes, at, sizeof bytes);
    return bytes;
}

// Whether text, at least as long as word, opens with word in either case.
bool OpensWithAsciiWord(std::string_view text, std::string_view word) {
    constexpr std::uint64_t kCaseBits = 0x2020202020202020u;
    std::size_t i = 0;
    for (; i + 8 <= word.size(); i += 8) {
        if ((EightBytesAt(text.data() + i) | kCaseBits) != EightBytesAt(word.data() + i)) {
            return false;
        }
    }
    if (i == word.size()) return true;
    // The last bytes, fewer than eight: the eight that end the word, where it has them.
    if (word.size() >= 8) {
        const std::size_t last = word.size() - 8;
        return (EightBytesAt(text.data() + last) | kCaseBits) == EightBytesAt(word.data() + last);
    }
    for (; i < word.size(); ++i) {
        if ((text[i] | 0x20) != word[i]) return false;
    }
    return true;
}

}  // namespace

std::size_t InStrIgnoringCaseAscii(std::string_view text, std::string_view loweredWord) {
    if (loweredWord.size() > text.size()) return 0;
    const std::size_t last = text.size() - loweredWord.size();
    for (std::size_t offset = FindLetterPair(text, 0, loweredWord[0], loweredWord[1]);
         offset <= last;
         offset = FindLetterPair(text, offset + 1, loweredWord[0], loweredWord[1])) {
        if (OpensWithAsciiWord(text.substr(offset), loweredWord)) return offset + 1;
    }
    return 0;
}

std::string LowerCase(std::string_view text) {
    std::string result(text);
    for (char& c : result) c = LowerCp1252(c);
    return result;
}

std::string UpperCase(std::string_view text) {
    std::string result(text);
    for (char& c : result) c = UpperCp1252(c);
    return result;
}

namespace {

char ByteOfCodePoint(char32_t code) {
    const int byte = detail::Windows1252ByteOf(code);
    return byte < 0 ? '?' : static_cast<char>(byte);
}

// The nearest Windows-1252 forms of Latin Extended-A, U+0100 to U+017F: the letter without its
// mark (Đ as Ð), "?" for the ligatures IJ and ij; the code page's own Œ œ Š š Ÿ Ž ž as themselves.
constexpr std::string_view kNearestOfLatinExtendedA =
    "AaAaAaCcCcCcCcDd"
    "\xD0"
    "dEeEeEeEeEeGgGg"
    "GgGgHhHhIiIiIiIi"
    "Ii??JjKkkLlLlLlL"
    "lLlNnNnNnnNnOoOo"
    "Oo\x8C\x9C"
    "RrRrRrSsSsSs"
    "\x8A\x9A"
    "TtTtTtUuUuUuUu"
    "UuUuWwYy\x9F"
    "ZzZz\x8E\x9E"
    "s";
static_assert(kNearestOfLatinExtendedA.size() == 0x80);

// Punctuation and spaces beyond Latin-1 that have a plain form in the code page.
struct NearestForm {
    char32_t code;
    char byte;
};
constexpr NearestForm kNearestForms[] = {
    {0x02B9, '\''}, {0x02BB, '\''}, {0x02BC, '\''}, {0x02C8, '\''},  // modifier letters
    {0x2002, ' '},  {0x2003, ' '},  {0x2004, ' '},  {0x2005, ' '},  {0x2006, ' '},  {0x2007, ' '},
    {0x2008, ' '},  {0x2009, ' '},  {0x200A, ' '},  {0x202F, ' '},  {0x205F, ' '},  {0x2010, '-'},
    {0x2011, '-'},  {0x2012, '-'},  {0x2015, '-'},  {0x2212, '-'},  {0x201B, '\''}, {0x2032, '\''},
    {0x201F, '"'},  {0x2033, '"'},  {0x2024, '.'},  {0x2044, '/'},  {0x2215, '/'},
};

}  // namespace

Windows1252Byte Windows1252OfCodePoint(char32_t code) {
    const char own = ByteOfCodePoint(code);
    if (own != '?' || code == '?') return {own, true};
    if (code >= 0x100 && code < 0x180) return {kNearestOfLatinExtendedA[code - 0x100], false};
    for (const NearestForm& form : kNearestForms) {
        if (form.code == code) return {form.byte, false};
    }
    return {'?', false};
}

// Decodes the first character and tells how many bytes it took; length 0 means malformed. The text
// must not be empty. For example, C3 B6 gives (0x03 << 6) | 0x36 = 0xF6, length 2.
std::pair<char32_t, std::size_t> DecodeUtf8(std::u8string_view text) {
    const auto lead = static_cast<std::uint8_t>(text[0]);
    if (lead < 0x80) return {lead, 1};
    std::size_t length = 0;
    char32_t code = 0;
    char32_t smallest = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        code = lead & 0x1Fu;
        smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        code = lead & 0x0Fu;
        smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        code = lead & 0x07u;
        smallest = 0x10000;
    } else {
        return {0, 0};
    }
    if (text.size() < length) return {0, 0};
    for (std::size_t index = 1; index < length; ++index) {
        const auto next = static_cast<std::uint8_t>(text[index]);
        if ((next & 0xC0) != 0x80) return {0, 0};
        code = (code << 6) | (next & 0x3Fu);
    }
    // Refuses overlong forms (C0 80 would give 0, below 0x80), surrogates and values past
    // Unicode's end.
    if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return {0, 0};
    return {code, length};
}

char32_t CodePointOfWindows1252(char byte) {
    return Windows1252Character(static_cast<unsigned char>(byte));
}

std::u8string Utf8FromWindows1252(std::string_view bytes) {
    std::u8string text;
    text.reserve(bytes.size());
    for (char byte : bytes) AppendUtf8(text, CodePointOfWindows1252(byte));
    return text;
}

std::string Windows1252FromUtf8(std::u8string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    while (!text.empty()) {
        const auto [code, length] = DecodeUtf8(text);
        bytes += length == 0 ? '?' : ByteOfCodePoint(code);
        text.remove_prefix(length == 0 ? 1 : length);
    }
    return bytes;
}

}  // namespace vok
