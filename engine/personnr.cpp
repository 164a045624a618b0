// What an identity number says of its person: whether it is whole, and the sex it holds.
#include "personnr.h"

#include "text.h"

namespace vok {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool IsWholePersonnr(std::string_view personnr) {
    const std::string_view number = Trim(personnr);
    if (number.size() != 13 || (number[8] != '-' && number[8] != '+')) return false;
    for (std::size_t i = 0; i < number.size(); ++i) {
        if (i != 8 && !IsDigit(number[i])) return false;
    }
    return number.substr(9) != "0000";
}

std::optional<Sex> SexOfPersonnr(std::string_view personnr) {
    if (!IsWholePersonnr(personnr)) return std::nullopt;
    const char digit = Trim(personnr)[11];
    return (digit - '0') % 2 == 1 ? Sex::Male : Sex::Female;
}

}  // namespace vok
