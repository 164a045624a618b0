// Tests of vok-convert's outcome line and warnings: one report alone, several with repeats.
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

// Serves both as the current folder and as the parent of the files in these runs. A name typed
// relative is therefore expected back bare, as a.txt, and one typed whole is expected with this
// folder in front.
const fs::path kFolder = fs::path(u8"/arkiv");

// A request for the reports (typed relative to kFolder) into output, with the display to match.
struct FinishedRun {
    // The three parts are matched by position: request.reports[i], display.reportTypedRelative[i]
    // and summary.reports[i] are about the same report. Finished fills them in one loop, and a
    // test that replaces one of the lists must keep its length.
    ConversionRequest request;
    NameDisplay display;
    ConversionSummary summary;
};

// Builds a run in which everything went well, so a test need only change the fields its case is
// about. Finished({"a.txt", "b.txt"}, "ut.frl") gives two reports read whole, two records in
// total, and both an export and a notes file without refusal.
FinishedRun Finished(std::initializer_list<const char*> reports, const char* output) {
    FinishedRun run;
    run.display.currentFolder = kFolder;
    run.display.outputTypedRelative = true;
    for (const char* report : reports) {
        run.request.reports.push_back(ReportInput{kFolder / report, ReportVersion::Sdb2});
        run.display.reportTypedRelative.push_back(true);
        ReportOutcome read;
        read.name = kFolder / report;
        read.state = ReportState::ReadWhole;
        // One record per report keeps the sum equal to the total set after the loop. A test that
        // sets a report to 0 has to lower summary.recordsWritten itself.
        read.recordsWritten = 1;
        // Matters only once a test sets recordsWritten to 0: a report that is not empty and gave
        // no record is expected to fail the run, an empty one is not.
        read.empty = false;
        run.summary.reports.push_back(read);
    }
    run.request.outputName = kFolder / output;
    // The kind follows from the output's name, so a test chooses it by the extension it passes.
    // The .frl names here stand for the export with its .ant notes file.
    run.summary.kind = OutputKindFor(output);
    run.summary.output.name = run.request.outputName;
    run.summary.output.refusal = FileRefusal::None;
    // Only an export gets notes. The tests that write through summary.notes-> without checking it
    // depend on this and must pass a .frl output.
    if (run.summary.kind == OutputKind::Export) {
        run.summary.notes.emplace();
        run.summary.notes->name = NotesNameFor(run.request.outputName);
        run.summary.notes->refusal = FileRefusal::None;
    }
    run.summary.recordsWritten = static_cast<std::uint32_t>(reports.size());
    return run;
}

// The run ended before it read anything: both files held back by the report or the stop.
void NothingRead(FinishedRun& run) {
    // Call this before setting what is special to the case. It overwrites the state of every
    // report and the refusal of both files, so a Missing state or a NamesAReport refusal set
    // earlier would be lost.
    for (ReportOutcome& report : run.summary.reports) {
        report.state = ReportState::NotReached;
        report.recordsWritten = 0;
    }
    run.summary.recordsWritten = 0;
    // RunFailed is the refusal that the expected lines pass over in silence: only the report or
    // the stop that ended the run is told. Tests where the output itself is the cause replace it
    // afterwards.
    run.summary.output.refusal = FileRefusal::RunFailed;
    if (run.summary.notes) run.summary.notes->refusal = FileRefusal::RunFailed;
}

// Leaves the run unchanged, so a test can describe it, alter a field and describe it again.
Outcome Describe(const FinishedRun& run) {
    return DescribeOutcome(run.request, run.summary, run.display);
}

