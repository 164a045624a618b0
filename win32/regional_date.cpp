// The user's short date format through GetDateFormatW.
#include "regional_date.h"

#include <windows.h>

#include <cstdint>
#include <iterator>
#include <ratio>

#include "text_conversion.h"

namespace vok::win32 {

std::string ShortDateText(std::chrono::system_clock::time_point moment) {
    // FILETIME counts 100 ns from 1601; the system clock counts from 1970.
    using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
    constexpr std::int64_t kTicksFrom1601To1970 = 116'444'736'000'000'000;
    const std::int64_t ticks =
        std::chrono::duration_cast<Ticks>(moment.time_since_epoch()).count() +
        kTicksFrom1601To1970;
    if (ticks < 0) return {};
    const auto value = static_cast<std::uint64_t>(ticks);
    const FILETIME utc{static_cast<DWORD>(value & 0xFFFFFFFFu), static_cast<DWORD>(value >> 32)};
    SYSTEMTIME universal{};
    SYSTEMTIME local{};
    if (!FileTimeToSystemTime(&utc, &universal) ||
        !SystemTimeToTzSpecificLocalTime(nullptr, &universal, &local)) {
        return {};
    }
    wchar_t date[96] = {};
    const int length = GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &local, nullptr, date,
                                      static_cast<int>(std::size(date)));
    if (length <= 1) return {};  // the length counts the closing zero
    return Windows1252FromWide(std::wstring_view(date, static_cast<std::size_t>(length - 1)));
}

}  // namespace vok::win32
