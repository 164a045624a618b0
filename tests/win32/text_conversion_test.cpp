// The front end's text conversions between UTF-8, UTF-16 and Windows-1252.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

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

}  // namespace
}  // namespace vok::win32
