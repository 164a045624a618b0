// Tests of the record queue: records written on its thread come out as when written one by one.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <new>
#include <string_view>
#include <string>
#include <vector>

#include "conversion_job.h"
#include "convert_text.h"
#include "output_formats.h"
#include "record_queue.h"
#include "run_conversion.h"
#include "sdb1_reader.h"
#include "sdb2_reader.h"

namespace vok {
namespace {

// A record whose every field tells its number; some carry values far longer than a field keeps
// room for, and one carries more than a whole batch's worth of text.
DeathRecord NumberedExample(int number) {
    DeathRecord record;
    std::size_t index = 0;
    for (std::string* field : FieldsOf(record)) {
        *field = std::to_string(number) + "." + std::to_string(index++);
    }
    if (number % 97 == 0) record.Kommentar.append(300, 'k');
    if (number == 2500) record.Kalla.append(700 * 1024, 'q');
    return record;
}

std::string Flattened(const DeathRecord& record, std::int32_t number) {
    std::string text = std::to_string(number) + ":";
    for (const std::string* field : FieldsOf(record)) text += *field + ";";
    return text;
}

TEST(RecordQueue, WritesEveryRecordInOrderAcrossManyBatches) {
    constexpr int kRecords = 5000;  // several batches, and one cut short by a long record
    std::vector<std::string> written;
    RecordQueue queue;
    queue.Start([&written](NumberedRecord& finished) {
        written.push_back(Flattened(finished.record, finished.number));
        for (std::string* field : FieldsOf(finished.record)) field->clear();
    });
    ASSERT_TRUE(queue.Running());

    std::vector<std::string> expected;
    DeathRecord record;
    for (int number = 1; number <= kRecords; ++number) {
        record = NumberedExample(number);
        expected.push_back(Flattened(record, number));
        queue.Add(record, number);
        for (const std::string* field : FieldsOf(record)) {
            ASSERT_TRUE(field->empty()) << "record " << number << " was not left empty";
        }
    }
    queue.Finish();
    EXPECT_FALSE(queue.Running());
    EXPECT_EQ(written, expected);
}

// Runs the reader with every record written as it finishes, on the reader's thread.
std::string ConvertedOneByOne(std::string_view report, ReportVersion version, OutputKind kind) {
    std::string output;
    std::string notes;
    {
        ConversionJob job(test::MemorySource(report), test::AppendTo(output),
                          test::AppendTo(notes), kind, version);
        job.outputHeaderName = "ut.frl";
        job.notesHeaderName = "ut.ant";
        WriteHeaders(job);
        if (version == ReportVersion::Sdb2) {
            ReadSdb2Report(job.input, job, job);
        } else {
            ReadSdb1Report(job.input, job, job);
        }
        job.output.Flush();
        job.notes.Flush();
    }
    return output + notes;
}

// A report of many entries in the layout of the version, some with long comments and one with a
// comment longer than a whole batch's worth of text.
std::string ManyEntries(ReportVersion version) {
    std::string report;
    for (int entry = 1; entry <= 3000; ++entry) {
        const std::string day = std::to_string(entry % 28 + 1);
        const std::string personnr =
            "1901" + std::string(entry % 2 ? "0203" : "1114") + "-" + std::to_string(1000 + entry);
        std::string comment = "Gift " + day + "/3 19" + std::to_string(entry % 90 + 10);
        if (entry % 101 == 0) comment.append(400, 'x');
        if (entry == 1500) comment.append(600 * 1024, 'y');
        if (version == ReportVersion::Sdb2) {
            report += test::Report({personnr, "Andersson, Karl " + day, "Storgatan " + day,
                                    "123 45 Sm\xE5" "by",
                                    "Kyrkobokf\xF6" "rd i Sm\xE5" "by, mantalsskriven i Storby",
                                    "D\xF6" "d " + day + "/5 1980",
                                    "F\xF6" "dd 3/2 1901 i Storby", comment, "K\xE4" "llor:",
                                    "Skattel\xE4" "ngd 1981", ""});
        } else {
            report += test::Report({personnr, "Andersson, Karl " + day, "STORGATAN " + day,
                                    "123 45 SM\xC5" "BY", "D\xF6" "d " + day + "/5 1980",
                                    "F\xF6" "dd 3/2 1901 i Storby (" + day + ")",
                                    "Mantalsskriven Storby", "Kyrkobokf. Sm\xE5" "by f\xF6" "rs.",
                                    comment, "K\xE4" "lla: SDB1", ""});
        }
    }
    return report;
}

TEST(RecordQueue, ConvertingWritesWhatWritingOneByOneWrites) {
    for (ReportVersion version : {ReportVersion::Sdb2, ReportVersion::Sdb1}) {
        const std::string report = ManyEntries(version);
        for (OutputKind kind : {OutputKind::Table, OutputKind::Export}) {
            const test::ConvertedText converted = test::ConvertText(report, version, kind);
            EXPECT_EQ(converted.output + converted.notes, ConvertedOneByOne(report, version, kind))
                << "version " << static_cast<int>(version) << ", kind " << static_cast<int>(kind);
            EXPECT_EQ(converted.recordsWritten, 3000u);
        }
    }
}

TEST(RecordQueue, AWriterThatThrowsLosesTheRestAndSaysSo) {
    std::vector<std::int32_t> written;
    RecordQueue queue;
    queue.Start([&written](NumberedRecord& finished) {
        if (finished.number == 1500) throw std::bad_alloc();
        written.push_back(finished.number);
    });
    DeathRecord record;
    for (int number = 1; number <= 3000; ++number) {
        record = NumberedExample(number);
        queue.Add(record, number);
    }
    queue.Finish();  // no std::terminate: the thread caught it
    EXPECT_TRUE(queue.Failed());
    ASSERT_EQ(written.size(), 1499u);
    EXPECT_EQ(written.back(), 1499);
}

TEST(CutBackToLastLineEnd, KeepsWholeLinesOnly) {
    const std::string piece(64 * 1024, 'x');  // the size the file is read back in
    const struct {
        const char* what;
        std::string file;
        std::string kept;
    } cases[] = {
        {"empty", "", ""},
        {"no line end at all", "Personnr;Efter", ""},
        {"a line cut short", "rad ett\r\nrad tv", "rad ett\r\n"},
        {"cut between CR and LF", "rad ett\r\nrad tv\u00e5\r", "rad ett\r\n"},
        {"already whole", "rad ett\r\n", "rad ett\r\n"},
        {"a lone LF ends no line", "a\nb\r\nc\nd", "a\nb\r\n"},
        {"CR LF across two pieces read", "a\r\n" + piece.substr(3) + "\r\n" + piece + "y",
         "a\r\n" + piece.substr(3) + "\r\n"},
        {"the last line end far back", "a\r\n" + piece + piece + piece, "a\r\n"},
    };
    const auto name = std::filesystem::temp_directory_path() / "vok-cut-back-test.txt";
    for (const auto& c : cases) {
        std::ofstream(name, std::ios::binary | std::ios::trunc) << c.file;
        EXPECT_TRUE(CutBackToLastLineEnd(name)) << c.what;
        EXPECT_TRUE(test::ReadFileBytes(name) == c.kept) << c.what;
    }
    std::filesystem::remove(name);
    EXPECT_FALSE(CutBackToLastLineEnd(name));  // no such file
}

TEST(RecordQueue, ASinkThatThrowsIsAFailedWrite) {
    const std::string report = ManyEntries(ReportVersion::Sdb1);
    int calls = 0;
    ByteSink throwing = [&calls](std::string_view) -> bool {
        if (++calls == 3) throw std::bad_alloc();
        return true;
    };
    ConversionJob job(test::MemorySource(report), std::move(throwing), {}, OutputKind::Table,
                      ReportVersion::Sdb1);
    ConvertReport(job);
    EXPECT_FALSE(job.output.Flush());
    EXPECT_EQ(calls, 3);  // nothing is written after the failed block
}

}  // namespace
}  // namespace vok
