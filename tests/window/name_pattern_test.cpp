// Names with wildcards in In: which names a pattern matches on each system, which typed names
// are patterns, and the files the machine's own listing finds for one.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "file_names.h"
#include "scoped_folder.h"
#include "vok_form.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#endif

namespace vok {
namespace {

namespace fs = std::filesystem;

#ifdef _WIN32
constexpr bool kOnWindows = true;
#else
constexpr bool kOnWindows = false;
#endif

std::string Printable(std::u8string_view text) { return {text.begin(), text.end()}; }

TEST(NamePattern, MatchesAsTheSystemMatchesFileNames) {
    const struct {
        std::u8string name;
        std::u8string pattern;
        bool elsewhere;  // exactly, as the shell matches
        bool onWindows;  // without regard to case, ".*" also for no extension
    } cases[] = {
        {u8"rapport.txt", u8"*.txt", true, true},
        {u8"rapport.txt", u8"*.prn", false, false},
        {u8"rapport.txt", u8"rapport.txt", true, true},
        {u8"rapport.txt", u8"*", true, true},
        {u8"RAPPORT.TXT", u8"*.txt", false, true},
        {u8"\u00d6land.txt", u8"\u00f6*", false, true},
        {u8"SL\u00c4KT.TXT", u8"sl\u00e4kt.txt", false, true},
        // "?" is one character, however many bytes or UTF-16 units it takes.
        {u8"sl\u00e4kt.txt", u8"sl?kt.txt", true, true},
        {u8"\U0001D538.txt", u8"?.txt", true, true},
        {u8"x", u8"?", true, true},
        {u8"xy", u8"?", false, false},
        {u8"", u8"?", false, false},
        // "*" takes as much as it must, and the end of the pattern is the end of the name.
        {u8"abcabd", u8"*abd", true, true},
        {u8"rapport.txt.bak", u8"*.txt", false, false},
        {u8"rapport.txt", u8"r*t*.t?t", true, true},
        {u8"ab", u8"a**b", true, true},
        {u8"1994 d\u00f6da.txt", u8"* d\u00f6da.txt", true, true},
        {u8"a", u8"a*", true, true},
        {u8"a", u8"ab*", false, false},
        // Windows' own rule: a last ".*" may stand for no extension at all.
        {u8"rapport.txt", u8"*.*", true, true},
        {u8"README", u8"*.*", false, true},
        {u8"rapport", u8"rapport.*", false, true},
        {u8"rapporten", u8"rapport.*", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Printable(c.name) + " ~ " + Printable(c.pattern));
        EXPECT_EQ(MatchesNamePattern(fs::path(c.name), fs::path(c.pattern)),
                  kOnWindows ? c.onWindows : c.elsewhere);
    }
}

TEST(NamePattern, OnlyWildcardsInTheLastPartMakeAPattern) {
    const struct {
        std::u8string typed;
        bool elsewhere;
        bool onWindows;
    } cases[] = {
        {u8"*.txt", true, true},
        {u8"rapport?.txt", true, true},
        {u8"/data/*.txt", true, true},
        {u8"C:\\Sl\u00e4kt\\*.txt", true, true},
        {u8"C:*.txt", true, true},
        {u8"rapport.txt", false, false},
        {u8"/data/*/rapport.txt", false, false},
        {u8"/da?a/", false, false},
        // A backslash is a letter of a name outside Windows.
        {u8"C:\\da*ta\\rapport.txt", true, false},
        {u8"", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Printable(c.typed));
        EXPECT_EQ(IsNamePattern(c.typed), kOnWindows ? c.onWindows : c.elsewhere);
    }
}

// A folder of its own for the listing, removed afterwards; one per test, as the tests may run
// side by side.
class ListingFolder : public ::testing::Test {
protected:
    const test::ScopedFolder scoped_{"vok-name-patterns"};
    const fs::path folder_ = scoped_.Path();
    void SetUp() override { fs::create_directories(folder_ / "mapp.txt"); }
    void Write(const std::u8string& name) const {
        std::ofstream(folder_ / fs::path(name), std::ios::binary) << "19010203-1234\r\n";
    }
    std::vector<fs::path> Spelt(const std::vector<std::u8string>& names) const {
        std::vector<fs::path> files;
        for (const std::u8string& name : names) files.push_back(folder_ / fs::path(name));
        return files;
    }
};

TEST_F(ListingFolder, FindsTheOrdinaryFilesThatMatchByName) {
    for (const char8_t* name : {u8"b.txt", u8"A.txt", u8"c.TXT", u8"\u00e5r 1990.txt",
                                u8"rapport.prn", u8"mapp.txt/inne.txt"}) {
        Write(name);
    }
#ifdef _WIN32
    Write(u8"dold.txt");
    Write(u8"system.txt");
    SetFileAttributesW((folder_ / "dold.txt").c_str(), FILE_ATTRIBUTE_HIDDEN);
    SetFileAttributesW((folder_ / "system.txt").c_str(), FILE_ATTRIBUTE_SYSTEM);
    // Without regard to case.
    const std::vector<fs::path> expected =
        Spelt({u8"A.txt", u8"b.txt", u8"c.TXT", u8"\u00e5r 1990.txt"});
#else
    // Exactly, bytes in order; a name starting with "." is hidden.
    Write(u8".dold.txt");
    const std::vector<fs::path> expected = Spelt({u8"A.txt", u8"b.txt", u8"\u00e5r 1990.txt"});
#endif
    EXPECT_EQ(FilesMatching(folder_ / "*.txt"), expected);
    // The folder part is kept as typed: a trailing separator of its own, "." and all.
    const fs::path dotted = folder_ / "." / "?.txt";
    const std::vector<fs::path> found = FilesMatching(dotted);
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found.front(), folder_ / "." / "A.txt");
    // The folder "mapp.txt" matches no pattern; its file is found only in its own folder, and a
    // wildcard in a folder part is no wildcard.
    EXPECT_EQ(FilesMatching(folder_ / "mapp.txt" / "*"), Spelt({u8"mapp.txt/inne.txt"}));
    EXPECT_TRUE(FilesMatching(folder_ / "m*" / "inne.txt").empty());
    EXPECT_TRUE(FilesMatching(folder_ / "m*" / "*.txt").empty());
    // Nothing to match, or no folder to list: none.
    EXPECT_TRUE(FilesMatching(folder_ / "*.ged").empty());
    EXPECT_TRUE(FilesMatching(folder_ / "saknas" / "*.txt").empty());
    EXPECT_TRUE(FilesMatching(folder_ / "").empty());
}

// What the window's file system hands the form: the same files, as UTF-8.
TEST_F(ListingFolder, TheWindowSeesTheSameFiles) {
    Write(u8"\u00e5r 1990.txt");
    Write(u8"b.txt");
    const std::u8string pattern = (folder_ / "*.txt").u8string();
    const std::vector<std::u8string> expected = {
        (folder_ / "b.txt").u8string(), (folder_ / fs::path(u8"\u00e5r 1990.txt")).u8string()};
    EXPECT_EQ(BrowseFileSystemOfThisMachine().FilesMatching(pattern), expected);
}

}  // namespace
}  // namespace vok
