// Capitalised words for the names and places of version 1 reports, which are printed in capitals:
// the Fornlid export's, byte by byte in Windows-1252, and the GEDCOM output's, of the decoded text.
#include "capitalise_words.h"

#include <array>
#include <cstddef>
#include <span>
#include <type_traits>

#include "text.h"

namespace vok {

// ---- The Fornlid export --------------------------------------------------------------------

void CapitaliseWordsInto(char* to, std::string_view text) {
    if (text.empty()) return;
    to[0] = UpperCp1252(text[0]);
    for (std::size_t i = 1; i < text.size(); ++i) to[i] = LowerCp1252(text[i]);

    // A word starts after a space, or after one "(" there. Words starting with "l\xE4n" (the
    // county, as in "Stockholms l\xE4n") stay lower case.
    constexpr std::string_view kCounty =
        "l\xE4"
        "n";
    for (std::size_t space = text.find(' '); space != std::string_view::npos;
         space = text.find(' ', space + 1)) {
        std::size_t start = space + 1;
        if (start < text.size() && text[start] == '(') ++start;
        if (start < text.size() && !StartsWithLowered(text.substr(start), kCounty)) {
            to[start] = UpperCp1252(text[start]);
        }
    }
}

void AssignCapitalisedWords(std::string& result, std::string_view text) {
    result.resize(text.size());
    CapitaliseWordsInto(result.data(), text);
}

std::string CapitaliseWords(std::string_view text) {
    std::string result;
    AssignCapitalisedWords(result, text);
    return result;
}

// ---- GEDCOM --------------------------------------------------------------------------------

namespace {

// The casing works on code points, or on the bytes of plain Windows-1252 text (no byte 0x80-0x9F),
// which are their own code points: the same steps for both, the bytes read as unsigned.
constexpr char32_t CodeOf(char32_t code) { return code; }
constexpr char32_t CodeOf(char byte) { return static_cast<unsigned char>(byte); }

// The letter table for the code points of bytes, looked up where the bytes are cased: a byte's
// small and capital forms (that of y with diaeresis no byte), and whether it has them.
struct ByteLetters {
    std::array<char32_t, 256> lower{};
    std::array<char32_t, 256> upper{};
    std::array<bool, 256> cased{};
};

constexpr ByteLetters MakeByteLetters() {
    ByteLetters letters;
    for (char32_t code = 0; code < 256; ++code) {
        letters.lower[code] = LowerLetter(code);
        letters.upper[code] = UpperLetter(code);
        letters.cased[code] = IsCasedLetter(code);
    }
    return letters;
}

constexpr ByteLetters kByteLetters = MakeByteLetters();

// LowerLetter, UpperLetter and IsCasedLetter for the codes of the one unit or the other; those
// of bytes are below 256 (what the lower form of one gives too).
template <typename Unit>
constexpr char32_t Lower(char32_t code) {
    if constexpr (std::is_same_v<Unit, char>) return kByteLetters.lower[code];
    return LowerLetter(code);
}
template <typename Unit>
constexpr char32_t Upper(char32_t code) {
    if constexpr (std::is_same_v<Unit, char>) return kByteLetters.upper[code];
    return UpperLetter(code);
}
template <typename Unit>
constexpr bool IsCased(char32_t code) {
    if constexpr (std::is_same_v<Unit, char>) return kByteLetters.cased[code];
    return IsCasedLetter(code);
}

// "län" and "läns" after the first word stay lower case: 'STOCKHOLMS LÄN' is 'Stockholms län'.
template <typename Unit>
bool IsCountyWord(std::span<const Unit> codes, std::size_t start) {
    auto at = [&codes](std::size_t index) {
        return index < codes.size() ? Lower<Unit>(CodeOf(codes[index])) : char32_t{' '};
    };
    if (at(start) != 'l' || at(start + 1) != 0xE4 || at(start + 2) != 'n') return false;
    std::size_t end = start + 3;
    if (at(end) == 's') ++end;
    return !IsCased<Unit>(at(end));
}

// Words that stay capitals wherever they stand: countries and states a place may end in, and
// the NN of a name nobody knew.
constexpr std::array<std::u32string_view, 9> kAbbreviations = {
    U"usa", U"ddr", U"brd", U"gb", U"uk", U"ussr", U"sssr", U"cccp", U"nn"};

// The particles before a surname that Swedish names write in lower case ('von Essen',
// 'af Ugglas', 'de Geer', 'du Rietz', 'van der Berg'); only where a word follows them.
constexpr std::array<std::u32string_view, 9> kParticles = {U"af", U"von", U"van", U"der", U"den",
                                                           U"de", U"la",  U"du",  U"zu"};

template <std::size_t Size, typename Unit>
bool IsListed(const std::array<std::u32string_view, Size>& list, std::span<const Unit> codes,
              std::size_t start, std::size_t end) {
    for (std::u32string_view word : list) {
        if (word.size() != end - start) continue;
        bool same = true;
        for (std::size_t i = 0; i < word.size() && same; ++i) {
            same = Lower<Unit>(CodeOf(codes[start + i])) == word[i];
        }
        if (same) return true;
    }
    return false;
}

constexpr bool IsDigitCode(char32_t code) { return code >= '0' && code <= '9'; }

// ' and the ’ and ´ that stand for it.
constexpr bool IsApostrophe(char32_t code) {
    return code == '\'' || code == 0x2019 || code == 0xB4;
}

// Abbreviations back to capitals and, in a name, particles to lower case, after the words were
// capitalised. A word is a run of letters with neither a letter nor a digit beside it; a
// particle stands between spaces (or at the start) with a word after it.
template <typename Unit>
void CaseListedWords(std::span<Unit> codes, Casing casing) {
    const std::span<const Unit> read = codes;
    const std::size_t size = codes.size();
    auto at = [&codes](std::size_t index) { return CodeOf(codes[index]); };
    for (std::size_t start = 0; start < size;) {
        if (!IsCased<Unit>(at(start))) {
            ++start;
            continue;
        }
        std::size_t end = start;
        while (end < size && IsCased<Unit>(at(end))) ++end;
        const bool bounded =
            (start == 0 || !IsDigitCode(at(start - 1))) && (end == size || !IsDigitCode(at(end)));
        if (bounded && IsListed(kAbbreviations, read, start, end)) {
            for (std::size_t i = start; i < end; ++i)
                codes[i] = static_cast<Unit>(Upper<Unit>(at(i)));
        } else if (casing == Casing::Name && (start == 0 || at(start - 1) == ' ') && end < size &&
                   at(end) == ' ' && IsListed(kParticles, read, start, end)) {
            bool wordFollows = false;
            for (std::size_t i = end; i < size && !wordFollows; ++i) {
                wordFollows = IsCased<Unit>(at(i));
            }
            if (wordFollows) {
                for (std::size_t i = start; i < end; ++i)
                    codes[i] = static_cast<Unit>(Lower<Unit>(at(i)));
            }
        }
        start = end;
    }
}

// A text in capitals alone has no letter that upper-casing changes. Of the bytes, only y with
// diaeresis upper-cases past a byte (to U+0178): its text is kept, so every code the steps
// below make stays a byte.
template <typename Unit>
void CapitaliseCodes(std::span<Unit> codes, Casing casing) {
    for (Unit unit : codes) {
        const char32_t code = CodeOf(unit);
        if (Upper<Unit>(code) != code) return;
    }
    const std::span<const Unit> read = codes;
    bool wordStart = true;
    bool afterSpace = false;
    bool seenLetter = false;
    std::size_t wordLetters = 0;  // of the word so far
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const char32_t code = CodeOf(codes[i]);
        if (code == ' ' || code == '-' || code == '(') {
            wordStart = true;
            afterSpace = code == ' ';
            wordLetters = 0;
            continue;
        }
        // An Irish O' begins the name anew: O'NEILL is O'Neill.
        if (IsApostrophe(code) && wordLetters == 1 && i > 0 && CodeOf(codes[i - 1]) == 'O') {
            wordStart = true;
            continue;
        }
        if (!IsCased<Unit>(code)) continue;
        ++wordLetters;
        const bool upper = wordStart && !(seenLetter && afterSpace && IsCountyWord(read, i));
        codes[i] = static_cast<Unit>(upper ? Upper<Unit>(code) : Lower<Unit>(code));
        wordStart = false;
        afterSpace = false;
        seenLetter = true;
    }
    CaseListedWords(codes, casing);
}

}  // namespace

void CapitaliseCapitals(std::u32string& codes, Casing casing) {
    CapitaliseCodes(std::span<char32_t>(codes), casing);
}

void CapitaliseCapitals(std::span<char> bytes, Casing casing) { CapitaliseCodes(bytes, casing); }

}  // namespace vok
