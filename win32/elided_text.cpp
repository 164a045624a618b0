// Text shortened with an ellipsis: the widths of all its beginnings measured at once, so that a
// long path costs one measurement, not one for each character.
#include "elided_text.h"

#include <limits>
#include <vector>

namespace vok::win32 {

namespace {

constexpr wchar_t kEllipsis[] = L"\u2026";

bool IsHighSurrogate(wchar_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(wchar_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

std::wstring ElidedText(HDC dc, std::wstring_view text, int room, ElideSide side) {
    if (text.empty()) return {};
    // Beyond what one measurement takes: shown as it is, cut off by the row.
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        return std::wstring(text);
    }
    const int length = static_cast<int>(text.size());
    // ends[i]: the width of the first i + 1 units.
    std::vector<int> ends(text.size());
    SIZE whole{};
    if (!GetTextExtentExPointW(dc, text.data(), length, 0, nullptr, ends.data(), &whole)) {
        return std::wstring(text);  // nothing measured: shown as it is
    }
    if (whole.cx <= room) return std::wstring(text);
    SIZE dots{};
    GetTextExtentPoint32W(dc, kEllipsis, 1, &dots);
    const int left = room - dots.cx;
    if (left < 0) return {};

    if (side == ElideSide::End) {
        std::size_t kept = 0;
        while (kept < text.size() && ends[kept] <= left) ++kept;
        if (kept > 0 && IsHighSurrogate(text[kept - 1])) --kept;
        return std::wstring(text.substr(0, kept)) + kEllipsis;
    }
    // The first unit kept: the earliest whose rest fits beside the ellipsis.
    std::size_t first = 1;
    while (first < text.size() && whole.cx - ends[first - 1] > left) ++first;
    if (first < text.size() && IsLowSurrogate(text[first])) ++first;
    return kEllipsis + std::wstring(text.substr(first));
}

}  // namespace vok::win32
