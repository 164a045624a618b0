// Tests of the names Windows users type: which come from the program folder, which reach what
// Windows means by them, and that no spelling of the report lets a run write over it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#endif

#include "convert_text.h"
#include "platform.h"
#include "run_conversion.h"

namespace fs = std::filesystem;

namespace vok {
namespace {

const std::string kReport =
    "19010203-1234\r\nAndersson, Karl Johan\r\nStorgatan 5\r\n123 45 Storby\r\nGift\r\n"
    "K\xE4llor:\r\nSDB2\r\n";
const std::string kTable =
    "Personnr;Efternamn;Fornamn;Adress;Postnr;Ort;Doddat;Kyrkobokf;Mantalskr;Foddat;Fodort;"
    "Kommentar;Kalla;\r\n"
    "19010203-1234;Andersson;Karl Johan;Storgatan 5;123 45;Storby;;;;1901-02-03;;Gift;SDB2;\r\n";

TEST(WindowsNames, OnlyNamesWithoutAFolderComeFromTheProgramFolder) {
    const fs::path folder = fs::temp_directory_path() / "prog";
    const struct {
        fs::path typed;
        bool bare;
    } cases[] = {
        {"lista.txt", true},
        {"sub/lista.txt", false},
        {"/data/lista.txt", false},
#ifdef _WIN32
        {"sub\\lista.txt", false},
        {"Z:/x/in.txt", false},
        {"Z:\\x\\in.txt", false},
        {"C:lista.txt", false},  // the current folder of drive C
        {"c:lista.txt", false},
        {"C:", false},
        {"\\\\?\\Z:\\x\\in.txt", false},
        {"\\\\server\\share\\in.txt", false},
        {"//server/share/in.txt", false},
        {"\\data\\lista.txt", false},
        {"1:lista.txt", true},  // no drive is called 1
        {"lista.txt:C", true},  // a colon further on names no drive
        {fs::path(u8"\u00c5:lista.txt"), true},
#else
        {"sub\\lista.txt", true},  // "\" and ":" are ordinary characters here
        {"C:lista.txt", true},     // no drives here
        {"Z:\\x\\in.txt", true},   // a name of one folder-free piece
#endif
    };
    for (const auto& [typed, bare] : cases) {
        const fs::path resolved = ResolveReportName(typed, folder);
        if (bare) {
            EXPECT_EQ(resolved.native(),
                      folder.native() + fs::path::value_type(kFolderSeparator) + typed.native())
                << typed;
        } else {
            EXPECT_EQ(resolved.native(), typed.native()) << typed;
        }
    }
}

// A fresh folder under the system's temporary folder, removed afterwards; the current folder is
// put back too.
class WindowsNamesRun : public test::FolderTest {
protected:
    void SetUp() override {
        fs::create_directories(folder_ / "program");
        fs::create_directories(folder_ / "sub");
        before_ = fs::current_path();
    }
    void TearDown() override {
        std::error_code error;
        fs::current_path(before_, error);  // before the folder goes
    }
    void WriteFile(const fs::path& name, const std::string& bytes) const {
        std::ofstream file(In(name), std::ios::binary);
        file << bytes;
    }
    std::string ReadFile(const fs::path& name) const { return test::ReadFileBytes(In(name)); }

    // Runs with a program folder that holds a decoy report, so a name wrongly taken from it
    // shows in the output.
    ConversionSummary Run(const fs::path& input, const fs::path& output) const {
        const fs::path program = In("program");
        std::ofstream(program / "lista.txt", std::ios::binary) << "not this one\r\n";
        return RunConversion({{{input, ReportVersion::Sdb2}}, output}, program);
    }

