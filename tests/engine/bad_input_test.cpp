// Tests that damaged, odd or huge reports give well-formed output in both versions, never a crash.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "convert_text.h"
#include "reader_state.h"
#include "report_fields.h"

namespace vok {
namespace {

const std::string kTableHeader =
    "Personnr;Efternamn;Fornamn;Adress;Postnr;Ort;Doddat;Kyrkobokf;Mantalskr;Foddat;Fodort;"
    "Kommentar;Kalla;\r\n";
const std::string kExportHeader = "Fornlid - Vok.Exe\r\nut.frl\r\n\r\n\r\n";
const std::string kNotesHeader = "Fornlid - Vok.Exe\r\nut.ant\r\n\r\n\r\n";

// One entry of the version, each line ended as given.
std::string Entry(ReportVersion version, std::string_view end = "\r\n") {
    return test::EntryText(version, {.comments = {"Gift"}}, end);
}

std::string ExpectedRow(ReportVersion version, std::string_view kommentar = "Gift") {
    return "19010203-1234;Andersson;Karl Johan;Storgatan 5;123 45;Storby;;;;1901-02-03;;" +
           std::string(kommentar) + (version == ReportVersion::Sdb2 ? ";SDB2;\r\n" : ";SDB1;\r\n");
}

std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t begin = 0;
    for (std::size_t end; (end = text.find("\r\n", begin)) != std::string::npos; begin = end + 2) {
        lines.push_back(text.substr(begin, end - begin));
    }
    EXPECT_EQ(begin, text.size()) << "the last line has no line end";
    return lines;
}

// Every written line is whole: the header, then one line per record ending in its separator.
void ExpectWellFormed(const test::ConvertedText& converted, OutputKind kind) {
    const std::vector<std::string> output = LinesOf(converted.output);
    if (kind == OutputKind::Table) {
        ASSERT_EQ(output.size(), converted.recordsWritten + 1u);
        EXPECT_EQ(output.front() + "\r\n", kTableHeader);
        for (const std::string& row : output) EXPECT_EQ(row.back(), ';');
        return;
    }
    const std::vector<std::string> notes = LinesOf(converted.notes);
    ASSERT_EQ(output.size(), converted.recordsWritten + 4u);
    ASSERT_EQ(notes.size(), converted.recordsWritten + 4u);
    for (std::size_t line = 4; line < output.size(); ++line) {
        EXPECT_EQ(output[line].back(), '\\');
        EXPECT_EQ(notes[line].substr(notes[line].size() - 2), "@#");
        const std::string number = std::to_string(line - 3);
        EXPECT_EQ(output[line].substr(0, number.size() + 1), number + "\\");
        EXPECT_EQ(notes[line].substr(0, number.size() + 1), number + ":");
    }
}

// Noise that a wrong file or a damaged disc could give: every byte value, NUL included, with
// CR and LF at random places.
std::string BinaryNoise(std::size_t size) {
    std::string noise(size, '\0');
    std::uint32_t state = 12345;
    for (char& byte : noise) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<char>(state >> 24);
    }
    return noise;
}

class BadInput : public ::testing::TestWithParam<ReportVersion> {
protected:
    ReportVersion Version() const { return GetParam(); }
    test::ConvertedText Table(const std::string& report) const {
        return test::ConvertText(report, Version(), OutputKind::Table);
    }
    test::ConvertedText Export(const std::string& report) const {
        return test::ConvertText(report, Version(), OutputKind::Export);
    }
};

TEST_P(BadInput, EmptyFileGivesOnlyHeaders) {
    EXPECT_EQ(Table("").output, kTableHeader);
    const test::ConvertedText exported = Export("");
    EXPECT_EQ(exported.output, kExportHeader);
    EXPECT_EQ(exported.notes, kNotesHeader);
}

