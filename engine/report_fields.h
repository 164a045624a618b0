// Line cleaning and field normalisation shared by both report readers.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "death_record.h"

namespace vok {

namespace detail {

// A space or a control character that a line's ends are cleaned of. Nearly every byte is above
// the space, which the first test tells.
constexpr bool IsStrippedAtLineEnd(char c) {
    return static_cast<unsigned char>(c) <= ' ' &&
           (c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r');
}

std::string_view CleanReportLineEnds(std::string_view line);

}  // namespace detail

// Trims spaces, strips the runs of TAB, LF, FF and CR at both ends, trims again. Made for every
// line: the test whether there is anything to do is inline, as most lines need nothing done; an
// empty line, which closes every entry, has nothing to clean either.
inline std::string_view CleanReportLine(std::string_view line) {
    if (line.empty() ||
        (!detail::IsStrippedAtLineEnd(line.front()) && !detail::IsStrippedAtLineEnd(line.back()))) {
        return line;
    }
    return detail::CleanReportLineEnds(line);
}

namespace detail {

bool IsNumericTextInGeneral(std::string_view text);

}  // namespace detail

// An optional sign, digits and at most one decimal point ("." or ","), surrounding spaces ignored.
// Asked of every address line, whose texts are nearly always digits alone or a street's name:
// both are told here, a text that opens with no digit, space, sign or separator being no number.
inline bool IsNumericText(std::string_view text) {
    std::size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
    if (digits > 0 && digits == text.size()) return true;
    if (digits == 0 && !text.empty()) {
        const char first = text.front();
        if (first != ' ' && first != '+' && first != '-' && first != '.' && first != ',') {
            return false;
        }
    }
    return detail::IsNumericTextInGeneral(text);
}

// 'day/month year' to 'year-mm-dd'; other shapes as the rules give them.
std::string NormaliseReportDate(std::string_view date);
// The same into target, reusing its capacity; date must not lie inside target.
void NormaliseReportDateInto(std::string& target, std::string_view date);

// 'YYYYMMDD-NNNN' to 'YYYY-MM-DD'.
std::string BirthDateFromPersonnr(std::string_view personnr);
void BirthDateFromPersonnrInto(std::string& target, std::string_view personnr);

// Five characters become 'abc de'; any other text is returned unchanged.
std::string NormalisePostcode(std::string_view postnr);

void SplitName(std::string_view line, DeathRecord& record);

// Sets Fodort from the birth line (keyword removed, trimmed) and gives the date text.
std::string_view SplitBirthPlace(std::string_view text, DeathRecord& record);

void ApplyAddressLine(std::string_view line, DeathRecord& record);

void SplitPostalLine(std::string_view line, DeathRecord& record);

// The mark put in front of Kommentar when the birth line's date differs from the identity
// number's.
inline constexpr std::string_view kDateMismatchMarker =
    "(F\xF6"
    "ddat <> Personnr)";

// Puts count markers in front of Kommentar, each followed by a space, in one pass.
void PutDateMarkersInFront(std::string& kommentar, int count);

}  // namespace vok
