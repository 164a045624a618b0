// Tests of whole runs on real files: name resolution, output kinds, and never harming the input.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "convert_text.h"
#include "file_errors.h"
#include "platform.h"
#include "run_conversion.h"

namespace fs = std::filesystem;

namespace vok {
namespace {

const std::string kReport =
    "19010203-1234\r\nAndersson, Karl Johan\r\nStorgatan 5\r\n123 45 Sm\xE5"
    "by\r\n"
    "Kyrkobokf\xF6"
    "rd i Sm\xE5"
    "by\r\nD\xF6"
    "d 4/5 1980\r\nF\xF6"
    "dd 3/2 1901 i Storby\r\n"
    "Gift\r\nK\xE4"
    "llor:\r\nSkattel\xE4"
    "ngd 1981\r\n";
const std::string kTableHeader =
    "Personnr;Efternamn;Fornamn;Adress;Postnr;Ort;Doddat;Kyrkobokf;Mantalskr;Foddat;Fodort;"
    "Kommentar;Kalla;\r\n";
const std::string kTableRow = test::Cp1252(
    "19010203-1234;Andersson;Karl Johan;Storgatan 5;123 45;Småby;1980-05-04;"
    "Kyrkobokförd i Småby;;1901-02-03;Storby;Gift;Skattelängd 1981;\r\n");

std::string HeaderBlock(const fs::path& name) {
    return "Fornlid - Vok.Exe\r\n" + NameInWindows1252(name) + "\r\n\r\n\r\n";
}

// A name typed with the platform's folder separator, e.g. "sub/lista.txt" on POSIX.
fs::path Typed(std::string_view folder, std::string_view file) {
    return fs::path(std::string(folder) + kFolderSeparator + std::string(file));
}

// A fresh folder under the system's temporary folder, removed afterwards.
class RunConversionTest : public test::FolderTest {
protected:
    void WriteFile(const fs::path& name, const std::string& bytes) const {
        std::ofstream file(In(name), std::ios::binary);
        file << bytes;
    }
    std::string ReadFile(const fs::path& name) const { return test::ReadFileBytes(In(name)); }