TEST_P(BadInput, BinaryNoiseWithNulBytesGivesWellFormedOutput) {
    const std::string noise = BinaryNoise(1 << 20);
    ExpectWellFormed(Table(noise), OutputKind::Table);
    ExpectWellFormed(Export(noise), OutputKind::Export);
    // A NUL inside a value is kept as it is, like every other byte.
    const std::string withNul = Entry(Version()).replace(15, 0, std::string("A\0", 2));
    EXPECT_EQ(Table(withNul).output,
              kTableHeader + ExpectedRow(Version()).replace(14, 0, std::string("A\0", 2)));
}

TEST_P(BadInput, FiftyMegabyteLineWithoutLineEnd) {
    const std::string huge(50u << 20, 'x');
    EXPECT_EQ(Table(huge).output, kTableHeader);  // an entry that never closes
    const test::ConvertedText exported = Export(huge);
    EXPECT_EQ(exported.output, kExportHeader);
    EXPECT_EQ(exported.notes, kNotesHeader);
}

TEST_P(BadInput, FiftyMegabyteCommentIsWrittenWhole) {
    const std::string huge(50u << 20, 'x');
    std::string report = Entry(Version());
    report.insert(report.find("Gift"), huge + "\r\n");
    // Compared whole but not printed: a failure would show 50 MB.
    EXPECT_TRUE(Table(report).output == kTableHeader + ExpectedRow(Version(), huge + " Gift"));
}

TEST_P(BadInput, EntryOfFortyThousandLinesIsWrittenOnce) {
    // More counted lines than a 16-bit entry counter holds; the next entry must still be found.
    const std::string entry = Entry(Version());
    const std::size_t comment = entry.find("Gift");
    std::string report = entry.substr(0, comment);
    std::string comments;
    for (int line = 0; line < 40'000; ++line) {
        report += "Rad\r\n";
        comments += "Rad ";
    }
    report += entry.substr(comment) + entry;
    const test::ConvertedText converted = Table(report);
    EXPECT_EQ(converted.recordsWritten, 2u);
    EXPECT_TRUE(converted.output ==
                kTableHeader + ExpectedRow(Version(), comments + "Gift") + ExpectedRow(Version()));
}

TEST_P(BadInput, ReportWithoutAnyCarriageReturnIsReadByItsLineFeeds) {
    // Its CR LF were turned into LF on the way: it converts like its CR LF twin, in both
    // outputs, also without a last line end and with empty lines between the entries.
    const std::string unixEnds = Entry(Version(), "\n");
    const std::string twin = Entry(Version());
    for (const std::string& report :
         {unixEnds + "\n" + unixEnds, unixEnds + unixEnds.substr(0, unixEnds.size() - 1)}) {
        EXPECT_EQ(Table(report).output,
                  kTableHeader + ExpectedRow(Version()) + ExpectedRow(Version()));
        const std::string crlf = twin + (report.size() > 2 * unixEnds.size() ? "\r\n" : "") + twin;
        const test::ConvertedText exported =
            test::ConvertText(report, Version(), OutputKind::Export);
        const test::ConvertedText exportedTwin =
            test::ConvertText(crlf, Version(), OutputKind::Export);
        EXPECT_EQ(exported.output, exportedTwin.output);
        EXPECT_EQ(exported.notes, exportedTwin.notes);
    }
}

TEST_P(BadInput, LoneLineFeedsEndLinesOnlyInStretchesOfThem) {
    // Three lone LFs in a row, no CR between them, are a stretch of LF lines: read as lines,
    // even where a CR follows.
    const std::string unixEnds = Entry(Version(), "\n");
    EXPECT_EQ(Table(unixEnds + "\r").output, kTableHeader + ExpectedRow(Version()));
    // Inside a line of CR LF lines a lone LF stays, and so reaches the value; so do two.
    for (const std::string_view stray : {"Gift\nSkild", "Gift\nSkild\nOmgift"}) {
        std::string report = Entry(Version());
        report.replace(report.find("Gift"), 4, stray);
        EXPECT_EQ(Table(report).output, kTableHeader + ExpectedRow(Version(), stray)) << stray;
    }
}