    fs::path before_;
};

TEST_F(WindowsNamesRun, RelativeNameWithSlashIsTakenFromTheCurrentFolder) {
    WriteFile("sub/lista.txt", kReport);
    fs::current_path(folder_);
    const ConversionSummary summary = Run("sub/lista.txt", "sub/ut.txt");
    EXPECT_TRUE(summary.output.Written());
    EXPECT_EQ(ReadFile("sub/ut.txt"), kTable);
    EXPECT_FALSE(fs::exists(In("program/ut.txt")));
    EXPECT_FALSE(fs::exists(In("program/sub")));
}

TEST_F(WindowsNamesRun, AbsoluteNamesWithSlashesAreUsedAsTyped) {
    WriteFile("lista.txt", kReport);
    // "C:/Users/.../lista.txt" on Windows, "/tmp/.../lista.txt" elsewhere.
    const std::string slashed = folder_.generic_string();
    const ConversionSummary summary =
        Run(fs::path(slashed + "/lista.txt"), fs::path(slashed + "/ut.frl"));
    EXPECT_TRUE(AllWritten(summary));
    ASSERT_TRUE(summary.notes.has_value());
    EXPECT_EQ(summary.notes->name.native(), fs::path(slashed + "/ut.ant").native());
    EXPECT_EQ(ReadFile("ut.frl").substr(0, 19 + slashed.size()),
              "Fornlid - Vok.Exe\r\n" + NameInWindows1252(fs::path(slashed)));
    EXPECT_NE(ReadFile("ut.ant").find("1:Personnr: 19010203-1234@#"), std::string::npos);
    EXPECT_FALSE(fs::exists(In("program/ut.frl")));
}

TEST_F(WindowsNamesRun, NamesOutsideTheAnsiCodePageAreFoundAndWritten) {
    // The euro sign is in Windows-1252, the others are not: the header shows them as "?".
    const fs::path input = In(fs::path(u8"rapport\u20ac \u0141\u00f3d\u017a \u65e5.txt"));
    std::ofstream(input, std::ios::binary) << kReport;
    const fs::path output = In(fs::path(u8"ut \u0142\u20ac.frl"));
    const ConversionSummary summary = Run(input, output);
    EXPECT_TRUE(AllWritten(summary));
    const std::string exported = test::ReadFileBytes(output);
    const std::string header = "Fornlid - Vok.Exe\r\n" + NameInWindows1252(folder_) +
                               kFolderSeparator + "ut ?\x80.frl\r\n\r\n\r\n";
    EXPECT_EQ(exported.substr(0, header.size()), header);
    EXPECT_EQ(test::ReadFileBytes(In(fs::path(u8"ut \u0142\u20ac.ant"))).substr(0, 17),
              "Fornlid - Vok.Exe");
}

#ifdef _WIN32

TEST_F(WindowsNamesRun, DriveRelativeNameMeansTheCurrentFolderOfThatDrive) {
    WriteFile("lista.txt", kReport);
    fs::current_path(folder_);
    const fs::path drive = folder_.root_name();  // "C:"
    const ConversionSummary summary =
        Run(drive.native() + L"lista.txt", drive.native() + L"ut.txt");
    EXPECT_TRUE(summary.output.Written());
    EXPECT_EQ(ReadFile("ut.txt"), kTable);
    EXPECT_FALSE(fs::exists(In("program/ut.txt")));
}

TEST_F(WindowsNamesRun, LongNamePrefixIsAccepted) {
    WriteFile("lista.txt", kReport);
    const std::wstring prefixed = L"\\\\?\\" + folder_.native() + L"\\";
    EXPECT_TRUE(IsOrdinaryFile(prefixed + L"lista.txt"));
    const ConversionSummary summary = Run(prefixed + L"lista.txt", prefixed + L"ut.frl");
    EXPECT_EQ(summary.reports.at(0).state, ReportState::ReadWhole);
    EXPECT_TRUE(AllWritten(summary));
    ASSERT_TRUE(summary.notes.has_value());
    EXPECT_EQ(summary.notes->name.native(), prefixed + L"ut.ant");
    EXPECT_NE(ReadFile("ut.frl").find("1\\\\\\Karl Johan\\Andersson\\"), std::string::npos);
    EXPECT_NE(ReadFile("ut.ant").find("1:Personnr: 19010203-1234@#"), std::string::npos);
}

TEST_F(WindowsNamesRun, UncNameReachesTheFileThroughTheAdministrativeShare) {
    WriteFile("lista.txt", kReport);
    const std::wstring local = folder_.native();
    const std::wstring unc = L"\\\\localhost\\" + local.substr(0, 1) + L"$" + local.substr(2);
    if (GetFileAttributesW(unc.c_str()) == INVALID_FILE_ATTRIBUTES) {
        GTEST_SKIP() << "no administrative share here";
    }
    const ConversionSummary summary = Run(unc + L"\\lista.txt", unc + L"\\ut.txt");
    EXPECT_TRUE(summary.output.Written());
    EXPECT_EQ(ReadFile("ut.txt"), kTable);
    EXPECT_EQ(Run(In("lista.txt"), unc + L"\\lista.txt").output.refusal, FileRefusal::NamesAReport);
    EXPECT_EQ(ReadFile("lista.txt"), kReport);
}

TEST_F(WindowsNamesRun, ExistenceTestSeesOnlyOrdinaryFiles) {
    WriteFile("lista.txt", kReport);
    WriteFile("dold.txt", kReport);
    WriteFile("system.txt", kReport);
    SetFileAttributesW(In("dold.txt").c_str(), FILE_ATTRIBUTE_HIDDEN);
    SetFileAttributesW(In("system.txt").c_str(), FILE_ATTRIBUTE_SYSTEM);
    const struct {
        std::wstring name;
        bool ordinary;
    } cases[] = {
        {In("lista.txt").native(), true},
        {In("LISTA.TXT").native(), true},
        {folder_.generic_wstring() + L"/lista.txt", true},
        {L"\\\\?\\" + In("lista.txt").native(), true},
        {In("dold.txt").native(), false},
        {In("system.txt").native(), false},
        {folder_.native(), false},
        {folder_.native() + L"\\", false},
        {In("list?.txt").native(), false},  // no wildcards
        {In("*.txt").native(), false},
        {L"NUL", false},
        {L"CON", false},
        {In("NUL").native(), false},
        {In("saknas.txt").native(), false},
    };
    for (const auto& [name, ordinary] : cases) {
        EXPECT_EQ(IsOrdinaryFile(name), ordinary) << fs::path(name);
    }
    // A device is never read as a report nor written as an output beside one.
    EXPECT_EQ(Run(L"NUL", In("ut.txt")).reports.at(0).state, ReportState::Missing);
    EXPECT_FALSE(fs::exists(In("ut.txt")));
}

// One way of spelling a file's name other than the name it was made with.
struct Spelling {
    const char* label;
    std::function<std::wstring(const fs::path& file)> spell;
};

std::wstring ShortName(const fs::path& file) {
    std::wstring buffer(32768, L'\0');
    const DWORD length =
        GetShortPathNameW(file.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0 || length >= buffer.size()) return {};
    buffer.resize(length);
    return buffer;
}

std::wstring Upper(std::wstring text) {
    CharUpperBuffW(text.data(), static_cast<DWORD>(text.size()));
    return text;
}

const Spelling kSpellings[] = {
    {"UpperCase",
     [](const fs::path& f) { return (f.parent_path() / Upper(f.filename())).native(); }},
    {"FolderInUpperCase",
     [](const fs::path& f) { return Upper(f.parent_path()) + L"\\" + f.filename().native(); }},
    {"Slashes", [](const fs::path& f) { return f.generic_wstring(); }},
    {"SlashesAndBackslashes",
     [](const fs::path& f) { return f.parent_path().native() + L"/" + f.filename().native(); }},
    {"DotFolder",
     [](const fs::path& f) { return (f.parent_path() / L"." / f.filename()).native(); }},
    {"UpAndBack",
     [](const fs::path& f) { return (f.parent_path() / L"sub" / L".." / f.filename()).native(); }},
    {"DoubledSeparator",
     [](const fs::path& f) { return f.parent_path().native() + L"\\\\" + f.filename().native(); }},
    {"LongNamePrefix", [](const fs::path& f) { return L"\\\\?\\" + f.native(); }},
    {"LongNamePrefixUpperCase", [](const fs::path& f) { return L"\\\\?\\" + Upper(f.native()); }},
    {"ShortName", [](const fs::path& f) { return ShortName(f); }},
    {"ShortNameInLowerCase",
     [](const fs::path& f) {
         std::wstring name = ShortName(f);
         CharLowerBuffW(name.data(), static_cast<DWORD>(name.size()));
         return name;
     }},
    {"TrailingDot", [](const fs::path& f) { return f.native() + L"."; }},
    {"TrailingSpace", [](const fs::path& f) { return f.native() + L" "; }},
    {"DataStream", [](const fs::path& f) { return f.native() + L"::$DATA"; }},
};

// A long name with å and ö, so that it has a short name and letters whose case Windows folds.
const fs::path kReportName = fs::path(u8"Rapportlista \u00f6ver d\u00f6da i Sm\u00e5land.txt");
const fs::path kNotesReportName = fs::path(u8"Rapportlista \u00f6ver d\u00f6da i Sm\u00e5land.ant");

// Test names show the spelling's label, not the bytes of the parameter.
void PrintTo(const Spelling& spelling, std::ostream* stream) { *stream << spelling.label; }

class AnySpellingOfTheReport : public WindowsNamesRun,
                               public ::testing::WithParamInterface<Spelling> {
protected:
    // The spelling of file, or empty when it is the name itself or there is none here (no short
    // names on this volume).
    std::wstring OtherSpelling(const fs::path& file) const {
        const std::wstring spelt = GetParam().spell(file);
        if (spelt.empty() || spelt == file.native()) return {};
        return spelt;
    }
    // Whether the system reaches file by spelt, told by reading the report through it and not
    // by anything the engine does. Wine, for one, takes "::$DATA" as part of a file name.
    static bool Reaches(const std::wstring& spelt) { return test::ReadFileBytes(spelt) == kReport; }
};

TEST_P(AnySpellingOfTheReport, NamesTheSameFile) {
    WriteFile(kReportName, kReport);
    WriteFile("annan.txt", kReport);  // same size and bytes, another file
    const std::wstring spelt = OtherSpelling(In(kReportName));
    if (spelt.empty()) GTEST_SKIP() << "no such spelling here";
    if (!Reaches(spelt)) GTEST_SKIP() << "the system does not reach the file by it";
    EXPECT_TRUE(IsOrdinaryFile(spelt));
    EXPECT_TRUE(SameFile(In(kReportName), spelt));
    EXPECT_TRUE(SameFile(spelt, In(kReportName)));
    EXPECT_FALSE(SameFile(In("annan.txt"), spelt));
}

TEST_P(AnySpellingOfTheReport, AsTheOutputLeavesTheReportUntouched) {
    WriteFile(kReportName, kReport);
    const std::wstring spelt = OtherSpelling(In(kReportName));
    if (spelt.empty()) GTEST_SKIP() << "no such spelling here";
    const bool reaches = Reaches(spelt);
    const ConversionSummary summary = Run(In(kReportName), spelt);
    EXPECT_EQ(ReadFile(kReportName), kReport);
    if (!reaches) return;  // another file: writing it is right
    EXPECT_EQ(summary.output.refusal, FileRefusal::NamesAReport);
    // The other way round: the report typed in the odd spelling, the output in the plain one.
    const ConversionSummary reverse = Run(spelt, In(kReportName));
    EXPECT_EQ(ReadFile(kReportName), kReport);
    EXPECT_NE(reverse.reports.at(0).state, ReportState::Missing);
    EXPECT_EQ(reverse.output.refusal, FileRefusal::NamesAReport);
}

TEST_P(AnySpellingOfTheReport, AsTheNotesFileLeavesTheReportUntouched) {
    WriteFile(kNotesReportName, kReport);
    const std::wstring spelt = OtherSpelling(In(kNotesReportName));
    if (spelt.size() < 4 || Upper(spelt.substr(spelt.size() - 4)) != L".ANT") {
        GTEST_SKIP() << "this spelling does not end in the notes file's extension";
    }
    const bool reaches = Reaches(spelt);
    // The export named so that its notes name is this spelling of the report.
    const std::wstring output = spelt.substr(0, spelt.size() - 4) + L".frl";
    const ConversionSummary summary = Run(In(kNotesReportName), output);
    EXPECT_EQ(ReadFile(kNotesReportName), kReport);
    ASSERT_TRUE(summary.notes.has_value());
    EXPECT_EQ(summary.notes->name.native(), spelt.substr(0, spelt.size() - 4) + L".ant");
    if (!reaches) return;
    EXPECT_EQ(summary.notes->refusal, FileRefusal::NamesAReport);
    // The export goes only with its notes file.
    EXPECT_EQ(summary.output.refusal, FileRefusal::PartnerFailed);
}

INSTANTIATE_TEST_SUITE_P(Spellings, AnySpellingOfTheReport, ::testing::ValuesIn(kSpellings),
                         [](const ::testing::TestParamInfo<Spelling>& info) {
                             return std::string(info.param.label);
                         });

TEST_F(WindowsNamesRun, DriveRelativeSpellingOfTheReportIsRefused) {
    WriteFile("lista.txt", kReport);
    fs::current_path(folder_);
    const std::wstring spelt = folder_.root_name().native() + L"LISTA.TXT";
    const ConversionSummary summary = Run(In("lista.txt"), spelt);
    EXPECT_EQ(summary.output.refusal, FileRefusal::NamesAReport);
    EXPECT_EQ(ReadFile("lista.txt"), kReport);
}

#endif  // _WIN32

TEST_F(WindowsNamesRun, DistinctFilesAreNeverTheSame) {
    // Same folder, size, bytes and times: only identity tells them apart.
    WriteFile("a.txt", kReport);
    WriteFile("b.txt", kReport);
    fs::last_write_time(In("b.txt"), fs::last_write_time(In("a.txt")));
    EXPECT_FALSE(SameFile(In("a.txt"), In("b.txt")));
    EXPECT_FALSE(SameFile(In("a.txt"), folder_));
    const ConversionSummary summary = Run(In("a.txt"), In("b.txt"));
    EXPECT_TRUE(summary.output.Written());
    EXPECT_EQ(ReadFile("b.txt"), kTable);
}

}  // namespace
}  // namespace vok
