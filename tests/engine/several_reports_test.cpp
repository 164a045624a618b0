// Tests of runs over several reports: each person written once, where first met, in every output.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "convert_text.h"
#include "repeated_persons.h"
#include "run_conversion.h"

namespace fs = std::filesystem;

namespace vok {
namespace {

// One SDB2 entry; the name line is "surname, given".
std::string Sdb2Entry(std::string personnr, std::string name, std::string_view city,
                      std::string source = "SDB2") {
    return test::EntryText(ReportVersion::Sdb2, {.personnr = std::move(personnr),
                                                 .name = std::move(name),
                                                 .postal = "123 45 " + std::string(city),
                                                 .death = "4/5 1980",
                                                 .birth = "3/2 1901 i Storby",
                                                 .source = std::move(source)});
}

// One SDB1 entry, in capitals as version 1 prints it.
std::string Sdb1Entry(std::string personnr, std::string name) {
    return test::EntryText(ReportVersion::Sdb1, {.personnr = std::move(personnr),
                                                 .name = std::move(name),
                                                 .street = "STORGATAN 5",
                                                 .postal = test::Cp1252("123 45 SMÅBY"),
                                                 .death = "4/5 1980",
                                                 .birth = "3/2 1901 i STORBY"});
}

// Twelve persons; the halves overlap in persons 5 to 8.
std::string Person(int n) {
    const std::string digits = (n < 10 ? "0" : "") + std::to_string(n);
    return Sdb2Entry("190102" + digits + "-12" + digits, "Andersson, Karl " + std::to_string(n),
                     test::Cp1252("Småby"));
}
std::string Persons(int first, int last) {
    std::string report;
    for (int n = first; n <= last; ++n) report += Person(n);
    return report;
}

class SeveralReportsTest : public test::FolderTest {
protected:
    ConversionSummary Run(const std::vector<std::string>& reports, const fs::path& output,
                          unsigned threads = 1, std::size_t chunkSize = 0,
                          ReportVersion version = ReportVersion::Sdb2,
                          const FileOpeners& openers = {}) const {
        ConversionRequest request;
        for (const std::string& report : reports) request.reports.push_back({report, version});
        request.outputName = output;
        request.threads = threads;
        return RunConversion(request, folder_, openers, chunkSize);
    }
};

// Two overlapping reports give what one report of every person once gives, byte for byte, in
// every output kind, line by line and on several threads with chunks of a few entries.
TEST_F(SeveralReportsTest, OverlappingReportsGiveEachPersonOnceInEveryOutput) {
    Write("a.txt", Persons(1, 8));
    Write("b.txt", Persons(5, 12));
    Write("alla.txt", Persons(1, 12));
    const struct {
        unsigned threads;
        std::size_t chunkSize;
    } runs[] = {{1, 0}, {3, 0}, {3, 200}, {2, 64}};
    for (const auto run : runs) {
        for (const char* output : {"ut.txt", "ut.frl", "ut.ged"}) {
            SCOPED_TRACE(std::string(output) + " threads " + std::to_string(run.threads) +
                         " chunk " + std::to_string(run.chunkSize));
            const ConversionSummary merged =
                Run({"a.txt", "b.txt"}, output, run.threads, run.chunkSize);
            ASSERT_TRUE(AllWritten(merged));
            ASSERT_EQ(merged.reports.size(), 2u);
            EXPECT_EQ(merged.recordsWritten, 12u);
            EXPECT_EQ(merged.repeatsLeftOut, 4u);
            // Each report's share: the second gives only the persons the first did not.
            EXPECT_EQ(merged.reports[0].recordsWritten, 8u);
            EXPECT_EQ(merged.reports[1].recordsWritten, 4u);
            EXPECT_EQ(merged.reports[1].repeatsLeftOut, 4u);
            const std::string mergedOutput = Read(output);
            const std::string mergedNotes = merged.notes ? Read(merged.notes->name.filename()) : "";
            const ConversionSummary single = Run({"alla.txt"}, output, run.threads, run.chunkSize);
            ASSERT_TRUE(AllWritten(single));
            EXPECT_EQ(single.repeatsLeftOut, 0u);
            EXPECT_EQ(mergedOutput, Read(output));
            if (merged.notes) {
                EXPECT_EQ(mergedNotes, Read(single.notes->name.filename()));
            }
        }
    }
}

// Numbers run on across the reports, and a person left out takes none.
TEST_F(SeveralReportsTest, NumbersRunOnAcrossReportsWithoutGaps) {
    Write("a.txt", Persons(1, 3));
    Write("b.txt", Persons(2, 5));
    ASSERT_TRUE(AllWritten(Run({"a.txt", "b.txt"}, "ut.frl")));
    const std::string notes = Read("ut.ant");
    for (const char* line : {"\r\n1:Personnr: 19010201-1201", "\r\n3:Personnr: 19010203-1203",
                             "\r\n4:Personnr: 19010204-1204", "\r\n5:Personnr: 19010205-1205"}) {
        EXPECT_NE(notes.find(line), std::string::npos) << line;
    }
    EXPECT_EQ(notes.find("\r\n6:"), std::string::npos);
}

// Within one report every entry is kept as the disc printed it: repeats are sought only across
// reports.
TEST_F(SeveralReportsTest, RepeatsWithinOneReportAreKept) {
    Write("a.txt", Person(1) + Person(1));
    const ConversionSummary summary = Run({"a.txt"}, "ut.txt");
    EXPECT_EQ(summary.recordsWritten, 2u);
    EXPECT_EQ(summary.repeatsLeftOut, 0u);
    // The same report twice: the second adds nobody.
    const ConversionSummary twice = Run({"a.txt", "a.txt"}, "ut.txt");
    EXPECT_EQ(twice.recordsWritten, 2u);
    EXPECT_EQ(twice.repeatsLeftOut, 2u);
}

// Who counts as the same person.
TEST_F(SeveralReportsTest, TheSamePersonByWholeNumberAndNameOrByEveryField) {
    const std::string first = Sdb2Entry("19010203-1234",
                                        "\x8F"
                                        "ngstr\x94"
                                        "m, Karl",
                                        test::Cp1252("Småby"));
    const struct {
        const char* what;
        std::string second;
        ReportVersion version;
        bool repeat;
    } cases[] = {
        {"the same entry", first, ReportVersion::Sdb2, true},
        {"other fields, same number and name",
         Sdb2Entry("19010203-1234",
                   "\x8F"
                   "ngstr\x94"
                   "m, Karl",
                   "Storby", test::Cp1252("Annan källa")),
         ReportVersion::Sdb2, true},
        {"Windows letters for the DOS ones, spaces",
         Sdb2Entry("19010203-1234", test::Cp1252("Ångström,  Karl"), test::Cp1252("Småby")),
         ReportVersion::Sdb2, true},
        {"printed in capitals by version 1",
         Sdb1Entry("19010203-1234", test::Cp1252("ÅNGSTRÖM, KARL")), ReportVersion::Sdb1, true},
        {"another given name",
         Sdb2Entry("19010203-1234",
                   "\x8F"
                   "ngstr\x94"
                   "m, Karl Erik",
                   test::Cp1252("Småby")),
         ReportVersion::Sdb2, false},
        {"another number",
         Sdb2Entry("19010203-1242",
                   "\x8F"
                   "ngstr\x94"
                   "m, Karl",
                   test::Cp1252("Småby")),
         ReportVersion::Sdb2, false},
    };
    Write("a.txt", first);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Write("b.txt", c.second);
        ConversionRequest request{{{"a.txt", ReportVersion::Sdb2}, {"b.txt", c.version}}, "ut.txt"};
        request.threads = 1;
        const ConversionSummary summary = RunConversion(request, folder_);
        ASSERT_TRUE(summary.output.Written());
        EXPECT_EQ(summary.repeatsLeftOut, c.repeat ? 1u : 0u);
        EXPECT_EQ(summary.recordsWritten, c.repeat ? 1u : 2u);
    }
}

// Without a whole number (version 1 prints -0000 for a person who had none) only a record the
// same in all thirteen fields is a repeat.
TEST_F(SeveralReportsTest, WithoutAWholeNumberEveryFieldMustBeTheSame) {
    const std::string entry = Sdb1Entry("19120415-0000", "ANDERSSON, ANNA");
    Write("a.txt", entry);
    const struct {
        const char* what;
        std::string second;
        bool repeat;
    } cases[] = {
        {"the same entry", entry, true},
        {"the same name and number, another place",
         test::Report({"19120415-0000", "ANDERSSON, ANNA", "STORGATAN 5", "123 45 UME\x8F",
                       test::Cp1252("Död 4/5 1980"), test::Cp1252("Född 3/2 1901 i STORBY"),
                       test::Cp1252("Källa: SDB1")}),
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Write("b.txt", c.second);
        const ConversionSummary summary =
            Run({"a.txt", "b.txt"}, "ut.txt", 1, 0, ReportVersion::Sdb1);
        EXPECT_EQ(summary.repeatsLeftOut, c.repeat ? 1u : 0u);
    }
}

// Each report is read as its own version.
TEST_F(SeveralReportsTest, EachReportIsReadAsItsOwnVersion) {
    Write("a.txt", Person(1));
    Write("b.txt", Sdb1Entry("19120415-1111", "ANDERSSON, ANNA"));
    const ConversionRequest request{
        {{"a.txt", ReportVersion::Sdb2}, {"b.txt", ReportVersion::Sdb1}}, "ut.txt"};
    const ConversionSummary summary = RunConversion(request, folder_);
    ASSERT_TRUE(summary.output.Written());
    const std::vector<DeathRecord> records = test::RecordsFromTable(Read("ut.txt"));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].Efternamn, "ANDERSSON");
    EXPECT_EQ(records[1].Kalla, "SDB1");
}