    ConversionSummary Run(const fs::path& input, const fs::path& output,
                          ReportVersion version = ReportVersion::Sdb2) const {
        return RunConversion({{{input, version}}, output}, folder_);
    }
};

TEST(ResolveReportName, BareNamesComeFromTheProgramFolderOthersStayAsTyped) {
    const fs::path folder = fs::temp_directory_path() / "prog";
    const fs::path::string_type prefix = folder.native() + fs::path::value_type(kFolderSeparator);
#ifndef _WIN32
    const fs::path otherSeparator = "Data\\lista.txt";  // "\" is an ordinary character here
#endif
    const struct {
        fs::path typed;
        fs::path expected;
    } cases[] = {
        {"lista.txt", prefix + fs::path("lista.txt").native()},
        {" lista.txt ", prefix + fs::path(" lista.txt ").native()},  // not trimmed
        {"", prefix},  // an empty box names the folder itself, which is no file
#ifndef _WIN32
        {otherSeparator, prefix + otherSeparator.native()},  // Windows: windows_names_test.cpp
#endif
        {Typed("Data", "lista.txt"), Typed("Data", "lista.txt")},
        {folder / "sub" / "lista.txt", folder / "sub" / "lista.txt"},
        {Typed(".", "lista.txt"), Typed(".", "lista.txt")},
    };
    for (const auto& [typed, expected] : cases) {
        EXPECT_EQ(ResolveReportName(typed, folder).native(), expected.native()) << typed;
    }
}

TEST(ResolveReportName, FolderEndingInASeparatorGetsNoSecondOne) {
    const fs::path root = fs::temp_directory_path().root_path();
    EXPECT_EQ(ResolveReportName("lista.txt", root).native(), (root / "lista.txt").native());
}

TEST(OutputKindFor, FrlInAnyCaseAtTheEndMakesAnExport) {
    const struct {
        fs::path output;
        OutputKind kind;
        fs::path notes;
    } cases[] = {
        {"ut.txt", OutputKind::Table, {}},
        {"ut.frl", OutputKind::Export, "ut.ant"},
        {"UT.FRL", OutputKind::Export, "UT.ant"},
        {"ut.Frl", OutputKind::Export, "ut.ant"},
        {"listafrl", OutputKind::Export, "list.ant"},
        {"C:\\Data\\lista.frl", OutputKind::Export, "C:\\Data\\lista.ant"},
        // A name shorter than the cut keeps it all, so the notes land beside the export.
        {"frl", OutputKind::Export, "frl.ant"},
        {fs::path("ut") / "frl", OutputKind::Export, fs::path("ut") / "frl.ant"},
        {fs::path("ut") / "afrl", OutputKind::Export, fs::path("ut") / ".ant"},
        {"ut.frl ", OutputKind::Table, {}},
        {"ut.fr", OutputKind::Table, {}},
        {"", OutputKind::Table, {}},
        // Characters, not bytes: "\u00f6" is two bytes in the name but one character.
        {fs::path(u8"\u00f6frl"), OutputKind::Export, ".ant"},
        {fs::path(u8"d\u00f6d.frl"), OutputKind::Export, fs::path(u8"d\u00f6d.ant")},
        {fs::path(u8"ut.fr\u00f6"), OutputKind::Table, {}},
    };
    for (const auto& [output, kind, notes] : cases) {
        EXPECT_EQ(OutputKindFor(output), kind) << output;
        if (kind == OutputKind::Export) {
            EXPECT_EQ(NotesNameFor(output), notes) << output;
        }
    }
}

TEST(NameInWindows1252, MapsEveryCharacterTheCodePageHasAndMarksTheRest) {
    const struct {
        fs::path name;
        std::string expected;
    } cases[] = {
        {fs::path(u8"lista.frl"), "lista.frl"},
        {fs::path(u8"\u00e5\u00e4\u00f6\u00c5\u00c4\u00d6\u00e9"), test::Cp1252("åäöÅÄÖé")},
        {fs::path(u8"\u20ac \u0160\u017e \u201e\u201d \u2122 \u0178"),
         "\x80 \x8A\x9E \x84\x94 \x99 \x9F"},
        {fs::path(u8"\u65e5\u672c.txt"), "??.txt"},
        {fs::path(u8"\U0001F600"), "?"},
    };
    for (const auto& [name, expected] : cases) EXPECT_EQ(NameInWindows1252(name), expected);
#ifndef _WIN32
    // Names on POSIX are bytes; those that are not UTF-8 are marked byte by byte.
    EXPECT_EQ(NameInWindows1252(fs::path(std::string("a\xFF"
                                                     "b\xC3"))),
              "a?b?");
    EXPECT_EQ(NameInWindows1252(fs::path(std::string("\xC0\xAF"))), "??");  // overlong "/"
#endif
}

TEST_F(RunConversionTest, BareNamesAreReadAndWrittenInTheProgramFolder) {
    WriteFile("lista.txt", kReport);
    const ConversionSummary summary = Run("lista.txt", "ut.txt");
    EXPECT_EQ(ReadFile("ut.txt"), kTableHeader + kTableRow);
    ASSERT_EQ(summary.reports.size(), 1u);
    EXPECT_EQ(summary.reports[0].name, In("lista.txt"));
    EXPECT_EQ(summary.reports[0].state, ReportState::ReadWhole);
    EXPECT_EQ(summary.reports[0].recordsWritten, 1u);
    EXPECT_TRUE(summary.output.Written());
    EXPECT_EQ(summary.output.name, In("ut.txt"));
    EXPECT_EQ(summary.recordsWritten, 1u);
    EXPECT_TRUE(ProblemsOf(summary).empty());
}

TEST_F(RunConversionTest, NamesWithAFolderAreTakenFromTheCurrentFolder) {
    fs::create_directories(In("sub"));
    fs::create_directories(In("program"));
    WriteFile("sub/lista.txt", kReport);
    WriteFile("program/lista.txt", "not this one\r\n");
    const fs::path before = fs::current_path();
    fs::current_path(folder_);
    const ConversionSummary summary =
        RunConversion({{{Typed("sub", "lista.txt")}}, Typed("sub", "ut.txt")}, In("program"));
    fs::current_path(before);
    EXPECT_EQ(ReadFile("sub/ut.txt"), kTableHeader + kTableRow);
    EXPECT_FALSE(fs::exists(In("program/ut.txt")));
    EXPECT_EQ(summary.output.name, Typed("sub", "ut.txt"));
}

TEST_F(RunConversionTest, ExportWritesTheFornlidPairWithHeaderNamesInWindows1252) {
    WriteFile("lista.txt", kReport);
    const ConversionSummary summary = Run("lista.txt", fs::path(u8"f\u00f6delse.frl"));
    const fs::path output = In(fs::path(u8"f\u00f6delse.frl"));
    const fs::path notes = In(fs::path(u8"f\u00f6delse.ant"));
    EXPECT_EQ(summary.kind, OutputKind::Export);
    ASSERT_TRUE(summary.notes.has_value());
    EXPECT_EQ(summary.notes->name, notes);
    EXPECT_TRUE(summary.output.Written());
    EXPECT_TRUE(summary.notes->Written());

    const std::string exported = test::ReadFileBytes(output);
    const std::string folderName = NameInWindows1252(folder_);
    EXPECT_EQ(
        exported.substr(0, exported.find("\r\n\r\n")),
        "Fornlid - Vok.Exe\r\n" + folderName + kFolderSeparator + test::Cp1252("födelse.frl"));
    EXPECT_EQ(exported,
              HeaderBlock(output) + test::ExportLine({.number = "1",
                                                      .Fornamn = "Karl Johan",
                                                      .Efternamn = "Andersson",
                                                      .Foddat = "1901-02-03",
                                                      .Fodort = "Storby",
                                                      .Doddat = "1980-05-04",
                                                      .Ort = test::Cp1252("Småby"),
                                                      .Adress = "Storgatan 5",
                                                      .Kalla = test::Cp1252("Skattelängd 1981")}));
    EXPECT_EQ(test::ReadFileBytes(notes),
              HeaderBlock(notes) + test::Cp1252("1:Personnr: 19010203-1234@#Dödadress: Storgatan 5 "
                                                "123 45 Småby@#Kyrkobokförd: Kyrkobokförd i "
                                                "Småby@#Mantalsskriven: @#Kommentar: Gift@#\r\n"));
}

TEST_F(RunConversionTest, Sdb1RunsCapitaliseTheExportLine) {
    WriteFile("sdb1.txt",
              test::Cp1252("19120415-0000\r\nANDERSSON, ANNA\r\nSTORGATAN 5\r\n123 45 UMEÅ\r\n"
                           "Källa: SDB1\r\n"));
    Run("sdb1.txt", "ut.frl", ReportVersion::Sdb1);
    const std::string exported = ReadFile("ut.frl");
    EXPECT_NE(exported.find("\\Anna\\Andersson\\"), std::string::npos) << exported;
    EXPECT_NE(ReadFile("ut.ant").find(test::Cp1252("STORGATAN 5 123 45 UMEÅ@#")),
              std::string::npos);
}

TEST_F(RunConversionTest, MissingInputLeavesEveryFileAsItWas) {
    WriteFile("ut.frl", "old export");
    WriteFile("ut.ant", "old notes");
    WriteFile("ut.txt", "old table");
    fs::create_directories(In("folder.txt"));
    std::vector<std::string> inputs = {"saknas.txt", "folder.txt", ""};
#ifndef _WIN32
    WriteFile(".hidden.txt", kReport);  // hidden on POSIX by its name
    inputs.push_back(".hidden.txt");
#endif
    for (const std::string& input : inputs) {
        for (const char* output : {"ut.frl", "ut.txt", "new.txt"}) {
            const ConversionSummary summary = Run(input, output);
            EXPECT_EQ(summary.reports.at(0).state, ReportState::Missing) << input;
            EXPECT_FALSE(summary.output.Written()) << input;
            const std::vector<Problem> problems = ProblemsOf(summary);
            ASSERT_EQ(problems.size(), 1u) << input;  // the report, and nothing of the files
            EXPECT_EQ(problems[0].kind, ProblemKind::ReportMissing) << input;
        }
    }
    EXPECT_EQ(ReadFile("ut.frl"), "old export");
    EXPECT_EQ(ReadFile("ut.ant"), "old notes");
    EXPECT_EQ(ReadFile("ut.txt"), "old table");
    EXPECT_FALSE(fs::exists(In("new.txt")));
}

// A report without entries, with and without earlier files: file_fates_test.cpp.

TEST_F(RunConversionTest, LastEntryWithoutClosingLineIsDropped) {
    WriteFile("lista.txt", kReport + test::Cp1252("19020304-5678\r\nBerg, Eva\r\nKällor:\r\n"));
    const ConversionSummary summary = Run("lista.txt", "ut.txt");
    EXPECT_EQ(ReadFile("ut.txt"), kTableHeader + kTableRow);
    EXPECT_EQ(summary.recordsWritten, 1u);
    ASSERT_EQ(summary.reports.size(), 1u);
    EXPECT_TRUE(summary.reports[0].entryCutOff);
    WriteFile("hel.txt", kReport);
    EXPECT_FALSE(Run("hel.txt", "ut.txt").reports.at(0).entryCutOff) << "a report that ends whole";
}

TEST_F(RunConversionTest, EveryRunNumbersItsRecordsFromOne) {
    WriteFile("lista.txt", kReport + kReport);
    for (int run = 0; run < 2; ++run) {
        Run("lista.txt", "ut.frl");
        const std::string exported = ReadFile("ut.frl");
        const std::string afterHeader = exported.substr(HeaderBlock(In("ut.frl")).size());
        EXPECT_EQ(afterHeader.substr(0, 4), "1\\\\\\") << "run " << run;
        EXPECT_NE(afterHeader.find("\r\n2\\\\\\"), std::string::npos) << "run " << run;
    }
}

// Every spelling of the input as an output name must leave the input untouched.
enum class Alias { SameName, DotInName, HardLink, SymbolicLink };

class OutputNamesTheInput : public RunConversionTest, public ::testing::WithParamInterface<Alias> {
protected:
    // Another name (aliasName, for links) that reaches the file target; empty when the system
    // cannot make one.
    fs::path MakeAlias(const fs::path& target, const fs::path& aliasName) {
        std::error_code error;
        switch (GetParam()) {
            case Alias::SameName:
                return In(target);
            case Alias::DotInName:
                return folder_ / "." / target;
            case Alias::HardLink:
                fs::create_hard_link(In(target), In(aliasName), error);
                break;
            case Alias::SymbolicLink:
                fs::create_symlink(In(target), In(aliasName), error);
                break;
        }
        return error ? fs::path() : In(aliasName);
    }
};

TEST_P(OutputNamesTheInput, AsTheOutputFile) {
    WriteFile("lista.txt", kReport);
    const fs::path output = MakeAlias("lista.txt", "alias.txt");
    if (output.empty()) GTEST_SKIP() << "links cannot be made here";
    const ConversionSummary summary = Run(In("lista.txt"), output);
    EXPECT_EQ(ReadFile("lista.txt"), kReport);
    EXPECT_EQ(summary.output.refusal, FileRefusal::NamesAReport);
}

TEST_P(OutputNamesTheInput, AsTheNotesFileAndTheExportIsHeldBackWithIt) {
    // A report named like a notes file, e.g. by an earlier run with the names swapped.
    WriteFile("lista.ant", kReport);
    const fs::path notes = MakeAlias("lista.ant", "ut.ant");
    if (notes.empty()) GTEST_SKIP() << "links cannot be made here";
    const fs::path output = fs::path(notes).replace_extension(".frl");
    test::WriteFileBytes(output, "tidigare import\r\n");
    const ConversionSummary summary = Run(In("lista.ant"), output);
    EXPECT_EQ(ReadFile("lista.ant"), kReport);
    ASSERT_TRUE(summary.notes.has_value());
    EXPECT_EQ(summary.notes->refusal, FileRefusal::NamesAReport);
    // The export alone would be half a pair.
    EXPECT_EQ(summary.output.refusal, FileRefusal::PartnerFailed);
    EXPECT_EQ(test::ReadFileBytes(output), "tidigare import\r\n");
    EXPECT_EQ(test::TemporaryFilesIn(folder_), std::vector<std::string>{});
}

std::string AliasName(const ::testing::TestParamInfo<Alias>& info) {
    switch (info.param) {
        case Alias::SameName:
            return "SameName";
        case Alias::DotInName:
            return "DotInName";
        case Alias::HardLink:
            return "HardLink";
        case Alias::SymbolicLink:
            return "SymbolicLink";
    }
    return "Unknown";
}

INSTANTIATE_TEST_SUITE_P(Spellings, OutputNamesTheInput,
                         ::testing::Values(Alias::SameName, Alias::DotInName, Alias::HardLink,
                                           Alias::SymbolicLink),
                         AliasName);

TEST_F(RunConversionTest, NotesFileThatIsTheExportFileIsNotOpenedTwice) {
    WriteFile("lista.txt", kReport);
    WriteFile("ut.frl", "tidigare import\r\n");
    std::error_code error;
    fs::create_symlink(In("ut.frl"), In("ut.ant"), error);
    if (error) GTEST_SKIP() << "links cannot be made here";
    const ConversionSummary summary = Run("lista.txt", "ut.frl");
    ASSERT_TRUE(summary.notes.has_value());
    EXPECT_EQ(summary.notes->refusal, FileRefusal::NamesTheOutput);
    // Without its notes file the export is not written either: the earlier one stays whole.
    EXPECT_EQ(summary.output.refusal, FileRefusal::PartnerFailed);
    EXPECT_EQ(ReadFile("ut.frl"), "tidigare import\r\n");
    EXPECT_TRUE(fs::is_symlink(In("ut.ant")));
    // The cause is told before what follows from it.
    const std::vector<Problem> problems = ProblemsOf(summary);
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0].kind, ProblemKind::NotesNamesOutput);
    EXPECT_EQ(problems[0].file, &*summary.notes);
    EXPECT_EQ(problems[1].kind, ProblemKind::PartnerNotWritten);
    EXPECT_EQ(problems[1].file, &summary.output);
}

