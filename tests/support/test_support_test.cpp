// Tests of the test support itself: a fault there would make other tests pass or fail wrongly.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "cp1252.h"
#include "export_line.h"
#include "report_entries.h"
#include "scoped_folder.h"
#include "windows1252.h"

namespace vok {
namespace {

namespace fs = std::filesystem;

TEST(Cp1252, GivesTheBytesWindowsReadsAsTheText) {
    // The last four characters lie in 0x80 to 0x9F, where Windows-1252 differs from Latin-1. The
    // literal is split after \xF6, \xD6 and \x9F's neighbours as needed, because a hex escape
    // would take a following "d" or "b" as another digit.
    EXPECT_EQ(test::Cp1252("Död Åsa Öberg, Källor: € – ™ Ÿ"),
              "D\xF6"
              "d \xC5sa \xD6"
              "berg, K\xE4llor: \x80 \x96 \x99 \x9F");
    EXPECT_EQ(test::Cp1252(""), "");
    // The length is given because a string built from the bare literal would end at the zero byte.
    EXPECT_EQ(test::Cp1252(std::string("a\0b", 3)), std::string("a\0b", 3));
}

// Each byte the code page assigns, through the engine's own table, which is written apart.
TEST(Cp1252, AgreesWithTheEngineOnEveryAssignedByte) {
    for (int value = 0; value < 256; ++value) {
        const char byte = static_cast<char>(value);
        const char32_t code = CodePointOfWindows1252(byte);
        // A byte in this range that comes back as its own value is one the code page leaves
        // unassigned, such as 0x81. From 0xA0 on, a byte equal to its code point is an ordinary
        // character, so the range has to be checked too.
        if (value >= 0x80 && value < 0xA0 && code == static_cast<char32_t>(value)) continue;
        const std::u8string utf8 = Utf8FromWindows1252(std::string(1, byte));
        EXPECT_EQ(test::Cp1252(std::string(utf8.begin(), utf8.end())), std::string(1, byte))
            << "byte " << value;
    }
}

#ifndef _WIN32
// EXPECT_DEATH runs each call in a child process and looks for the words in what it wrote to
// stderr, so the stop does not end the test program.
TEST(Cp1252DeathTest, StopsAtACharacterTheCodePageLacks) {
    EXPECT_DEATH(test::Cp1252("Ω"), "lacks");
    // E4 opens a three-byte sequence in UTF-8, and here nothing follows it.
    EXPECT_DEATH(test::Cp1252("\xE4"), "not UTF-8");
    EXPECT_DEATH(test::Cp1252("\xC0\x80"), "not UTF-8");  // overlong
}
#endif

TEST(ExportLine, HasEighteenColumnsEachClosed) {
    // Every column is closed by a backslash even when empty, so a line without values is 18 of
    // them and the line end.
    EXPECT_EQ(test::ExportLine({}), std::string(18, '\\') + "\r\n");
    // Fields not named stay empty and show as backslashes in a row: the three after "1" close its
    // column and two empty ones.
    EXPECT_EQ(test::ExportLine({.number = "1",
                                .Fornamn = "Karl",
                                .Efternamn = "Berg",
                                .Foddat = "1901-02-03",
                                .Fodort = "Storby",
                                .Doddat = "1980-05-04",
                                .Ort = "Lund",
                                .Adress = "Torget 1",
                                .Kalla = "SDB2"}),
              "1\\\\\\Karl\\Berg\\1901-02-03\\\\Storby\\\\\\\\1980-05-04\\\\Lund\\Torget 1\\\\\\"
              "SDB2\\\r\n");
}

TEST(ReportEntries, FollowEachVersionsLayout) {
    // Person 3 gets a 4 in the name, the street and the death day: each is one above the number.
    const test::Entry sdb2 = test::FullEntry(ReportVersion::Sdb2, 3, "19010203-1003", "Gift");
    EXPECT_EQ(test::EntryText(ReportVersion::Sdb2, sdb2, "\n"),
              test::Cp1252("19010203-1003\nAndersson, Karl 4\nStorgatan 4\n123 45 Småby\n"
                           "Kyrkobokförd i Småby,\nmantalsskriven i Storby\nDöd 4/5 1980\n"
                           "Född 3/2 1901 i Storby\nGift\nKällor:\nSkattelängd 1981\n\n"));
    // Here the registration follows the birth line and the source stands on the line of its label.
    // Capitals reach the name, street and postal line but not the lines below.
    const test::Entry sdb1 = test::FullEntry(ReportVersion::Sdb1, 3, "19010203-1003", "Gift");
    EXPECT_EQ(test::EntryText(ReportVersion::Sdb1, sdb1),
              test::Cp1252("19010203-1003\r\nANDERSSON, KARL 4\r\nSTORGATAN 4\r\n123 45 SMÅBY\r\n"
                           "Död 4/5 1980\r\nFödd 3/2 1901 i Storby\r\nMantalsskriven Storby\r\n"
                           "Kyrkobokf. Småby förs.\r\nGift\r\nKälla: SDB1\r\n\r\n"));
    // Lines left empty are not printed; the source is the version's name unless given.
    EXPECT_EQ(test::EntryText(ReportVersion::Sdb2, {.street = "", .comments = {"Gift"}}),
              test::Cp1252("19010203-1234\r\nAndersson, Karl Johan\r\n123 45 Storby\r\nGift\r\n"
                           "Källor:\r\nSDB2\r\n"));
}

TEST(ScopedFolder, IsNewForEachAndGoesWithAllItHolds) {
    fs::path kept;
    {
        // The slash and the space in the purpose must become "_". Left in, the slash would name a
        // folder below, which the check of the parent path would notice. Both folders get the same
        // purpose, so only the part added to the name tells them apart.
        const test::ScopedFolder a("vok-support/a b");
        const test::ScopedFolder b("vok-support/a b");
        ASSERT_TRUE(fs::is_directory(a.Path()));
        ASSERT_TRUE(fs::is_directory(b.Path()));
        EXPECT_NE(a.Path(), b.Path());
        // (Through a name in it, which drops the separator the temporary folder may end with.)
        EXPECT_EQ(a.Path().parent_path(), (fs::temp_directory_path() / "x").parent_path());
        EXPECT_TRUE(fs::is_empty(a.Path()));
        // Copied, because the path is still needed after the object is gone.
        kept = a.Path();
        fs::create_directories(a / "sub" / "deeper");
        // The stream is a temporary and closes the file at the end of this statement, before its
        // rights are cut down.
        std::ofstream(a / "sub" / "deeper" / "x.txt") << "x";
        fs::permissions(a / "sub" / "deeper" / "x.txt", fs::perms::owner_read);
        // Without the write right on "sub", POSIX systems refuse to remove "deeper" from it, so
        // the destructor has to restore the rights first.
        fs::permissions(a / "sub", fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_FALSE(fs::exists(b.Path() / "sub"));
    }
    EXPECT_FALSE(fs::exists(kept));
}

fs::path leftBehind;  // set inside the failing block, which may name no local

// The macro runs the block in a function of its own. The failed ASSERT returns from it, which
// destroys the folder, and the expected failure is not counted against this test.
TEST(ScopedFolder, GoesWhenAFailedAssertEndsTheTest) {
    EXPECT_FATAL_FAILURE(
        {
            const test::ScopedFolder folder("vok-support");
            leftBehind = folder.Path();
            ASSERT_TRUE(false) << "ends here";
        },
        "ends here");
    // Shows that the block got as far as making the folder; an empty path does not exist either,
    // so the next check alone would pass without it.
    EXPECT_FALSE(leftBehind.empty());
    EXPECT_FALSE(fs::exists(leftBehind));
}

}  // namespace
}  // namespace vok