// A missing, unreadable or overwritten report of several: nothing is written, and the report
// that stopped the run is named.
TEST_F(SeveralReportsTest, AReportThatCannotBeUsedStopsTheRunAndNothingIsWritten) {
    Write("a.txt", Persons(1, 2));
    Write("b.txt", Persons(3, 4));
    Write("ut.txt", "tidigare");

    const ConversionSummary missing = Run({"a.txt", "saknas.txt", "b.txt"}, "ut.txt");
    ASSERT_EQ(missing.reports.size(), 3u);
    EXPECT_EQ(missing.reports[1].state, ReportState::Missing);
    EXPECT_EQ(missing.reports[1].name.filename(), "saknas.txt");
    EXPECT_EQ(missing.reports[2].state, ReportState::NotReached);
    EXPECT_FALSE(missing.output.Written());
    const std::vector<Problem> missingProblems = ProblemsOf(missing);
    ASSERT_EQ(missingProblems.size(), 1u);
    EXPECT_EQ(missingProblems[0].kind, ProblemKind::ReportMissing);
    EXPECT_EQ(missingProblems[0].report, 1u);
    EXPECT_EQ(Read("ut.txt"), "tidigare");

    FileOpeners openers;
    openers.forReading = [](const fs::path& name, std::error_code& error,
                            std::optional<FileStamp>& stamp) {
        if (name.filename() != "b.txt") return FileOpeners{}.forReading(name, error, stamp);
        error = std::make_error_code(std::errc::permission_denied);
        return FileHandle();
    };
    const ConversionSummary locked =
        Run({"a.txt", "b.txt", "a.txt"}, "ut.txt", 1, 0, ReportVersion::Sdb2, openers);
    ASSERT_EQ(locked.reports.size(), 3u);
    EXPECT_EQ(locked.reports[0].state, ReportState::ReadWhole);
    EXPECT_EQ(locked.reports[1].state, ReportState::Unreadable);
    EXPECT_EQ(locked.reports[1].reason, std::errc::permission_denied);
    EXPECT_EQ(locked.reports[2].state, ReportState::NotReached);
    EXPECT_EQ(locked.output.refusal, FileRefusal::RunFailed);
    const std::vector<Problem> lockedProblems = ProblemsOf(locked);
    ASSERT_EQ(lockedProblems.size(), 1u);
    EXPECT_EQ(lockedProblems[0].kind, ProblemKind::ReportUnreadable);
    EXPECT_EQ(lockedProblems[0].report, 1u);
    EXPECT_EQ(Read("ut.txt"), "tidigare");
    for (const fs::directory_entry& entry : fs::directory_iterator(folder_)) {
        EXPECT_EQ(entry.path().extension(), ".txt") << entry.path();  // no temporary file left
    }

    for (const fs::path& output : {fs::path("b.txt"), folder_ / "." / "b.txt"}) {
        const ConversionSummary over = Run({"a.txt", "b.txt"}, output);
        EXPECT_EQ(over.output.refusal, FileRefusal::NamesAReport) << output;
        EXPECT_EQ(Read("b.txt"), Persons(3, 4)) << output;
    }
    // The notes file of an export named as the second report.
    Write("b.ant", Persons(3, 4));
    const ConversionSummary notes = Run({"a.txt", "b.ant"}, "b.frl");
    ASSERT_TRUE(notes.notes.has_value());
    EXPECT_EQ(notes.notes->refusal, FileRefusal::NamesAReport);
    EXPECT_EQ(notes.output.refusal, FileRefusal::PartnerFailed);
    EXPECT_FALSE(fs::exists(folder_ / "b.frl"));
    EXPECT_EQ(Read("b.ant"), Persons(3, 4));
}