// An export whose name is a folder: file_fates_test.cpp.
TEST_F(RunConversionTest, OutputInAMissingFolderIsNotWritten) {
    WriteFile("lista.txt", kReport);
    const ConversionSummary table = Run("lista.txt", In("saknas") / "ut.txt");
    EXPECT_EQ(table.output.refusal, FileRefusal::SystemError);
    EXPECT_EQ(table.output.error, std::errc::no_such_file_or_directory);
    EXPECT_FALSE(fs::exists(In("saknas")));
    EXPECT_EQ(ReadFile("lista.txt"), kReport);
}

TEST_F(RunConversionTest, FailedWriteIsNotReportedAsWritten) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no device that is always full";
    WriteFile("lista.txt", kReport);
    const ConversionSummary summary = Run("lista.txt", "/dev/full");
    EXPECT_EQ(summary.output.refusal, FileRefusal::SystemError);
    EXPECT_EQ(summary.output.error, std::errc::no_space_on_device);
}

// A report that is there but cannot be opened: file_fates_test.cpp.

TEST_F(RunConversionTest, SameFileAndIsOrdinaryFileOnMissingNames) {
    WriteFile("lista.txt", kReport);
    EXPECT_TRUE(IsOrdinaryFile(In("lista.txt")));
    EXPECT_FALSE(IsOrdinaryFile(In("saknas.txt")));
    EXPECT_FALSE(IsOrdinaryFile(folder_));
    EXPECT_TRUE(SameFile(In("lista.txt"), folder_ / "." / "lista.txt"));
    EXPECT_FALSE(SameFile(In("lista.txt"), In("saknas.txt")));
    EXPECT_FALSE(SameFile(In("saknas.txt"), In("saknas.txt")));
}