TEST_P(BadInput, FileWithoutFinalLineEndStillClosesItsLastEntry) {
    const std::string report = Entry(Version()) + Entry(Version());
    // Without the last CR LF, and with only its CR: the source line is whole either way.
    for (std::size_t cut : {2u, 1u}) {
        const test::ConvertedText converted = Table(report.substr(0, report.size() - cut));
        EXPECT_EQ(converted.output, kTableHeader + ExpectedRow(Version()) + ExpectedRow(Version()))
            << "cut " << cut;
    }
}

INSTANTIATE_TEST_SUITE_P(BothVersions, BadInput,
                         ::testing::Values(ReportVersion::Sdb2, ReportVersion::Sdb1),
                         [](const ::testing::TestParamInfo<ReportVersion>& info) {
                             return std::string(info.param == ReportVersion::Sdb2 ? "Sdb2"
                                                                                  : "Sdb1");
                         });

}  // namespace
}  // namespace vok

namespace vok {
namespace {

// Takes the one record written.
struct KeepingSink final : RecordSink {
    DeathRecord kept;
    bool Take(DeathRecord& record, std::int32_t) override {
        kept = std::move(record);
        return true;
    }
};

TEST(CommentOverflow, ACommentItsMarkerTookPastWhatMemoryHoldsComesBackWhole) {
    // As version 1 puts the marker in front of a comment that nearly fills memory, and then
    // more lines come: the first goes after the space, partly in memory, partly in the file.
    for (std::size_t short_ : {std::size_t{0}, std::size_t{2}, std::size_t{40}}) {
        ReaderState state;
        AppendComment(state, std::string(CommentOverflow::kKeptInMemory - short_, 'a'));
        PutDateMarkersInFront(state.record.Kommentar, 1);
        std::string expected = state.record.Kommentar;
        for (std::string_view line : {"bcd", "", "efghijklmnopqrstuvwxyz"}) {
            AppendComment(state, line);
            expected += ' ';
            expected += line;
        }
        EXPECT_FALSE(state.overflow.Empty()) << short_;
        EXPECT_LE(state.record.Kommentar.size(),
                  CommentOverflow::kKeptInMemory + kDateMismatchMarker.size() + 1)
            << short_;
        state.record.Personnr = "19010203-1234";
        KeepingSink sink;
        WriteRecord(state, sink);
        ASSERT_EQ(sink.kept.Kommentar.size(), expected.size()) << short_;
        EXPECT_TRUE(sink.kept.Kommentar == expected) << short_;
    }
}

TEST(CommentOverflow, ACommentPastWhatMemoryHoldsComesBackWhole) {
    ReaderState state;
    state.PendingDateMarkers = 1;
    std::string expected;
    // Lines of every size, one of them larger than what memory holds all by itself.
    const std::size_t sizes[] = {10, CommentOverflow::kKeptInMemory - 20, 3000, 0,
                                 7,  CommentOverflow::kKeptInMemory + 5,  1};
    char letter = 'a';
    for (std::size_t size : sizes) {
        const std::string line(size, letter++);
        AppendComment(state, line);
        expected += ' ' + line;  // after the date marker, every line follows a space
    }
    EXPECT_FALSE(state.overflow.Empty());
    EXPECT_EQ(state.record.Kommentar.size(), CommentOverflow::kKeptInMemory);
    EXPECT_FALSE(state.Empty());

    state.record.Personnr = "19010203-1234";
    KeepingSink sink;
    WriteRecord(state, sink);
    EXPECT_TRUE(state.Empty());
    // The marker goes in front with a space of its own.
    expected = std::string(kDateMismatchMarker) + " " + expected;
    ASSERT_EQ(sink.kept.Kommentar.size(), expected.size());
    EXPECT_TRUE(sink.kept.Kommentar == expected);
}

}  // namespace
}  // namespace vok
