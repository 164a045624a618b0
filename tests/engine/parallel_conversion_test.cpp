// Reading a report on several threads gives what reading it line by line gives, byte for byte,
// however the chunks fall: at every thread count and chunk size, on every kind of report.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <random>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "conversion_job.h"
#include "convert_text.h"
#include "line_io.h"
#include "run_conversion.h"

namespace vok {
namespace {

using test::Report;

// Through the run's own reading of a report, on the threads given.
test::ConvertedText ConvertInParallelText(const std::string& report, ReportVersion version,
                                          OutputKind kind, unsigned threads, std::size_t chunkSize,
                                          std::size_t linesPerChunk = 0) {
    test::TextRun run;
    run.kind = kind;
    run.reading.threads = threads;
    run.reading.chunkSize = chunkSize;
    run.reading.linesPerChunk = linesPerChunk;
    run.most = 4093;  // small, uneven reads, so that chunks are cut at every kind of place
    const test::TextReport reports[] = {{report, version}};
    return test::ConvertTexts(reports, run);
}

// Entry `number`; every third person has a birth day of their own.
std::string NumberedEntry(ReportVersion version, int number, std::string comment) {
    const std::string personnr = "1901" + std::string(number % 3 ? "0203" : "1114") + "-" +
                                 std::to_string(1000 + number % 9000);
    return test::EntryText(version, test::FullEntry(version, number, personnr, std::move(comment)));
}

// Entries of the version, with page heads now and then, a few entries without their closing
// line, a registration that runs on over many entries, and a comment longer than a chunk.
std::string MixedReport(ReportVersion version, int entries, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::string report;
    for (int entry = 1; entry <= entries; ++entry) {
        std::string comment = "Gift " + std::to_string(entry);
        if (random() % 50 == 0) comment.append(random() % 3000, 'x');
        std::string text = NumberedEntry(version, entry, comment);
        switch (random() % 40) {
            case 0:  // no closing line: the entry runs into the next
                text.resize(text.rfind("\r\n", text.size() - 5) + 2);
                break;
            case 1:  // a page head between two entries
                text +=
                    Report({test::Cp1252("Sveriges Dödbok 1947-2006   Sida 2"), "----------", ""});
                break;
            case 2:  // a registration that no death or birth line ends: it swallows entries
                text = Report({"19010203-1234", "Lund, Eva", "Torget 1",
                               test::Cp1252("123 45 Umeå"), test::Cp1252("Kyrkobokförd i Umeå")});
                break;
            default:
                break;
        }
        report += text;
    }
    return report;
}

std::string WithLineEnds(std::string report, std::string_view ends) {
    std::string changed;
    for (std::size_t at = 0; at < report.size(); ++at) {
        if (report.compare(at, 2, "\r\n") == 0) {
            changed += ends;
            ++at;
        } else {
            changed += report[at];
        }
    }
    return changed;
}

void ExpectSameAsLineByLine(const std::string& report, ReportVersion version, const char* what) {
    for (OutputKind kind : {OutputKind::Table, OutputKind::Export, OutputKind::Gedcom}) {
        const test::ConvertedText expected = test::ConvertText(report, version, kind);
        for (unsigned threads : {2u, 3u, 8u}) {
            for (std::size_t chunkSize : {std::size_t{1}, std::size_t{7}, std::size_t{300},
                                          std::size_t{4096}, std::size_t{512 * 1024}}) {
                const test::ConvertedText converted =
                    ConvertInParallelText(report, version, kind, threads, chunkSize);
                const bool same = converted.whole && converted.output == expected.output &&
                                  converted.notes == expected.notes &&
                                  converted.recordsWritten == expected.recordsWritten;
                EXPECT_TRUE(same) << what << ": kind " << static_cast<int>(kind) << ", " << threads
                                  << " threads, chunks of " << chunkSize;
                if (!same) return;  // one report of the difference is enough
            }
        }
    }
}

TEST(ConvertInParallel, SameAsLineByLineOnMixedReports) {
    for (ReportVersion version : {ReportVersion::Sdb2, ReportVersion::Sdb1}) {
        for (std::uint32_t seed : {1u, 2u, 3u}) {
            const std::string report = MixedReport(version, 300, seed);
            ExpectSameAsLineByLine(report, version, "CR LF");
            ExpectSameAsLineByLine(WithLineEnds(report, "\r"), version, "CR only");
            ExpectSameAsLineByLine(WithLineEnds(report, "\n"), version, "LF only");
        }
    }
}

TEST(ConvertInParallel, SameAsLineByLineWhereNoEntryEverCloses) {
    // The wrong version: nothing the reader sees closes an entry, in any chunk.
    ExpectSameAsLineByLine(MixedReport(ReportVersion::Sdb1, 200, 4), ReportVersion::Sdb2,
                           "SDB1 read as SDB2");
    ExpectSameAsLineByLine(MixedReport(ReportVersion::Sdb2, 200, 5), ReportVersion::Sdb1,
                           "SDB2 read as SDB1");
}

TEST(ConvertInParallel, SameAsLineByLineOnTheEdges) {
    const std::string entry = NumberedEntry(ReportVersion::Sdb2, 1, "Gift");
    const struct {
        const char* what;
        std::string report;
    } cases[] = {
        {"empty", ""},
        {"one entry", entry},
        {"no last line end", entry + entry.substr(0, entry.size() - 4)},
        {"ends in a CR whose LF never comes", entry + "Gift\r"},
        {"a line longer than any chunk", entry + std::string(700 * 1024, 'y') + "\r\n" + entry},
        {"a last line longer than any chunk, without its end",
         entry + entry + std::string(700 * 1024, 'y')},
        {"only line ends", "\r\n\r\n\r\r\n"},
        {"printed from DOS", test::ReadFileBytes(VOK_FIXTURES "/sdb2_dos_pages.txt")},
    };
    for (const auto& c : cases) ExpectSameAsLineByLine(c.report, ReportVersion::Sdb2, c.what);
}

TEST(ConvertInParallel, ChunksCutAfterAFewLinesGiveTheSameBytes) {
    // As a report of tiny entries has them cut: by its lines long before its bytes.
    const std::string report = MixedReport(ReportVersion::Sdb2, 120, 6);
    for (const std::string& ends : {std::string("\r\n"), std::string("\r"), std::string("\n")}) {
        const std::string text = WithLineEnds(report, ends);
        for (OutputKind kind : {OutputKind::Table, OutputKind::Export, OutputKind::Gedcom}) {
            const test::ConvertedText expected = test::ConvertText(text, ReportVersion::Sdb2, kind);
            for (unsigned threads : {2u, 4u}) {
                for (std::size_t lines : {std::size_t{1}, std::size_t{2}, std::size_t{5}}) {
                    for (std::size_t chunkSize : {std::size_t{300}, std::size_t{512 * 1024}}) {
                        const test::ConvertedText converted = ConvertInParallelText(
                            text, ReportVersion::Sdb2, kind, threads, chunkSize, lines);
                        EXPECT_TRUE(converted.whole && converted.output == expected.output &&
                                    converted.notes == expected.notes)
                            << "kind " << static_cast<int>(kind) << ", " << threads << " threads, "
                            << lines << " lines a chunk, chunks of " << chunkSize << ", line ends "
                            << ends.size();
                    }
                }
            }
        }
    }
}

TEST(ConvertInParallel, ARecordThatRunsOnInItsScratchFileGivesTheSameBytes) {
    // Its comment passes what memory holds: the chunks after that are read in order, straight
    // into the outputs.
    std::string comment;
    while (comment.size() < CommentOverflow::kKeptInMemory + 300 * 1024) {
        comment += "Rad " + std::to_string(comment.size()) + "\r\n";
    }
    comment.resize(comment.size() - 2);
    const std::string report = NumberedEntry(ReportVersion::Sdb2, 1, "Gift") +
                               NumberedEntry(ReportVersion::Sdb2, 2, comment) +
                               NumberedEntry(ReportVersion::Sdb2, 3, "Gift");
    for (OutputKind kind : {OutputKind::Table, OutputKind::Gedcom}) {
        const test::ConvertedText expected = test::ConvertText(report, ReportVersion::Sdb2, kind);
        ASSERT_EQ(expected.recordsWritten, 3u);
        for (unsigned threads : {2u, 4u}) {
            const test::ConvertedText converted =
                ConvertInParallelText(report, ReportVersion::Sdb2, kind, threads, 64 * 1024);
            EXPECT_TRUE(converted.whole && converted.output == expected.output)
                << "kind " << static_cast<int>(kind) << ", " << threads << " threads";
        }
    }
}

TEST(ConvertInParallel, RecordNumbersGoOnAcrossChunks) {
    std::string report;
    for (int entry = 1; entry <= 50; ++entry)
        report += NumberedEntry(ReportVersion::Sdb2, entry, "Gift");
    const test::ConvertedText converted =
        ConvertInParallelText(report, ReportVersion::Sdb2, OutputKind::Export, 4, 200);
    EXPECT_EQ(converted.recordsWritten, 50u);
    EXPECT_NE(converted.notes.find("\r\n50:Personnr: "), std::string::npos);
    EXPECT_NE(converted.output.find("\r\n50\\\\\\Karl"), std::string::npos);
}

// A report in memory that asks for the stop once `after` of its bytes have been read (at its
// end: on the read that finds no more).
ReportFeed AskingForTheStop(std::string_view bytes, std::size_t after, std::atomic<bool>& stop) {
    return {ReportVersion::Sdb2, [bytes, after, &stop](OpenedReport& opened) {
                struct Reading {
                    std::size_t offset = 0;
                    bool proper = false;  // past the first look for a CR, which asks nothing
                };
                const auto reading = std::make_shared<Reading>();
                opened.source = [bytes, after, &stop, reading](char* buffer, std::size_t capacity) {
                    if (reading->proper && reading->offset >= after) stop = true;
                    const std::size_t count =
                        std::min({capacity, std::size_t{4093}, bytes.size() - reading->offset});
                    std::copy_n(bytes.data() + reading->offset, count, buffer);
                    reading->offset += count;
                    return count;
                };
                opened.rewind = [reading] {
                    *reading = {0, true};
                    return true;
                };
                return std::error_code();
            }};
}

// A stop asked for while a report is read, or once it has been read but not all its chunks are
// written, ends the reading: the report is told as stopped, the next one is never begun, and
// the outputs are not whole. The report holds more than a block's worth, so that line by line the
// stop is met on the reading thread.
TEST(ConvertReports, AStopWhileOrAfterAReportIsReadEndsTheRun) {
    std::string report;
    for (int entry = 1; report.size() < 3 * LineReader::kBlockSize; ++entry)
        report += NumberedEntry(ReportVersion::Sdb2, entry, "Gift");
    const std::string next = NumberedEntry(ReportVersion::Sdb2, 1, "Never read");
    for (unsigned threads : {1u, 3u}) {
        for (std::size_t after : {report.size() / 2, report.size()}) {
            SCOPED_TRACE(std::to_string(threads) + " threads, stop after " + std::to_string(after) +
                         " bytes");
            std::atomic<bool> stop{false};
            const ReportFeed feeds[] = {AskingForTheStop(report, after, stop),
                                        MemoryReport(next, ReportVersion::Sdb2)};
            std::string output;
            ReportOutcome outcomes[2];
            ConversionJob job(test::AppendTo(output), ByteSink{}, OutputKind::Table,
                              ReportVersion::Sdb2);
            EXPECT_FALSE(ConvertReports(job, feeds, {threads, 300, &stop}, outcomes));
            EXPECT_EQ(outcomes[0].state, ReportState::Stopped);
            EXPECT_EQ(outcomes[1].state, ReportState::NotReached);
            EXPECT_EQ(output.find("Never read"), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace vok