// ---- Whole outputs or none --------------------------------------------------------------------

using test::NamesIn;

TEST_F(RunConversionTest, AFailedRunKeepsTheEarlierFilesAndLeavesNoTemporaryOne) {
#ifndef __GLIBC__
    GTEST_SKIP() << "files whose writes fail are made with fopencookie, which only glibc has";
#else
    std::string report;
    for (int i = 0; i < 3000; ++i) report += kReport;  // more than one block of output
    WriteFile("lista.txt", report);
    WriteFile("ut.txt", "tidigare tabell\r\n");
    WriteFile("ut.frl", "tidigare import\r\n");
    WriteFile("ut.ant", "tidigare anteckningar\r\n");
    const std::vector<std::string> before = NamesIn(folder_);
    for (unsigned threads : {1u, 3u}) {
        for (const char* output : {"ut.txt", "ut.frl"}) {
            SCOPED_TRACE(std::string(output) + ", " + std::to_string(threads) + " threads");
            // Outputs made where asked, whose every write fails as on a full disk.
            test::FailingWrites full(1, test::FailingWrites::Spread::EveryFile);
            FileOpeners openers;
            openers.forWriting = full.Creator();
            const ConversionSummary summary = RunConversion(
                {{{"lista.txt"}}, output, GedcomVersion::V551, threads}, folder_, openers);
            EXPECT_EQ(summary.output.refusal, FileRefusal::SystemError);
            EXPECT_TRUE(summary.output.earlierFile);
            EXPECT_EQ(summary.output.error, std::errc::no_space_on_device);
            if (summary.kind == OutputKind::Export) {
                // The pair stays in step: the notes file is not put in place without the export.
                ASSERT_TRUE(summary.notes.has_value());
                EXPECT_FALSE(summary.notes->Written());
                EXPECT_TRUE(summary.notes->earlierFile);
            }
        }
    }
    EXPECT_EQ(ReadFile("ut.txt"), "tidigare tabell\r\n");
    EXPECT_EQ(ReadFile("ut.frl"), "tidigare import\r\n");
    EXPECT_EQ(ReadFile("ut.ant"), "tidigare anteckningar\r\n");
    EXPECT_EQ(NamesIn(folder_), before);
#endif
}

