// The front end's text conversions and the regional short date.
#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <string>

#include "regional_date.h"
#include "text_conversion.h"

namespace vok::win32 {
namespace {

TEST(TextConversion, Utf8AndWideRoundTrip) {
    const std::u8string texts[] = {u8"", u8"Bl\u00e4ddra: ", u8"K\u00f6r", u8"rapport\u20ac.txt",
                                   u8"C:\\DATA\\\u00c5\u00c4\u00d6.TXT"};
    for (const std::u8string& text : texts) {
        const std::wstring wide = WideFromUtf8(text);
        EXPECT_EQ(Utf8FromWide(wide) == text, true) << std::string(text.begin(), text.end());
    }
    EXPECT_EQ(WideFromUtf8(u8"K\u00f6r"), L"K\u00f6r");
    EXPECT_EQ(WideFromUtf8(u8"\u20ac"), L"\u20ac");
}

TEST(TextConversion, Windows1252TakesTheDiscLetters) {
    EXPECT_EQ(Windows1252FromWide(L"\u00e5\u00e4\u00f6\u00c5\u00c4\u00d6"),
              "\xE5\xE4\xF6\xC5\xC4\xD6");
    EXPECT_EQ(Windows1252FromWide(L"\u20ac"), "\x80");
    EXPECT_EQ(Windows1252FromWide(L"\u0416"), "?");  // no Cyrillic in Windows-1252
    EXPECT_EQ(Windows1252FromWide(L""), "");
}

TEST(TextConversion, LongTextsComeThroughWhole) {
    std::u8string text;
    for (int i = 0; i < 5000; ++i) text += u8"\u00e5bc\\";
    const std::wstring wide = WideFromUtf8(text);
    EXPECT_EQ(wide.size(), 20000u);
    EXPECT_EQ(Utf8FromWide(wide) == text, true);
}

TEST(RegionalDate, IsTheSystemsShortDateOfTheLocalDay) {
    // Noon on 15 March 1998, UTC: the local day is the 15th in every time zone but the extremes.
    const auto moment = std::chrono::sys_days{std::chrono::year{1998} / 3 / 15} + std::chrono::hours{12};
    SYSTEMTIME day{};
    day.wYear = 1998;
    day.wMonth = 3;
    day.wDay = 15;
    wchar_t expected[96] = {};
    ASSERT_GT(GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &day, nullptr, expected, 96), 1);
    const std::string text = ShortDateText(moment);
    EXPECT_EQ(text, Windows1252FromWide(expected));
    EXPECT_NE(text.find("98"), std::string::npos);
}

}  // namespace
}  // namespace vok::win32
