// Tests of the help text without any toolkit: the usage text from the help file or built in, the
// about line and its year, and Windows-1252 and Unicode both ways.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#endif

#include "help_text.h"
#include "scoped_folder.h"
#include "windows1252.h"

namespace vok {
namespace {

namespace fs = std::filesystem;

// The twelve built-in lines as the message must show them, with the empty lines after 4 and 9.
const std::string kBuiltInUsage =
    "Vok \xE4r ett hj\xE4lpprogram som kan anv\xE4ndas f\xF6r att hantera utskrifter till fil "
    "fr\xE5n\r\n"
    "D\xF6"
    "dskivan (SDB, ver 1 och ver 2) fr\xE5n Sveriges sl\xE4ktforskarf\xF6rbund. F\xF6r att "
    "g\xF6ra\r\n"
    "utskrifter till fil skapas en virtuell skrivare och utskrifterna g\xF6rs till den. Se till "
    "att\r\n"
    "ta med alla uppgifter och sortera efter personnummer. V\xE4lj SDB2 eller SDB1 efter "
    "skivan.\r\n"
    "\r\n"
    "P\xE5 inraden anges den fil som ska bearbetas och p\xE5 utraden namnet p\xE5 den fil som "
    "ska\r\n"
    "inneh\xE5lla resultatet. Via In- och Ut-knapparna kan filer bl\xE4"
    "ddras p\xE5 sedvanligt s\xE4tt;\r\n"
    "en fil kan ocks\xE5 sl\xE4ppas p\xE5 f\xF6nstret. Med * eller ? i inradens namn (t.ex. "
    "*.txt) l\xE4ses\r\n"
    "flera utskrifter till samma resultat, varje person en g\xE5ng. Ett namn utan mapp "
    "avser\r\n"
    "mappen som Vok startades fr\xE5n.\r\n"
    "\r\n"
    "Resultatet blir en tabell d\xE4r f\xE4lten avdelats med semikolon. Slutar utnamnet p\xE5 "
    "frl blir\r\n"
    "det en importfil f\xF6r Fornlid med anteckningar i en ant-fil bredvid; slutar det p\xE5 "
    ".ged blir\r\n"
    "det en GEDCOM-fil f\xF6r dagens sl\xE4ktforskningsprogram.\r\n";

// A product of the test's own, so that the expected bytes do not hang on the build's notice.
const ProductInfo kProduct{"Vok.Exe", "vok", 3, 0, "(C) %1", {}};
const std::string kAboutLine = "\r\n>>> Vok.Exe version 3.0 (C) 1998 <<<";

// A moment given in universal time.
std::chrono::sys_seconds Utc(int year, int month, int day, int hour, int minute) {
    return std::chrono::sys_days{std::chrono::year{year} /
                                 std::chrono::month(static_cast<unsigned>(month)) /
                                 std::chrono::day(static_cast<unsigned>(day))} +
           std::chrono::hours{hour} + std::chrono::minutes{minute};
}

// The day the product file was last changed, at noon so that no time zone moves the date.
const std::chrono::sys_seconds kProductChanged = Utc(1998, 3, 15, 12, 0);

std::string Bytes(std::u8string_view text) { return std::string(text.begin(), text.end()); }

// The process's time zone for the length of a test, in the TZ variable's own terms ("XXX-1" is
// an hour east of Greenwich).
class TimeZone {
public:
    explicit TimeZone(const char* zone) {
        if (const char* was = std::getenv("TZ")) before_ = was;
        Set(zone);
    }
    ~TimeZone() { Set(before_ ? before_->c_str() : nullptr); }
    TimeZone(const TimeZone&) = delete;
    TimeZone& operator=(const TimeZone&) = delete;

private:
    // Null removes the variable.
    static void Set(const char* zone) {
#ifdef _WIN32
        _putenv_s("TZ", zone != nullptr ? zone : "");
        _tzset();
#else
        if (zone != nullptr) {
            setenv("TZ", zone, 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
#endif
    }
    std::optional<std::string> before_;
};

enum class Entry { File, Folder, FileInSubfolder };

// A folder of its own for each case, removed afterwards.
class WorkingFolder {
public:
    WorkingFolder()
        : folder_(std::string("vok-help-") +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name()),
          path_(folder_.Path()) {}
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

    const fs::path& Path() const { return path_; }

    void AddFile(const fs::path& name, const std::string& bytes) const {
        std::ofstream file(path_ / name, std::ios::binary);
        file << bytes;
        file.close();
        if (!file) ADD_FAILURE() << "could not write " << (path_ / name).string();
    }

    void AddProductFile(const fs::path& name = "Vok.Exe",
                        std::chrono::sys_seconds changed = kProductChanged) const {
        AddFile(name, {});
        std::error_code error;
        fs::last_write_time(
            path_ / name,
            std::chrono::file_clock::from_sys(
                std::chrono::time_point_cast<std::chrono::file_clock::duration>(changed)),
            error);
        if (error) ADD_FAILURE() << "could not date " << name.string() << ": " << error.message();
    }

    void Add(Entry kind, const fs::path& name, const std::string& bytes) const {
        switch (kind) {
            case Entry::File:
                AddFile(name, bytes);
                break;
            case Entry::Folder:
                fs::create_directories(path_ / name);
                break;
            case Entry::FileInSubfolder:
                fs::create_directories(path_ / "Vok");
                AddFile(fs::path("Vok") / name, bytes);
                break;
        }
    }

    std::string HelpText(const ProductInfo& product = kProduct) const {
        return BuildHelpText(path_, product);
    }

private:
    const test::ScopedFolder folder_;
    const fs::path path_;
};

TEST(HelpText, BuiltInTextWithAndWithoutTheProductFile) {
    {
        SCOPED_TRACE("product file in the working folder");
        // One empty line between the last line and the about line: the last line's own end, then
        // the about line's.
        const WorkingFolder folder;
        folder.AddProductFile();
        EXPECT_EQ(folder.HelpText(), kBuiltInUsage + kAboutLine);
    }
    {
        SCOPED_TRACE("no product file");
        // Started from another folder: the text ends with the line end of the last line.
        const WorkingFolder folder;
        EXPECT_EQ(folder.HelpText(), kBuiltInUsage);
    }
}

// The guide tells this Vok: what it reads and writes, the version choice, several reports by
// wildcards, a dropped file and where a bare name goes; nothing of old Windows or a program file
// by another name. Its lines stay as narrow as the box was made for.
TEST(HelpText, TheBuiltInGuideTellsThisVokInLinesThatFitTheBox) {
    for (const char* told : {"SDB2 eller SDB1", "tabell", "Fornlid", "GEDCOM", "* eller ?",
                             "sl\xE4ppas p\xE5 f\xF6nstret", "namn utan mapp"}) {
        EXPECT_NE(kBuiltInUsage.find(told), std::string::npos) << told;
    }
    for (const char* gone : {"Windows 95", "MSVBVM", "Vok.Exe"}) {
        EXPECT_EQ(kBuiltInUsage.find(gone), std::string::npos) << gone;
    }
    int lines = 0;
    for (std::size_t at = 0, end; (end = kBuiltInUsage.find("\r\n", at)) != std::string::npos;
         at = end + 2) {
        EXPECT_LE(end - at, 95u) << kBuiltInUsage.substr(at, end - at);
        ++lines;
    }
    EXPECT_LE(lines, 16);
}

// A lookup that fails finds nothing: the built-in text, not an empty message.
TEST(HelpText, AWorkingFolderThatCannotBeListedGivesTheBuiltInText) {
    const WorkingFolder folder;
    EXPECT_EQ(BuildHelpText(folder.Path() / "gone", kProduct), kBuiltInUsage);
}

TEST(HelpText, HelpFileLinesRunTogetherAndEmptyLinesBreakThem) {
    const struct {
        const char* name;
        std::string file;
        std::string usage;
    } cases[] = {
        {"lines run together", "Rad ett \r\nrad tv\xE5", "Rad ett rad tv\xE5"},
        {"one empty line breaks the line", "Rad ett\r\n\r\nrad tv\xE5", "Rad ett\r\nrad tv\xE5"},
        {"two empty lines leave one", "Rad ett\r\n\r\n\r\nrad tv\xE5", "Rad ett\r\n\r\nrad tv\xE5"},
        {"final line end adds nothing", "A\r\n", "A"},
        {"two final line ends add one", "A\r\n\r\n", "A\r\n"},
        {"empty file", "", "\r\n"},
        {"only a line end", "\r\n", "\r\n"},
        {"lone CR ends a line", "A\rB\r", "AB"},
        {"lone LF stays in the line", "A\nB\r\n", "A\nB"},
        {"bytes pass unchanged", "\x80\xE5\xE4\xF6\x84\x94\t ", "\x80\xE5\xE4\xF6\x84\x94\t "},
        // Saved as Unicode, as Notepad does: read as the same text in Windows-1252.
        {"saved as UTF-8", "Egen hj\xC3\xA4lp\r\n\r\n\xE2\x82\xAC", "Egen hj\xE4lp\r\n\x80"},
        {"saved as UTF-8 with its mark",
         "\xEF\xBB\xBF"
         "Egen hj\xC3\xA4lp",
         "Egen hj\xE4lp"},
        {"saved as UTF-16", std::string("\xFF\xFEh\0j\0\xE4\0l\0p\0\r\0\n\0", 16), "hj\xE4lp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const WorkingFolder folder;
        folder.AddFile("vokhelp.txt", c.file);
        folder.AddProductFile();
        EXPECT_EQ(folder.HelpText(), c.usage + kAboutLine);
    }
}

TEST(HelpText, OnlyAnOrdinaryHelpFileInTheWorkingFolderIsRead) {
    const struct {
        const char* name;
        Entry kind;
        const char* file;
        bool read;
    } cases[] = {
        {"exact name", Entry::File, "vokhelp.txt", true},
        {"upper case", Entry::File, "VOKHELP.TXT", true},
        {"mixed case", Entry::File, "VokHelp.Txt", true},
        {"folder of that name", Entry::Folder, "vokhelp.txt", false},
        {"hidden by its name", Entry::File, ".vokhelp.txt", false},
        {"longer name", Entry::File, "vokhelp.txt.bak", false},
        // As if it lay in the program's folder while Vok runs from another working folder.
        {"only in another folder", Entry::FileInSubfolder, "vokhelp.txt", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const WorkingFolder folder;
        folder.Add(c.kind, c.file, "Egen hj\xE4lp");
        EXPECT_EQ(folder.HelpText(), c.read ? std::string("Egen hj\xE4lp") : kBuiltInUsage);
    }
}

TEST(HelpText, AHelpFileMarkedHiddenOrSystemCountsAsNone) {
#ifdef _WIN32
    const struct {
        const char* name;
        DWORD attribute;
    } cases[] = {{"hidden", FILE_ATTRIBUTE_HIDDEN}, {"system", FILE_ATTRIBUTE_SYSTEM}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const WorkingFolder folder;
        folder.AddFile("vokhelp.txt", "Egen hj\xE4lp");
        const fs::path helpFile = folder.Path() / "vokhelp.txt";
        ASSERT_NE(SetFileAttributesW(helpFile.c_str(), c.attribute), 0);
        EXPECT_EQ(folder.HelpText(), kBuiltInUsage);
        SetFileAttributesW(helpFile.c_str(), FILE_ATTRIBUTE_NORMAL);  // so that it can go
    }
#else
    GTEST_SKIP() << "here a hidden file is one whose name starts with \".\", and there are no "
                    "system files (see OnlyAnOrdinaryHelpFileInTheWorkingFolderIsRead)";
#endif
}

TEST(HelpText, AHelpFileThatCannotBeOpenedGivesOneEmptyLine) {
    const WorkingFolder folder;
    folder.AddFile("vokhelp.txt", "Egen hj\xE4lp");
    folder.AddProductFile();
    // Found but not readable (refused on purpose, so that the test runs as root too): the first
    // read gives the empty line, as an empty file does.
    const auto refuse = [](const fs::path&) { return FileHandle(); };
    EXPECT_EQ(BuildHelpText(folder.Path(), kProduct, refuse), "\r\n" + kAboutLine);
}

TEST(HelpText, OnlyAnOrdinaryProductFileInTheWorkingFolderGivesTheAboutLine) {
    const struct {
        const char* name;
        Entry kind;
        const char* file;
        bool about;
    } cases[] = {
        {"product name", Entry::File, "Vok.Exe", true},
        {"upper case", Entry::File, "VOK.EXE", true},
        {"lower case", Entry::File, "vok.exe", true},
        {"program's own file name", Entry::File, "vok", true},
        {"folder of that name", Entry::Folder, "Vok.Exe", false},
        {"hidden by its name", Entry::File, ".Vok.Exe", false},
        {"longer name", Entry::File, "Vok.Exe.old", false},
        {"only in another folder", Entry::FileInSubfolder, "Vok.Exe", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const WorkingFolder folder;
        if (c.kind == Entry::File) {
            folder.AddProductFile(c.file);
        } else {
            folder.Add(c.kind, c.file, {});
        }
        EXPECT_EQ(folder.HelpText(), c.about ? kBuiltInUsage + kAboutLine : kBuiltInUsage);
    }
}

// Started in another folder (a shortcut that starts Vok in Documents), the program's own file in
// its folder still gives the about line; one in the working folder goes first.
TEST(HelpText, TheProgramsOwnFileInItsFolderGivesTheAboutLineElsewhere) {
    const WorkingFolder working;
    const WorkingFolder program;
    program.AddProductFile("vok");
    ProductInfo product = kProduct;
    product.programFolder = program.Path();
    EXPECT_EQ(working.HelpText(product), kBuiltInUsage + kAboutLine);

    working.AddProductFile("Vok.Exe", Utc(2003, 6, 1, 12, 0));
    EXPECT_EQ(working.HelpText(product),
              kBuiltInUsage + "\r\n>>> Vok.Exe version 3.0 (C) 2003 <<<");

    product.programFolder.clear();
    const WorkingFolder elsewhere;
    EXPECT_EQ(elsewhere.HelpText(product), kBuiltInUsage);
}

TEST(HelpText, TheYearIsTheProductFilesLocalYear) {
    const struct {
        const char* name;
        const char* zone;
        std::chrono::sys_seconds changed;
        const char* year;
    } cases[] = {
        // The date is the file's, not the clock's: 1998 is never today.
        {"a day in March", "XXX-1", Utc(1998, 3, 15, 12, 0), "1998"},
        // The year of the local date, where the universal one is another.
        {"New Year's night an hour east", "XXX-1", Utc(1999, 12, 31, 23, 30), "2000"},
        {"New Year's Eve an hour west", "XXX+1", Utc(2000, 1, 1, 0, 30), "1999"},
        {"the same moment at Greenwich", "UTC0", Utc(2000, 1, 1, 0, 30), "2000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TimeZone local(c.zone);
        const WorkingFolder folder;
        folder.AddProductFile("Vok.Exe", c.changed);
        EXPECT_EQ(folder.HelpText(),
                  kBuiltInUsage + "\r\n>>> Vok.Exe version 3.0 (C) " + c.year + " <<<");
        EXPECT_EQ(LocalYearOf(std::chrono::system_clock::time_point(c.changed)), c.year);
    }
}

TEST(HelpText, TheAboutLineHoldsVersionAndNotice) {
    const struct {
        const char* name;
        const char* notice;
        int minor;
        std::string about;
    } cases[] = {
        {"version 3.0", "(C) %1", 0, "\r\n>>> Vok.Exe version 3.0 (C) 1998 <<<"},
        {"minor without leading zero", "(C) %1", 5, "\r\n>>> Vok.Exe version 3.5 (C) 1998 <<<"},
        {"year at every marker", "%1-%1", 0, "\r\n>>> Vok.Exe version 3.0 1998-1998 <<<"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const WorkingFolder folder;
        folder.AddFile("vokhelp.txt", "A");
        folder.AddProductFile();
        const ProductInfo product{"Vok.Exe", "vok", 3, c.minor, c.notice, {}};
        EXPECT_EQ(folder.HelpText(product), "A" + c.about);
    }
}

TEST(HelpText, TheAboutLineOfThisBuild) {
    const ProductInfo product = ThisProduct();
    EXPECT_EQ(product.name, "Vok.Exe");
#ifdef _WIN32
    EXPECT_EQ(product.programFileName, "vok.exe");
#else
    EXPECT_EQ(product.programFileName, "vok");
#endif

    const WorkingFolder folder;
    folder.AddFile("vokhelp.txt", "A");
    folder.AddProductFile();
    const std::string text = folder.HelpText(product);
    EXPECT_TRUE(text.starts_with("A\r\n>>> Vok.Exe version 3.0 ")) << text;
    EXPECT_TRUE(text.ends_with(" <<<")) << text;
    EXPECT_NE(text.find("1998"), std::string::npos)
        << "the closing notice holds the year: " << text;
}

TEST(HelpText, TheMessageShowsUnicodeWithPlainLineBreaks) {
    const struct {
        const char* name;
        std::string helpText;
        std::u8string shown;
    } cases[] = {
        {"CR LF is one break", "A\r\nB\r\n\r\nC", u8"A\nB\n\nC"},
        {"lone LF stays", "A\nB", u8"A\nB"},
        {"lone CR is one break", "A\rB\r\r\nC", u8"A\nB\n\nC"},
        {"Swedish letters", "\xE5\xE4\xF6\xC5\xC4\xD6 \x80",
         u8"\u00e5\u00e4\u00f6\u00c5\u00c4\u00d6 \u20ac"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Bytes(HelpTextForDisplay(c.helpText)), Bytes(c.shown));
    }
}

TEST(Windows1252, EachByteIsItsCharacterAndBack) {
    const struct {
        const char* name;
        unsigned char byte;
        char32_t character;
        std::u8string utf8;
    } cases[] = {
        {"a ring", 0xE5, 0x00E5, u8"\u00e5"},
        {"a diaeresis", 0xE4, 0x00E4, u8"\u00e4"},
        {"o diaeresis", 0xF6, 0x00F6, u8"\u00f6"},
        {"A ring", 0xC5, 0x00C5, u8"\u00c5"},
        {"A diaeresis", 0xC4, 0x00C4, u8"\u00c4"},
        {"O diaeresis", 0xD6, 0x00D6, u8"\u00d6"},
        {"euro", 0x80, 0x20AC, u8"\u20ac"},
        {"unassigned 81", 0x81, 0x0081, u8"\u0081"},
        {"low quote", 0x82, 0x201A, u8"\u201a"},
        {"S caron", 0x8A, 0x0160, u8"\u0160"},
        {"OE", 0x8C, 0x0152, u8"\u0152"},
        {"unassigned 9D", 0x9D, 0x009D, u8"\u009d"},
        {"en dash", 0x96, 0x2013, u8"\u2013"},
        {"trade mark", 0x99, 0x2122, u8"\u2122"},
        {"Y diaeresis", 0x9F, 0x0178, u8"\u0178"},
        {"no-break space", 0xA0, 0x00A0, u8"\u00a0"},
        {"DOS o diaeresis", 0x94, 0x201D, u8"\u201d"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes(1, static_cast<char>(c.byte));
        EXPECT_EQ(Bytes(Utf8FromWindows1252(bytes)), Bytes(c.utf8));
        EXPECT_EQ(CodePointOfWindows1252(bytes[0]), c.character);
        EXPECT_EQ(Windows1252FromUtf8(c.utf8), bytes);
    }
}

TEST(Windows1252, TheWholeCodePageGoesThereAndBack) {
    std::string all;
    for (int byte = 0; byte < 256; ++byte) all += static_cast<char>(byte);
    const std::u8string text = Utf8FromWindows1252(all);
    // One character for each byte, the one CodePointOfWindows1252 gives; ASCII stays itself.
    std::u8string_view rest = text;
    for (int byte = 0; byte < 256; ++byte) {
        SCOPED_TRACE(byte);
        ASSERT_FALSE(rest.empty());
        const auto [character, length] = DecodeUtf8(rest);
        ASSERT_GT(length, 0u);
        EXPECT_EQ(character, CodePointOfWindows1252(static_cast<char>(byte)));
        if (byte < 0x80) {
            EXPECT_EQ(character, static_cast<char32_t>(byte));
        }
        rest.remove_prefix(length);
    }
    EXPECT_TRUE(rest.empty());
    EXPECT_EQ(Windows1252FromUtf8(text), all);
}

TEST(Windows1252, WhatTheCodePageLacksBecomesAQuestionMark) {
    // Characters outside the code page: one "?" each, also for one beyond 16 bits.
    EXPECT_EQ(Windows1252FromUtf8(u8"\u0100\U0001F600x"), "??x");
    // Bytes that are no UTF-8 at all: one "?" each.
    EXPECT_EQ(Windows1252FromUtf8(std::u8string{char8_t(0xC3), u8'x', char8_t(0xFF)}), "?x?");
}

}  // namespace
}  // namespace vok