// A GEDCOM file of more persons than memory holds for its identifiers keeps them in a scratch
// file and writes the later occurrences' UIDs into the whole file in place: the bytes are those
// the register in memory gives.
TEST_F(RunConversionTest, AGedcomFileGetsTheUidsOfItsLaterOccurrencesInPlace) {
    std::string report;
    for (int i = 0; i < 5000; ++i) {
        report += i % 2 == 0 ? kReport : "1902030" + std::to_string(i % 7) + kReport.substr(8);
    }
    WriteFile("lista.txt", report);
    for (GedcomVersion version : {GedcomVersion::V551, GedcomVersion::V70}) {
        test::TextRun run;
        run.kind = OutputKind::Gedcom;
        run.gedcom = version;
        const test::TextReport reports[] = {{report, ReportVersion::Sdb2}};
        const std::string expected = test::ConvertTexts(reports, run).output;
        for (unsigned threads : {1u, 4u}) {
            const ConversionSummary summary =
                RunConversion({{{"lista.txt"}}, "ut.ged", version, threads}, folder_);
            ASSERT_TRUE(summary.output.Written()) << summary.output.error.message();
            EXPECT_TRUE(ReadFile("ut.ged") == expected) << threads << " threads";
        }
    }
}

// A report of persons printed again and again, more than memory holds for the identifiers.
std::string RepeatingReport(const std::string& entry) {
    std::string report;
    for (int i = 0; i < 5000; ++i) {
        report += i % 2 == 0 ? entry : "1902030" + std::to_string(i % 7) + entry.substr(8);
    }
    return report;
}