// Persons first to last of version 1, in capitals.
std::string Sdb1Persons(int first, int last) {
    std::string report;
    for (int n = first; n <= last; ++n) {
        report += Sdb1Entry("19010203-" + std::to_string(1000 + n),
                            "ANDERSSON, KARL " + std::to_string(n));
    }
    return report;
}

// An entry that the report's end cuts off: its identity line and more, never closed.
std::string CutOffEntry(ReportVersion version) {
    if (version == ReportVersion::Sdb1) {
        return test::Report({"19020304-5678", "BERG, EVA", "TORGET 1", test::Cp1252("123 45 UMEÅ"),
                             test::Cp1252("Död 1/1 1990")});
    }
    return test::Report({"19020304-5678", "Berg, Eva", "Torget 1", test::Cp1252("123 45 Umeå"),
                         test::Cp1252("Död 1/1 1990"), test::Cp1252("Källor:")});
}

// An entry cut off at a report's end is left out, and its number goes to the next report's
// first person: the outputs are byte for byte those of the reports without it, in both versions
// and every output kind, line by line and on threads in chunks of every size. Only the report
// that ended so is told of.
TEST(SeveralReports, AnEntryCutOffAtAReportsEndTakesNoNumber) {
    const struct {
        const char* what;
        std::vector<bool> cutOff;  // for each of the three reports
    } cases[] = {
        {"the first report", {true, false, false}},
        {"the last report", {false, false, true}},
        {"every report", {true, true, true}},
    };
    for (const ReportVersion version : {ReportVersion::Sdb2, ReportVersion::Sdb1}) {
        const auto persons = [version](int first, int last) {
            return version == ReportVersion::Sdb2 ? test::NumberedPersons(first, last)
                                                  : Sdb1Persons(first, last);
        };
        const std::string whole[] = {persons(1, 3), persons(4, 5), persons(6, 8)};
        for (const auto& c : cases) {
            std::string ended[3];
            std::vector<test::TextReport> cut;
            std::vector<test::TextReport> reference;
            for (std::size_t i = 0; i < 3; ++i) {
                ended[i] = whole[i] + (c.cutOff[i] ? CutOffEntry(version) : "");
                cut.push_back({ended[i], version});
                reference.push_back({whole[i], version});
            }
            for (const OutputKind kind :
                 {OutputKind::Table, OutputKind::Export, OutputKind::Gedcom}) {
                test::TextRun run;
                run.kind = kind;
                const test::ConvertedText expected = test::ConvertTexts(reference, run);
                ASSERT_TRUE(expected.whole);
                ASSERT_EQ(expected.recordsWritten, 8u);
                if (kind == OutputKind::Gedcom) {
                    EXPECT_NE(expected.output.find("0 @I8@ INDI"), std::string::npos);
                }
                const struct {
                    unsigned threads;
                    std::size_t chunkSize;
                } readings[] = {{1, 0}, {2, 0}, {4, 0}, {2, 1}, {4, 7}, {2, 64}, {4, 300}};
                for (const auto reading : readings) {
                    SCOPED_TRACE(std::string(c.what) +
                                 (version == ReportVersion::Sdb1 ? ", SDB1" : ", SDB2") +
                                 ", kind " + std::to_string(static_cast<int>(kind)) + ", " +
                                 std::to_string(reading.threads) + " threads, chunks of " +
                                 std::to_string(reading.chunkSize));
                    run.reading.threads = reading.threads;
                    run.reading.chunkSize = reading.chunkSize;
                    run.most = 97;  // small reads, so that chunks end at every kind of place
                    const test::ConvertedText converted = test::ConvertTexts(cut, run);
                    EXPECT_TRUE(converted.whole);
                    EXPECT_EQ(converted.output, expected.output);
                    EXPECT_EQ(converted.notes, expected.notes);
                    EXPECT_EQ(converted.recordsWritten, 8u);
                    ASSERT_EQ(converted.reports.size(), 3u);
                    for (std::size_t i = 0; i < 3; ++i) {
                        EXPECT_EQ(converted.reports[i].state, ReportState::ReadWhole) << i;
                        EXPECT_EQ(converted.reports[i].entryCutOff, c.cutOff[i]) << i;
                    }
                }
            }
        }
    }
}