// Pins the wording around the two counts. Exactly 1 takes the singular, "1 post skriven" and "1
// upprepning utelämnad", and 0 takes the plural. The bracket about repeats depends on there being
// several reports, not on the count, so it also appears with 0 repeats.
TEST(DescribeOutcome, FinishedRunCountsPersonsAndRepeats) {
    const struct {
        // The array behind each list lives as long as cases because the rows are brace-initialised
        // in place. A row made in a helper function and returned would be left with a dangling
        // list.
        std::initializer_list<const char*> reports;
        const char* output;
        std::uint32_t written;
        std::uint32_t repeats;
        const char* line;
    } cases[] = {
        // One report: the count and the files, no word of repeats, whatever their count holds.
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
    };
    // Scripts and the Gramps test read the persons written off the line this way.
    const std::regex persons("^vok-convert: ([0-9]+) post");
    for (const auto& [reports, output, written, repeats, line] : cases) {
        FinishedRun run = Finished(reports, output);
        // Replaces the total only; the reports keep their one record each. The number on the line
        // must therefore come from the total: the first case has one report with 1 record and
        // expects 12.
        run.summary.recordsWritten = written;
        run.summary.repeatsLeftOut = repeats;
        const Outcome outcome = Describe(run);
        EXPECT_EQ(outcome.exitStatus, kConverted) << line;
        EXPECT_EQ(Text(outcome.message), line);
        std::smatch match;
        // The match holds iterators into the string it was searched in, so the text needs a named
        // variable that is still there when match[1] is read.
        const std::string message = Text(outcome.message);
        ASSERT_TRUE(std::regex_search(message, match, persons)) << line;
        // The pattern ends at "post", which begins both "post" and "poster", so one group catches
        // the count in either form. It must be plain digits, as a thousands separator would cut
        // the number short.
        EXPECT_EQ(match[1].str(), std::to_string(written)) << line;
    }
}

TEST(DescribeOutcome, MissingUnreadableOrChangedReportIsTheOneNamed) {
    const std::error_code ioError = std::make_error_code(std::errc::io_error);
    // Taken from the function instead of being spelt out, so this test pins where the reason
    // stands on the line and not how it is worded.
    const std::string why = Text(DescribeFileError(ioError));
    const struct {
        std::size_t report;
        ReportState state;
        // For an unreadable report this is only the beginning, up to the open bracket; the
        // comparison below adds the reason and the closing bracket. For the other states it is the
        // whole message.
        const char* line;
    } cases[] = {
        {0, ReportState::Missing, "vok-convert: hittar inte indatafilen a.txt"},
        {1, ReportState::Missing, "vok-convert: hittar inte indatafilen b.txt"},
        {2, ReportState::Unreadable, "vok-convert: kan inte l\xc3\xa4sa indatafilen c.txt ("},
        {1, ReportState::Unreadable, "vok-convert: kan inte l\xc3\xa4sa indatafilen b.txt ("},
        {0, ReportState::Changed,
         "vok-convert: indatafilen a.txt \xc3\xa4ndrades medan den l\xc3\xa4stes"},
        {2, ReportState::Changed,
         "vok-convert: indatafilen c.txt \xc3\xa4ndrades medan den l\xc3\xa4stes"},
    };
    for (const auto& [report, state, line] : cases) {
        FinishedRun run = Finished({"a.txt", "b.txt", "c.txt"}, "ut.txt");
        NothingRead(run);
        // Reports ahead of an unreadable or changed one have been read by then, while a missing
        // one is modelled as found before any reading. With report 2 Unreadable, reports 0 and 1
        // become ReadWhole; with report 1 Missing, report 0 stays NotReached.
        for (std::size_t i = 0; i < report && state != ReportState::Missing; ++i) {
            run.summary.reports[i].state = ReportState::ReadWhole;
        }
        run.summary.reports[report].state = state;
        if (state == ReportState::Unreadable) run.summary.reports[report].reason = ioError;
        const Outcome outcome = Describe(run);
        EXPECT_EQ(outcome.exitStatus, kInputUnusable) << line;
        // An unreadable report is told with the reason, and the files held back need no word.
        EXPECT_EQ(Text(outcome.message),
                  std::string(line) + (state == ReportState::Unreadable ? why + ")" : ""));
    }
}