// Where the temporary folder cannot take the identifiers' scratch file, it is made beside the
// output, as a long record's is, and leaves nothing there.
TEST_F(RunConversionTest, AGedcomFileWithoutATemporaryFolderKeepsItsIdentifiersBesideTheOutput) {
    const std::string report = RepeatingReport(kReport);
    WriteFile("lista.txt", report);
    WriteFile("ut.ged", "tidigare\r\n");
    const std::vector<std::string> before = NamesIn(folder_);
    test::TextRun run;
    run.kind = OutputKind::Gedcom;
    const test::TextReport reports[] = {{report, ReportVersion::Sdb2}};
    const std::string expected = test::ConvertTexts(reports, run).output;
#ifdef _WIN32
    const char* const variables[] = {"TMP", "TEMP"};
#else
    const char* const variables[] = {"TMPDIR"};
#endif
    std::vector<std::string> kept;
    for (const char* variable : variables) {
        const char* value = std::getenv(variable);
        kept.emplace_back(value != nullptr ? value : "");
    }
    const std::string missing = (folder_ / "saknas").string();
    const auto setVariable = [](const char* variable, const std::string& value) {
#ifdef _WIN32
        _putenv_s(variable, value.c_str());
#else
        if (value.empty()) {
            unsetenv(variable);
        } else {
            setenv(variable, value.c_str(), 1);
        }
#endif
    };
    for (const char* variable : variables) setVariable(variable, missing);
    std::vector<std::string> written;
    for (unsigned threads : {1u, 4u}) {
        const ConversionSummary summary =
            RunConversion({{{"lista.txt"}}, "ut.ged", GedcomVersion::V551, threads}, folder_);
        written.push_back(summary.output.Written() ? ReadFile("ut.ged")
                                                   : summary.output.error.message());
    }
    for (std::size_t i = 0; i < std::size(variables); ++i) setVariable(variables[i], kept[i]);
    for (const std::string& output : written)
        EXPECT_TRUE(output == expected) << output.substr(0, 200);
    EXPECT_EQ(NamesIn(folder_), before);
}