TEST(PersonRegister, HoldsEveryKeyAddedThroughGrowing) {
    PersonRegister persons;
    std::vector<PersonKey> keys;
    for (std::uint64_t i = 1; i <= 5000; ++i) keys.push_back({i * 0x9E3779B97F4A7C15ull, i});
    persons.Add(std::vector<PersonKey>(keys.begin(), keys.begin() + 1000));
    persons.Add(keys);  // the first thousand again, and growing on the way
    EXPECT_EQ(persons.Size(), 5000u);
    for (const PersonKey& key : keys) ASSERT_TRUE(persons.Contains(key));
    EXPECT_FALSE(persons.Contains({1, 2}));
    EXPECT_FALSE(PersonRegister().Contains(keys.front()));

    // Taken over whole into an empty register, and key by key into one that holds some.
    PersonRegister all;
    all.TakeOver(persons);
    EXPECT_EQ(all.Size(), 5000u);
    EXPECT_EQ(persons.Size(), 0u);
    PersonRegister more;
    more.Add(PersonKey{1, 2});
    more.Add(keys.front());
    all.TakeOver(more);
    EXPECT_EQ(all.Size(), 5001u);
    EXPECT_TRUE(all.Contains({1, 2}));
    EXPECT_TRUE(all.Contains(keys.back()));
}

}  // namespace
}  // namespace vok