TEST(DescribeOutcome, EachReportIsShownAsItWasTyped) {
    // The first report typed with its whole path, the second relative to the current folder.
    FinishedRun run = Finished({"a.txt", "b.txt"}, "ut.txt");
    // Replaces the flags Finished set, one for each report in the same order.
    run.display.reportTypedRelative = {false, true};
    NothingRead(run);
    run.summary.reports[0].state = ReportState::Missing;
    // The expected path is joined by the library and not written out, so its separator is the one
    // the platform uses.
    EXPECT_EQ(Text(Describe(run).message),
              "vok-convert: hittar inte indatafilen " + (kFolder / "a.txt").string());
    // Put back so that the second report is the only missing one when the same run is described
    // again.
    run.summary.reports[0].state = ReportState::NotReached;
    run.summary.reports[1].state = ReportState::Missing;
    EXPECT_EQ(Text(Describe(run).message), "vok-convert: hittar inte indatafilen b.txt");
}

// The same refusal is worded by the number of reports: "indatafilen" when there is one, "en av
// indatafilerna" when there are several. The file named is the output, or the notes file when that
// is the one that clashes.
TEST(DescribeOutcome, OutputNamingAReportIsRefusedByTheOutputsName) {
    FinishedRun one = Finished({"in.txt"}, "in.txt");
    NothingRead(one);
    one.summary.output.refusal = FileRefusal::NamesAReport;
    EXPECT_EQ(Describe(one).exitStatus, kOutputUnusable);
    EXPECT_EQ(Text(Describe(one).message),
              "vok-convert: in.txt \xc3\xa4r samma fil som indatafilen");

    FinishedRun two = Finished({"a.txt", "b.txt"}, "b.txt");
    NothingRead(two);
    two.summary.output.refusal = FileRefusal::NamesAReport;
    EXPECT_EQ(Describe(two).exitStatus, kOutputUnusable);
    EXPECT_EQ(Text(Describe(two).message),
              "vok-convert: b.txt \xc3\xa4r samma fil som en av indatafilerna");

    // The export goes with its notes file: not written either, its earlier file kept.
    FinishedRun notes = Finished({"a.txt", "lista.ant"}, "lista.frl");
    NothingRead(notes);
    // The notes file of lista.frl is lista.ant, which is also the second report. The clash is
    // therefore recorded on the notes, and the export only carries PartnerFailed. The line is
    // expected to give the cause first and the export after it.
    notes.summary.notes->refusal = FileRefusal::NamesAReport;
    notes.summary.output.refusal = FileRefusal::PartnerFailed;
    notes.summary.output.earlierFile = true;
    EXPECT_EQ(Describe(notes).exitStatus, kOutputUnusable);
    EXPECT_EQ(Text(Describe(notes).message),
              "vok-convert: lista.ant \xc3\xa4r samma fil som en av indatafilerna; lista.frl "
              "skrevs inte (lista.ant kunde inte skrivas); den tidigare filen \xc3\xa4r "
              "or\xc3\xb6rd");
}