// Where no folder takes the identifiers' scratch file, the reason says so, and the earlier file
// stays.
TEST_F(RunConversionTest, AGedcomFileWhoseIdentifiersHaveNoScratchFileIsNotWrittenAndSaysWhy) {
    WriteFile("lista.txt", RepeatingReport(kReport));
    WriteFile("ut.ged", "tidigare\r\n");
    const std::vector<std::string> before = NamesIn(folder_);
    FileOpeners openers;
    openers.forScratch = [](const fs::path&) { return FileHandle(); };
    for (unsigned threads : {1u, 4u}) {
        const ConversionSummary summary = RunConversion(
            {{{"lista.txt"}}, "ut.ged", GedcomVersion::V551, threads}, folder_, openers);
        EXPECT_EQ(summary.output.refusal, FileRefusal::SystemError);
        EXPECT_EQ(summary.output.error, FileError::NoScratchFile);
        EXPECT_TRUE(summary.output.earlierFile);
    }
    EXPECT_EQ(ReadFile("ut.ged"), "tidigare\r\n");
    EXPECT_EQ(NamesIn(folder_), before);
}

TEST_F(RunConversionTest, AStoppedRunWritesNothingAndSaysSo) {
    WriteFile("lista.txt", kReport);
    WriteFile("ut.frl", "tidigare\r\n");
    const std::atomic<bool> stop{true};
    for (unsigned threads : {1u, 3u}) {
        const ConversionRequest request{
            {{"lista.txt"}}, "ut.frl", GedcomVersion::V551, threads, &stop};
        const ConversionSummary summary = RunConversion(request, folder_);
        EXPECT_TRUE(summary.stopped);
        EXPECT_EQ(summary.output.refusal, FileRefusal::RunFailed);
        ASSERT_TRUE(summary.notes.has_value());
        EXPECT_EQ(summary.notes->refusal, FileRefusal::RunFailed);
        // The stop is told once, for the run; the files held back by it need no word of their own.
        const std::vector<Problem> problems = ProblemsOf(summary);
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_EQ(problems[0].kind, ProblemKind::RunStopped);
    }
    EXPECT_EQ(ReadFile("ut.frl"), "tidigare\r\n");
    EXPECT_EQ(NamesIn(folder_), (std::vector<std::string>{"lista.txt", "ut.frl"}));
}

