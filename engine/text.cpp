// Windows-1252 text helpers: the case-blind search and the whole-text case changes.
#include "text.h"

namespace vok {

std::size_t InStrIgnoringCase(std::string_view text, std::string_view loweredNeedle) {
    if (loweredNeedle.empty()) return 1;
    if (loweredNeedle.size() > text.size()) return 0;
    // Jump between the places where the needle's first letter stands, in either case; the fast
    // byte search matters on long registration texts.
    const char lower = loweredNeedle.front();
    const char upper = UpperCp1252(lower);
    const std::size_t last = text.size() - loweredNeedle.size();
    std::size_t nextLower = text.find(lower);
    std::size_t nextUpper = upper == lower ? std::string_view::npos : text.find(upper);
    while (true) {
        const std::size_t offset = nextLower < nextUpper ? nextLower : nextUpper;
        if (offset == std::string_view::npos || offset > last) return 0;
        if (StartsWithLowered(text.substr(offset), loweredNeedle)) return offset + 1;
        if (offset == nextLower) {
            nextLower = text.find(lower, offset + 1);
        } else {
            nextUpper = text.find(upper, offset + 1);
        }
    }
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

}  // namespace vok