// Each file not written is named with its reason, and with whether its earlier file is kept; a
// stop and a temporary file that stayed are told as well.
TEST(DescribeOutcome, FilesNotWrittenAStopAndALeftoverAreTold) {
    const std::error_code full = std::make_error_code(std::errc::no_space_on_device);
    FinishedRun diskFull = Finished({"in.txt"}, "ut.frl");
    // Here each file failed by itself, so the export is told first and the notes file second. In
    // the partner case below the order is turned round, because the notes file is the cause and
    // the export only follows from it.
    diskFull.summary.output.refusal = diskFull.summary.notes->refusal = FileRefusal::SystemError;
    diskFull.summary.output.error = diskFull.summary.notes->error = full;
    // Set on the export alone, so the words about the earlier file must follow ut.frl and be
    // absent after ut.ant.
    diskFull.summary.output.earlierFile = true;
    FinishedRun partner = Finished({"in.txt"}, "ut.frl");
    partner.summary.notes->refusal = FileRefusal::SystemError;
    partner.summary.notes->error = full;
    partner.summary.output.refusal = FileRefusal::PartnerFailed;
    FinishedRun dangling = Finished({"in.txt"}, "ut.txt");
    NothingRead(dangling);
    dangling.summary.output.refusal = FileRefusal::DanglingLink;
    // Expected on the line just as it stands here, without kFolder in front.
    dangling.summary.output.pointsTo = "borta/ut.txt";
    FinishedRun stopped = Finished({"a.txt", "b.txt"}, "ut.txt");
    NothingRead(stopped);
    // The stop came while the second report was being read, so the first counts as read whole. The
    // output keeps RunFailed from NothingRead and gets no words of its own.
    stopped.summary.reports[0].state = ReportState::ReadWhole;
    stopped.summary.reports[1].state = ReportState::Stopped;
    stopped.summary.stopped = true;
    // Copied once the stopped run is complete, so the two cases differ only in the temporary file.
    FinishedRun leftover = stopped;
    // This file is expected with its whole path, although the output was typed relative and would
    // be shown by its bare name.
    leftover.summary.output.leftBehind = kFolder / "ut.txt.vok-ej-klar.tmp";
    // Written out here, unlike the reason for an unreadable report, so these cases also pin the
    // wording for a full disk.
    const std::string fullWords = "disken \xc3\xa4r full";
    const struct {
        const char* what;
        FinishedRun run;
        int status;
        // Without the "vok-convert: " that the loop puts in front. It is a std::string because
        // several rows are joined from parts.
        std::string line;
    } cases[] = {
        {"both files of the pair, the earlier export kept", diskFull, kOutputUnusable,
         "ut.frl skrevs inte (" + fullWords +
             "); den tidigare filen \xc3\xa4r or\xc3\xb6rd; "
             "ut.ant skrevs inte (" +
             fullWords + ")"},
        {"the export held back for its notes file", partner, kOutputUnusable,
         "ut.ant skrevs inte (" + fullWords + "); ut.frl skrevs inte (ut.ant kunde inte skrivas)"},
        {"a symbolic link into a folder that is not there", dangling, kOutputUnusable,
         "ut.txt skrevs inte (en symbolisk l\xc3\xa4nk till borta/ut.txt, vars mapp inte finns)"},
        {"stopped", stopped, kStopped, "k\xc3\xb6rningen avbr\xc3\xb6ts"},
        {"stopped, a temporary file left", leftover, kStopped,
         "k\xc3\xb6rningen avbr\xc3\xb6ts; den tillf\xc3\xa4lliga filen " +
             (kFolder / "ut.txt.vok-ej-klar.tmp").string() + " kunde inte tas bort"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome outcome = Describe(c.run);
        EXPECT_EQ(outcome.exitStatus, c.status);
        EXPECT_EQ(Text(outcome.message), "vok-convert: " + c.line);
    }
}

// A report that is not empty and gave no person fails the run (4): most likely the wrong version.
// An empty one is only warned of. Without any person the earlier files stay.
TEST(DescribeOutcome, ReportsWithoutPersonsAreNamedAndNotEmptyOnesFail) {
    const std::string none = " inneh\xc3\xb6ll inga poster som Vok k\xc3\xa4nner igen";
    FinishedRun headerOnly = Finished({"in.txt"}, "ut.txt");
    // The report's count and the total are cleared together, since a single report's records are
    // the whole total.
    headerOnly.summary.reports[0].recordsWritten = headerOnly.summary.recordsWritten = 0;
    // Differs from headerOnly only in the empty flag. The text must stay the same while the status
    // goes from kNoPersons to kConverted.
    FinishedRun empty = headerOnly;
    empty.summary.reports[0].empty = true;
    FinishedRun kept = Finished({"a.txt", "b.txt"}, "ut.frl");
    for (ReportOutcome& report : kept.summary.reports) report.recordsWritten = 0;
    kept.summary.recordsWritten = 0;
    // With NoPerson the files were not written, so the line has no "0 poster skrivna" and starts
    // with the reports. Both are named in one phrase, "rapporterna a.txt och b.txt".
    kept.summary.output.refusal = kept.summary.notes->refusal = FileRefusal::NoPerson;
    kept.summary.output.earlierFile = true;
    FinishedRun keptEmpty = Finished({"in.txt"}, "ut.txt");
    keptEmpty.summary.reports[0].recordsWritten = keptEmpty.summary.recordsWritten = 0;
    keptEmpty.summary.reports[0].empty = true;
    // The output is held back here too, yet kConverted is expected: a NoPerson refusal does not
    // fail the run when the only report was empty.
    keptEmpty.summary.output.refusal = FileRefusal::NoPerson;
    keptEmpty.summary.output.earlierFile = true;
    FinishedRun oneOfThree = Finished({"a.txt", "b.txt", "c.txt"}, "ut.txt");
    oneOfThree.summary.reports[1].recordsWritten = 0;
    // Three reports of one record each, less the one that gave none.
    oneOfThree.summary.recordsWritten = 2;
    // The pair to oneOfThree: one report without persons among several, but empty, so the run
    // still counts as converted.
    FinishedRun emptyOfTwo = Finished({"a.txt", "b.txt"}, "ut.txt");
    emptyOfTwo.summary.reports[0].recordsWritten = 0;
    emptyOfTwo.summary.reports[0].empty = true;
    emptyOfTwo.summary.recordsWritten = 1;
    const struct {
        const char* what;
        FinishedRun run;
        int status;
        std::string line;
    } cases[] = {
        {"written without persons", headerOnly, kNoPersons,
         "0 poster skrivna till ut.txt; rapporten in.txt" + none},
        {"an empty report", empty, kConverted,
         "0 poster skrivna till ut.txt; rapporten in.txt" + none},
        {"the earlier files kept", kept, kNoPersons,
         "rapporterna a.txt och b.txt" + none +
             "; ut.frl skrevs inte (ingen person att skriva); den tidigare filen \xc3\xa4r "
             "or\xc3\xb6rd; ut.ant skrevs inte (ingen person att skriva)"},
        {"an empty report, the earlier file kept", keptEmpty, kConverted,
         "rapporten in.txt" + none +
             "; ut.txt skrevs inte (ingen person att skriva); den tidigare filen \xc3\xa4r "
             "or\xc3\xb6rd"},
        {"one of three", oneOfThree, kNoPersons,
         "2 poster skrivna till ut.txt (0 upprepningar utel\xc3\xa4mnade ur 3 rapporter); "
         "rapporten b.txt" +
             none},
        {"an empty one of two", emptyOfTwo, kConverted,
         "1 post skriven till ut.txt (0 upprepningar utel\xc3\xa4mnade ur 2 rapporter); "
         "rapporten a.txt" +
             none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome outcome = Describe(c.run);
        EXPECT_EQ(outcome.exitStatus, c.status);
        EXPECT_EQ(Text(outcome.message), "vok-convert: " + c.line);
    }
}

// What there is to tell of the reports of a run that wrote its files follows on the line, each
// report named among several; the status stays what it was, 0 for a good run. A run that did
// not write its files tells none of it.
TEST(DescribeOutcome, NoticesOfAGoodRunFollowOnTheLine) {
    FinishedRun everything = Finished({"in.txt"}, "ut.txt");
    // Refers into the run's own vector, so nothing may be added to summary.reports while it is in
    // use.
    ReportOutcome& report = everything.summary.reports[0];
    // The notices are expected in the order these fields are set: encoding, replaced characters,
    // invalid bytes, mixed line ends, cut-off entry.
    report.encoding = ReportEncoding::Utf8;
    report.charactersReplaced = 2;
    report.invalidBytes = 1;
    report.mixedLineEnds = true;
    report.entryCutOff = true;
    FinishedRun utf16 = Finished({"in.txt"}, "ut.frl");
    utf16.summary.reports[0].encoding = ReportEncoding::Utf16BigEndian;
    // What became of invalid bytes depends on the encoding. In the UTF-8 report they were read as
    // Windows-1252, here they became "?". The counts 1 and 4 also cover the singular and the
    // plural.
    utf16.summary.reports[0].invalidBytes = 4;
    FinishedRun several = Finished({"a.txt", "b.txt"}, "ut.txt");
    // Notices go report by report, not kind by kind: the cut-off entry of a.txt comes before the
    // encoding of b.txt, although within one report the encoding comes first.
    several.summary.reports[0].entryCutOff = true;
    several.summary.reports[1].encoding = ReportEncoding::Utf8;
    // The cut-off entry of a report without persons goes unsaid: that report is told of already.
    FinishedRun withoutPersons = Finished({"a.txt", "b.txt", "c.txt"}, "ut.txt");
    withoutPersons.summary.reports[1].recordsWritten = 0;
    withoutPersons.summary.reports[1].entryCutOff = true;
    withoutPersons.summary.reports[2].mixedLineEnds = true;
    withoutPersons.summary.recordsWritten = 2;
    // Keeps every notice of the copied run, so a line with nothing but the refusal shows that they
    // were left out.
    FinishedRun notWritten = everything;
    notWritten.summary.output.refusal = FileRefusal::SystemError;
    notWritten.summary.output.error = std::make_error_code(std::errc::no_space_on_device);
    // The literal is split after \xc3\xa5 because a hex escape takes in every hex digit that
    // follows. Joined up, the d and e of "de", or the d and a of "da", would be read as part of
    // the escape.
    const std::string mixed =
        " slutade b\xc3\xa5"
        "de med CR LF och med enbart LF, och b\xc3\xa5"
        "da l\xc3\xa4stes som radslut";
    const struct {
        const char* what;
        FinishedRun run;
        int status;
        std::string line;
    } cases[] = {
        {"every notice of one report", everything, kConverted,
         "1 post skriven till ut.txt; rapporten var sparad som UTF-8; 2 tecken i rapporten finns "
         "inte i Windows-1252 och skrevs som n\xc3\xa4rmaste motsvarighet eller som \"?\"; 1 byte "
         "i rapporten var inget giltigt UTF-8-tecken och l\xc3\xa4stes som Windows-1252; raderna "
         "i rapporten" +
             mixed +
             "; 1 post i slutet av rapporten var ofullst\xc3\xa4ndig och "
             "skrevs inte"},
        {"UTF-16 with bytes that were no character", utf16, kConverted,
         "1 post skriven till ut.frl och ut.ant; rapporten var sparad som UTF-16; 4 byte i "
         "rapporten var inga giltiga UTF-16-tecken och blev \"?\""},
        {"two reports", several, kConverted,
         "2 poster skrivna till ut.txt (0 upprepningar utel\xc3\xa4mnade ur 2 rapporter); 1 post "
         "i slutet av rapporten a.txt var ofullst\xc3\xa4ndig och skrevs inte; rapporten b.txt "
         "var sparad som UTF-8"},
        {"one of three without persons", withoutPersons, kNoPersons,
         "2 poster skrivna till ut.txt (0 upprepningar utel\xc3\xa4mnade ur 3 rapporter); "
         "rapporten b.txt inneh\xc3\xb6ll inga poster som Vok k\xc3\xa4nner igen; raderna i "
         "rapporten c.txt" +
             mixed},
        {"the output not written", notWritten, kOutputUnusable,
         "ut.txt skrevs inte (disken \xc3\xa4r full)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome outcome = Describe(c.run);
        EXPECT_EQ(outcome.exitStatus, c.status);
        EXPECT_EQ(Text(outcome.message), "vok-convert: " + c.line);
    }
}

// The argument is the version the report looks like, and the option to give is named after it. The
// version it is being converted as is the other one: Sdb1 gives "omvandlas som SDB2; ange --sdb1".
TEST(VersionWarning, NamesTheOptionAndTheReportWhenGiven) {
    EXPECT_EQ(Text(VersionWarning(ReportVersion::Sdb1)),
              "vok-convert: varning: rapporten ser ut att komma fr\xc3\xa5n SDB1 men omvandlas "
              "som SDB2; ange --sdb1 i st\xc3\xa4llet");
    // With a name given, it follows "rapporten"; without one, as above, the word stands alone.
    EXPECT_EQ(Text(VersionWarning(ReportVersion::Sdb2, u8"b.txt")),
              "vok-convert: varning: rapporten b.txt ser ut att komma fr\xc3\xa5n SDB2 men "
              "omvandlas som SDB1; ange --sdb2 i st\xc3\xa4llet");
}

}  // namespace
}  // namespace vok::cli