TEST_F(RunConversionTest, ATemporaryFileLeftByAKilledRunIsRemovedByTheNext) {
    WriteFile("lista.txt", kReport);
    // No run holds it: one that was killed left it.
    WriteFile("ut.txt.vok-ej-klar.tmp", "halv rad");
    const ConversionSummary summary = Run("lista.txt", "ut.txt");
    EXPECT_TRUE(summary.output.Written());
    EXPECT_EQ(ReadFile("ut.txt"), kTableHeader + kTableRow);
    EXPECT_EQ(test::TemporaryFilesIn(folder_), std::vector<std::string>{});
}

TEST_F(RunConversionTest, TwoRunsOnOneNameAtOnceLeaveOneWholeFile) {
    std::string longer;
    for (int i = 0; i < 2000; ++i) longer += kReport;
    WriteFile("kort.txt", kReport);
    WriteFile("lang.txt", longer);
    const std::string shortTable = kTableHeader + kTableRow;
    std::string longTable = kTableHeader;
    for (int i = 0; i < 2000; ++i) longTable += kTableRow;
    for (int round = 0; round < 10; ++round) {
        ConversionSummary first;
        ConversionSummary second;
        std::thread other([&] { first = Run("lang.txt", "ut.txt"); });
        second = Run("kort.txt", "ut.txt");
        other.join();
        // Both are put in place, one after the other. Where the system cannot replace a file
        // that the other run has open for a moment (Windows), one may say it was not written;
        // never may a file be torn.
        EXPECT_TRUE(first.output.Written() || second.output.Written()) << "round " << round;
        for (const ConversionSummary* run : {&first, &second}) {
            EXPECT_TRUE(run->output.Written() || run->output.error) << "round " << round;
        }
        const std::string table = ReadFile("ut.txt");
        EXPECT_TRUE(table == shortTable || table == longTable) << "round " << round;
        EXPECT_EQ(NamesIn(folder_), (std::vector<std::string>{"kort.txt", "lang.txt", "ut.txt"}));
    }
}

TEST_F(RunConversionTest, AnOutputNameWithAControlCharacterIsRefused) {
    WriteFile("lista.txt", kReport);
    for (const char* output : {"ut\n.frl", "ut\r.txt", "u\tt.txt"}) {
        const ConversionSummary summary = Run("lista.txt", output);
        EXPECT_EQ(summary.output.refusal, FileRefusal::SystemError);
        EXPECT_EQ(summary.output.error, std::errc::invalid_argument);
    }
    EXPECT_EQ(NamesIn(folder_), (std::vector<std::string>{"lista.txt"}));
}

#ifndef _WIN32
TEST_F(RunConversionTest, ThroughASymbolicLinkTheFileItLeadsToIsReplaced) {
    WriteFile("lista.txt", kReport);
    WriteFile("riktig.txt", "tidigare\r\n");
    fs::create_symlink("riktig.txt", In("ut.txt"));
    EXPECT_TRUE(Run("lista.txt", "ut.txt").output.Written());
    EXPECT_TRUE(fs::is_symlink(In("ut.txt")));
    EXPECT_EQ(ReadFile("riktig.txt"), kTableHeader + kTableRow);
}
#endif

}  // namespace
}  // namespace vok
