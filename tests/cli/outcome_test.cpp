// Tests of vok-convert's outcome line and warnings: one report as always, several with repeats.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <string_view>

#include "outcome.h"

namespace fs = std::filesystem;

namespace vok::cli {
namespace {

// Shown as plain bytes, which every GoogleTest prints.
std::string Text(std::u8string_view text) { return std::string(text.begin(), text.end()); }

// Serves both as the root of the names and as the display's current folder, which is why a name
// typed relative is expected back as plain a.txt.
const fs::path kFolder = fs::path(u8"/arkiv");

// A request for the reports (typed relative to kFolder) into output, with the display to match.
struct FinishedRun {
    ConversionRequest request;
    NameDisplay display;
    ConversionSummary summary;
};

// Builds a run in which everything succeeded; each test then switches off the flags for the
// failure it wants. The record counts are left to the test.
FinishedRun Finished(std::initializer_list<const char*> reports, const char* output) {
    FinishedRun run;
    run.display.currentFolder = kFolder;
    run.display.outputTypedRelative = true;
    for (const char* report : reports) {
        // An empty flag list marks the first report, so the flag must be pushed after this check.
        // The first name goes to inputName and the rest to moreReports, while the flags cover all
        // of them: with a.txt, b.txt and c.txt, flag 2 belongs to moreReports[1].
        if (run.display.reportTypedRelative.empty()) {
            run.request.inputName = kFolder / report;
        } else {
            run.request.moreReports.push_back(ReportInput{kFolder / report, ReportVersion::Sdb2});
        }
        run.display.reportTypedRelative.push_back(true);
    }
    run.request.outputName = kFolder / output;
    run.summary.reportCount = reports.size();
    run.summary.inputName = run.request.inputName;
    run.summary.inputFound = run.summary.inputOpened = true;
    run.summary.kind = OutputKindFor(output);
    run.summary.outputName = run.request.outputName;
    run.summary.outputOpened = run.summary.outputWritten = true;
    // An export has a notes file beside it, as ut.frl has ut.ant, so its flags must also say
    // success or the run would not count as finished.
    if (run.summary.kind == OutputKind::Export) {
        run.summary.notesName = NotesNameFor(run.request.outputName);
        run.summary.notesOpened = run.summary.notesWritten = true;
    }
    return run;
}

Outcome Describe(const FinishedRun& run) {
    return DescribeOutcome(run.request, run.summary, run.display);
}

TEST(DescribeOutcome, FinishedRunCountsPersonsAndRepeats) {
    const struct {
        std::initializer_list<const char*> reports;
        const char* output;
        std::uint32_t written;
        std::uint32_t repeats;
        // The expected lines are written as UTF-8 bytes, to match what Text gives: \xc3\xa4 is one
        // letter. Number and wording go together: 1 takes the singular forms, 0 and larger counts
        // the plural.
        const char* line;
    } cases[] = {
        // One report: the line it always was, whatever the repeat count holds.
        {{"in.txt"}, "ut.txt", 12, 0, "vok-convert: 12 poster skrivna till ut.txt"},
        {{"in.txt"}, "ut.frl", 1, 0, "vok-convert: 1 post skriven till ut.frl och ut.ant"},
        {{"a.txt", "b.txt"},
         "ut.ged",
         763,
         152,
         "vok-convert: 763 poster skrivna till ut.ged (152 upprepningar utel\xc3\xa4mnade ur 2 "
         "rapporter)"},
        {{"a.txt", "b.txt", "c.txt"},
         "ut.txt",
         1,
         1,
         "vok-convert: 1 post skriven till ut.txt (1 upprepning utel\xc3\xa4mnad ur 3 rapporter)"},
        {{"a.txt", "b.txt"},
         "ut.frl",
         40,
         0,
         "vok-convert: 40 poster skrivna till ut.frl och ut.ant (0 upprepningar utel\xc3\xa4mnade "
         "ur 2 rapporter)"},
        {{"a.txt", "b.txt"},
         "ut.txt",
         0,
         2,
         "vok-convert: 0 poster skrivna till ut.txt (2 upprepningar utel\xc3\xa4mnade ur 2 "
         "rapporter)"},
    };
    // Scripts and the Gramps test read the persons written off the line this way.
    const std::regex persons("^vok-convert: ([0-9]+) post");
    for (const auto& [reports, output, written, repeats, line] : cases) {
        FinishedRun run = Finished(reports, output);
        run.summary.recordsWritten = written;
        run.summary.repeatsLeftOut = repeats;
        const Outcome outcome = Describe(run);
        EXPECT_EQ(outcome.exitStatus, kConverted) << line;
        EXPECT_EQ(Text(outcome.message), line);
        std::smatch match;
        // Kept in a named string because the match holds iterators into it; they must still be
        // valid when match[1] is read.
        const std::string message = Text(outcome.message);
        ASSERT_TRUE(std::regex_search(message, match, persons)) << line;
        EXPECT_EQ(match[1].str(), std::to_string(written)) << line;
    }
}

TEST(DescribeOutcome, MissingOrUnreadableReportIsTheOneNamed) {
    const struct {
        // Counts across all reports: 0 is inputName, and from 1 on it is moreReports[index - 1].
        std::size_t reportIndex;
        bool found;
        bool opened;
        bool readFailed;
        const char* line;
    } cases[] = {
        {0, false, false, false, "vok-convert: hittar inte indatafilen a.txt"},
        {1, false, false, false, "vok-convert: hittar inte indatafilen b.txt"},
        {2, true, false, false, "vok-convert: kan inte l\xc3\xa4sa indatafilen c.txt"},
        {1, true, true, true, "vok-convert: kan inte l\xc3\xa4sa indatafilen b.txt"},
    };
    for (const auto& [index, found, opened, readFailed, line] : cases) {
        FinishedRun run = Finished({"a.txt", "b.txt", "c.txt"}, "ut.txt");
        run.summary.reportIndex = index;
        // The summary's name and index must point at the same report: index 2 gives
        // moreReports[1], which is c.txt.
        run.summary.inputName =
            index == 0 ? run.request.inputName : run.request.moreReports[index - 1].name;
        run.summary.inputFound = found;
        run.summary.inputOpened = opened;
        run.summary.inputReadFailed = readFailed;
        // Finished marked the output as written; a run that stopped at a report has none.
        run.summary.outputOpened = run.summary.outputWritten = false;
        const Outcome outcome = Describe(run);
        EXPECT_EQ(outcome.exitStatus, kInputUnusable) << line;
        EXPECT_EQ(Text(outcome.message), line);
    }
}

TEST(DescribeOutcome, EachReportIsShownAsItWasTyped) {
    // The first report typed with its whole path, the second relative to the current folder.
    FinishedRun run = Finished({"a.txt", "b.txt"}, "ut.txt");
    run.display.reportTypedRelative = {false, true};
    run.summary.outputOpened = run.summary.outputWritten = false;
    // inputOpened is still true from Finished, yet the line must say that the report was not
    // found, so a missing file is judged first.
    run.summary.inputFound = false;
    run.summary.reportIndex = 0;
    // The expected path is built with the same operator as the request's, since the separator
    // differs between platforms.
    EXPECT_EQ(Text(Describe(run).message),
              "vok-convert: hittar inte indatafilen " + (kFolder / "a.txt").string());
    run.summary.reportIndex = 1;
    // The name has to move along with the index, as both describe the report that failed.
    run.summary.inputName = run.request.moreReports[0].name;
    EXPECT_EQ(Text(Describe(run).message), "vok-convert: hittar inte indatafilen b.txt");
}

// With a single report the line says "the input file"; with several it says "one of the input
// files". Either way the exit status blames the output, although the reports themselves were
// readable.
TEST(DescribeOutcome, OutputNamingAReportIsRefusedByTheOutputsName) {
    FinishedRun one = Finished({"in.txt"}, "in.txt");
    one.summary.outputIsInput = true;
    one.summary.outputOpened = one.summary.outputWritten = false;
    EXPECT_EQ(Describe(one).exitStatus, kOutputUnusable);
    EXPECT_EQ(Text(Describe(one).message),
              "vok-convert: in.txt \xc3\xa4r samma fil som indatafilen");

    FinishedRun two = Finished({"a.txt", "b.txt"}, "b.txt");
    two.summary.outputIsInput = true;
    two.summary.outputOpened = two.summary.outputWritten = false;
    EXPECT_EQ(Describe(two).exitStatus, kOutputUnusable);
    EXPECT_EQ(Text(Describe(two).message),
              "vok-convert: b.txt \xc3\xa4r samma fil som en av indatafilerna");

    // The export is written without the notes file: the line says so.
    FinishedRun notes = Finished({"a.txt", "lista.ant"}, "lista.frl");
    // The notes name derived from lista.frl is lista.ant, which is also the second report. The
    // output flags stay true, so the line can add that the export was written with its 7 records,
    // but the exit status is still a failure.
    notes.summary.notesIsInput = true;
    notes.summary.notesOpened = notes.summary.notesWritten = false;
    notes.summary.recordsWritten = 7;
    EXPECT_EQ(Describe(notes).exitStatus, kOutputUnusable);
    EXPECT_EQ(Text(Describe(notes).message),
              "vok-convert: lista.ant \xc3\xa4r samma fil som en av indatafilerna; lista.frl "
              "skrevs \xc3\xa4nd\xc3\xa5 (7 poster)");
}

// The argument is the version the report appears to come from; the line names the other one as the
// version in use and suggests the option for the argument. Without a name it speaks of the report
// in general.
TEST(VersionWarning, NamesTheOptionAndTheReportWhenGiven) {
    EXPECT_EQ(Text(VersionWarning(ReportVersion::Sdb1)),
              "vok-convert: varning: rapporten ser ut att komma fr\xc3\xa5n SDB1 men omvandlas "
              "som SDB2; ange --sdb1 i st\xc3\xa4llet");
    EXPECT_EQ(Text(VersionWarning(ReportVersion::Sdb2, u8"b.txt")),
              "vok-convert: varning: rapporten b.txt ser ut att komma fr\xc3\xa5n SDB2 men "
              "omvandlas som SDB1; ange --sdb2 i st\xc3\xa4llet");
}

}  // namespace
}  // namespace vok::cli
