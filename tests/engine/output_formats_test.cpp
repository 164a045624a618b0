// Tests of the table row, the export line and the notes line, byte for byte, and their headers.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "conversion_job.h"
#include "cp1252.h"
#include "export_line.h"
#include "output_formats.h"
#include "report_entries.h"
#include "sdb1_reader.h"
#include "sdb2_reader.h"

namespace vok {
namespace {

// A job that writes into two strings.
struct MemoryJob {
    std::string output;
    std::string notes;
    std::unique_ptr<ConversionJob> job;

    MemoryJob(OutputKind kind, ReportVersion version) {
        auto sinkTo = [](std::string& bytes) -> ByteSink {
            return [&bytes](std::string_view written) {
                bytes.append(written);
                return true;
            };
        };
        job = std::make_unique<ConversionJob>(sinkTo(output), sinkTo(notes), kind, version);
    }
    void Flush() {
        job->output.Flush();
        job->notes.Flush();
    }
};

DeathRecord ExampleRecord() {
    DeathRecord record;
    record.Personnr = "19010203-1234";
    record.Efternamn = "Andersson";
    record.Fornamn = "Karl Johan";
    record.Adress = "Storgatan 5";
    record.Postnr = "123 45";
    record.Ort = test::Cp1252("Småby");
    record.Doddat = "1980-05-04";
    record.Kyrkobokf = test::Cp1252("Kyrkobokförd i Småby");
    record.Mantalskr = test::Cp1252("i Småby");
    record.Foddat = "1901-02-03";
    record.Fodort = "Storby";
    record.Kommentar = "Gift";
    record.Kalla = test::Cp1252("Skattelängd 1981");
    return record;
}

const std::string kExampleRow = test::Cp1252(
    "19010203-1234;Andersson;Karl Johan;Storgatan 5;123 45;Småby;1980-05-04;"
    "Kyrkobokförd i Småby;i Småby;1901-02-03;Storby;Gift;Skattelängd 1981;\r\n");
const std::string kExampleExportLine =
    test::ExportLine({.number = "1",
                      .Fornamn = "Karl Johan",
                      .Efternamn = "Andersson",
                      .Foddat = "1901-02-03",
                      .Fodort = "Storby",
                      .Doddat = "1980-05-04",
                      .Ort = test::Cp1252("Småby"),
                      .Adress = "Storgatan 5",
                      .Kalla = test::Cp1252("Skattelängd 1981")});
const std::string kExampleNotesLine = test::Cp1252(
    "1:Personnr: 19010203-1234@#Dödadress: Storgatan 5 123 45 Småby@#"
    "Kyrkobokförd: Kyrkobokförd i Småby@#Mantalsskriven: i Småby@#"
    "Kommentar: Gift@#\r\n");

TEST(WriteRecord, ExampleRecordAsTableRow) {
    MemoryJob memory(OutputKind::Table, ReportVersion::Sdb2);
    memory.job->record = ExampleRecord();
    memory.job->RecordCounter = 1;
    WriteRecord(*memory.job, *memory.job);
    memory.Flush();
    EXPECT_EQ(memory.output, kExampleRow);
    EXPECT_EQ(memory.notes, "");
}

// A row is put into the writer's block in one go, its short fields in 16-byte moves, and piece
// by piece where it does not fit with room to spare. Rows of fields of every length up to past
// the short ones, some held in strings grown large and emptied, are written until the output
// has crossed many block ends, every row ending at a different place: the output must be the
// fields joined.
TEST(WriteRecord, TableRowsOfEveryFieldLengthAcrossBlockEnds) {
    MemoryJob memory(OutputKind::Table, ReportVersion::Sdb2);
    std::string expected;
    DeathRecord& record = memory.job->record;
    std::size_t row = 0;
    while (expected.size() < 3 * LineWriter::kBlockSize + 1000) {
        for (std::string* field : FieldsOf(record)) {
            field->clear();
            if (row % 7 == 0) field->reserve(100);  // a string on the heap, longer than its text
        }
        std::size_t column = 0;
        for (std::string* field : FieldsOf(record)) {
            // An identity number, which a written record has, of at least one byte.
            const std::size_t length = (row * 5 + column * 3) % 40 + (column == 0 ? 1 : 0);
            for (std::size_t i = 0; i < length; ++i) {
                *field += static_cast<char>('a' + (row + column + i) % 26);
            }
            expected += *field;
            expected += ';';
            ++column;
        }
        expected += "\r\n";
        WriteRecord(*memory.job, *memory.job);
        ++row;
    }
    memory.Flush();
    EXPECT_EQ(memory.output, expected);
}

TEST(WriteRecord, ExampleRecordAsExportAndNotesLines) {
    for (ReportVersion version : {ReportVersion::Sdb2, ReportVersion::Sdb1}) {
        // Mixed-case names come out the same either way: capitalising leaves them as they are.
        MemoryJob memory(OutputKind::Export, version);
        memory.job->record = ExampleRecord();
        memory.job->RecordCounter = 1;
        WriteRecord(*memory.job, *memory.job);
        memory.Flush();
        EXPECT_EQ(memory.output, kExampleExportLine);
        EXPECT_EQ(memory.notes, kExampleNotesLine);
    }
}

// The export and notes lines are put into the writers' blocks in one go, as rows are, and piece
// by piece where they do not fit. Lines of fields of every length up to past the short ones,
// written until both outputs have crossed many block ends, must read as their columns and labels
// joined; the names capitalised as words, which version 1 capitalising leaves as they are.
TEST(WriteRecord, ExportAndNotesLinesOfEveryFieldLengthAcrossBlockEnds) {
    for (ReportVersion version : {ReportVersion::Sdb2, ReportVersion::Sdb1}) {
        MemoryJob memory(OutputKind::Export, version);
        std::string expectedOutput;
        std::string expectedNotes;
        DeathRecord& record = memory.job->record;
        std::int32_t number = 0;
        while (expectedNotes.size() < 3 * LineWriter::kBlockSize + 1000) {
            std::size_t column = 0;
            for (std::string* field : FieldsOf(record)) {
                field->clear();
                if (number % 7 == 0) field->reserve(100);  // on the heap, longer than its text
                const auto row = static_cast<std::size_t>(number);
                const std::size_t length = (row * 5 + column * 3) % 40 + (column == 0 ? 1 : 0);
                for (std::size_t i = 0; i < length; ++i) {
                    *field += static_cast<char>((i == 0 ? 'A' : 'a') + (row + i) % 26);
                }
                ++column;
            }
            memory.job->RecordCounter = ++number;
            const std::string n = std::to_string(number);
            expectedOutput += test::ExportLine({.number = n,
                                                .Fornamn = record.Fornamn,
                                                .Efternamn = record.Efternamn,
                                                .Foddat = record.Foddat,
                                                .Fodort = record.Fodort,
                                                .Doddat = record.Doddat,
                                                .Ort = record.Ort,
                                                .Adress = record.Adress,
                                                .Kalla = record.Kalla});
            expectedNotes += n + ":Personnr: " + record.Personnr +
                             "@#D\xF6"
                             "dadress: " +
                             record.Adress + " " + record.Postnr + " " + record.Ort +
                             "@#Kyrkobokf\xF6"
                             "rd: " +
                             record.Kyrkobokf + "@#Mantalsskriven: " + record.Mantalskr +
                             "@#Kommentar: " + record.Kommentar + "@#\r\n";
            WriteRecord(*memory.job, *memory.job);
        }
        memory.Flush();
        EXPECT_EQ(memory.output, expectedOutput);
        EXPECT_EQ(memory.notes, expectedNotes);
    }
}

TEST(WriteRecord, OnlyPersonnrFillsBirthDateFromIt) {
    const char* const kTable = "19010203-1234;;;;;;;;;1901-02-03;;;;\r\n";
    const std::string kExport = test::ExportLine({.number = "7", .Foddat = "1901-02-03"});
    const char* const kNotes =
        "7:Personnr: 19010203-1234@#D\xF6"
        "dadress:   @#Kyrkobokf\xF6"
        "rd: @#"
        "Mantalsskriven: @#Kommentar: @#\r\n";
    for (OutputKind kind : {OutputKind::Table, OutputKind::Export}) {
        MemoryJob memory(kind, ReportVersion::Sdb2);
        memory.job->record.Personnr = "19010203-1234";
        memory.job->PersonnrDate = "1901-02-03";
        memory.job->RecordCounter = 7;
        WriteRecord(*memory.job, *memory.job);
        memory.Flush();
        if (kind == OutputKind::Table) {
            EXPECT_EQ(memory.output, kTable);
        } else {
            EXPECT_EQ(memory.output, kExport);
            EXPECT_EQ(memory.notes, kNotes);
        }
    }
}

TEST(WriteRecord, SeparatorsInsideValuesAreWrittenUnchanged) {
    MemoryJob table(OutputKind::Table, ReportVersion::Sdb2);
    table.job->record.Personnr = "1;2\\3";
    table.job->record.Kalla = "a;b";
    WriteRecord(*table.job, *table.job);
    table.Flush();
    EXPECT_EQ(table.output, "1;2\\3;;;;;;;;;;;;a;b;\r\n");

    MemoryJob exported(OutputKind::Export, ReportVersion::Sdb2);
    exported.job->record.Personnr = "p;\\";
    exported.job->record.Fornamn = "A\\B";
    exported.job->record.Kommentar = "x@#y";
    exported.job->RecordCounter = 2;
    WriteRecord(*exported.job, *exported.job);
    exported.Flush();
    // "A\B" closes column 4; the fourteen empty columns 5 to 18 follow.
    EXPECT_EQ(exported.output, test::ExportLine({.number = "2", .Fornamn = "A\\B"}));
    EXPECT_EQ(exported.notes, test::Cp1252("2:Personnr: p;\\@#Dödadress:   @#Kyrkobokförd: @#"
                                           "Mantalsskriven: @#Kommentar: x@#y@#\r\n"));
}

TEST(WriteRecord, Sdb1CapitalisesNamesAndPlacesInTheExportLineOnly) {
    DeathRecord record;
    record.Personnr = "19120415-0000";
    record.Efternamn = "ANDERSSON";
    record.Fornamn = "ANNA MARIA";
    record.Adress = "STORGATAN 5";
    record.Postnr = "123 45";
    record.Ort = test::Cp1252("UMEÅ");
    record.Foddat = "1912-04-15";
    record.Fodort = test::Cp1252("UMEÅ STADSFÖRS.");
    record.Kommentar = test::Cp1252("ÄNKA");
    record.Kalla = "SDB1";

    MemoryJob exported(OutputKind::Export, ReportVersion::Sdb1);
    exported.job->record = record;
    exported.job->RecordCounter = 3;
    WriteRecord(*exported.job, *exported.job);
    exported.Flush();
    EXPECT_EQ(exported.output, test::ExportLine({.number = "3",
                                                 .Fornamn = "Anna Maria",
                                                 .Efternamn = "Andersson",
                                                 .Foddat = "1912-04-15",
                                                 .Fodort = test::Cp1252("Umeå Stadsförs."),
                                                 .Ort = test::Cp1252("Umeå"),
                                                 .Adress = "Storgatan 5",
                                                 .Kalla = "SDB1"}));
    EXPECT_EQ(exported.notes,
              test::Cp1252("3:Personnr: 19120415-0000@#Dödadress: STORGATAN 5 123 45 "
                           "UMEÅ@#Kyrkobokförd: @#Mantalsskriven: @#"
                           "Kommentar: ÄNKA@#\r\n"));

    MemoryJob table(OutputKind::Table, ReportVersion::Sdb1);
    table.job->record = record;
    WriteRecord(*table.job, *table.job);
    table.Flush();
    EXPECT_EQ(table.output,
              test::Cp1252("19120415-0000;ANDERSSON;ANNA MARIA;STORGATAN 5;123 45;UMEÅ;;;;"
                           "1912-04-15;UMEÅ STADSFÖRS.;ÄNKA;SDB1;\r\n"));
}

// After a record is written the job is as at the start but for the record counter and the run's
// counts: it holds nothing (whatever it held, every field and entry counter), and the next entry
// it reads comes out as from a fresh job.
TEST(WriteRecord, LeavesTheJobAsAtTheStartButForTheCounters) {
    for (ReportVersion version : {ReportVersion::Sdb2, ReportVersion::Sdb1}) {
        MemoryJob used(OutputKind::Table, version);
        ConversionJob& job = *used.job;
        job.record = ExampleRecord();
        job.PersonnrDate = "1901-02-03";
        job.RecordCounter = 4;
        job.EntryLineIndex = 11;
        job.SourceHeaderIndex = 10;
        job.RegistrationMark = 6;
        job.PendingDateMarkers = 2;
        job.CensusSearchedTo = 7;
        WriteRecord(job, job);
        EXPECT_TRUE(job.Empty());
        EXPECT_EQ(job.RecordCounter, 4);
        EXPECT_EQ(job.recordsWritten, 1u);

        MemoryJob fresh(OutputKind::Table, version);
        const test::Entry next =
            test::FullEntry(version, 1, "19020304-5678", test::Cp1252("Gift 1/2 1930"));
        for (const std::string& line : test::EntryLines(version, next)) {
            for (MemoryJob* reading : {&used, &fresh}) {
                if (version == ReportVersion::Sdb2) {
                    ReadSdb2Line(*reading->job, line, *reading->job);
                } else {
                    ReadSdb1Line(*reading->job, line, *reading->job);
                }
            }
        }
        for (MemoryJob* reading : {&used, &fresh}) {
            WriteRecord(*reading->job, *reading->job);
            reading->Flush();
        }
        ASSERT_EQ(fresh.job->recordsWritten, 1u);
        const std::size_t firstRow = used.output.find("\r\n") + 2;  // the record written before
        EXPECT_EQ(used.output.substr(firstRow), fresh.output);
        EXPECT_EQ(job.RecordCounter, 5);
    }
}

TEST(WriteRecord, WithoutPersonnrDoesNothingAtAll) {
    for (OutputKind kind : {OutputKind::Table, OutputKind::Export}) {
        MemoryJob memory(kind, ReportVersion::Sdb1);
        ConversionJob& job = *memory.job;
        job.record.Efternamn = "Andersson";
        job.record.Kalla = "SDB1";
        job.PersonnrDate = "1901-02-03";
        job.EntryLineIndex = 5;
        WriteRecord(job, job);
        memory.Flush();
        EXPECT_EQ(memory.output, "");
        EXPECT_EQ(memory.notes, "");
        EXPECT_EQ(job.record.Efternamn, "Andersson");
        EXPECT_EQ(job.record.Foddat, "");
        EXPECT_EQ(job.PersonnrDate, "1901-02-03");
        EXPECT_EQ(job.EntryLineIndex, 5);
        EXPECT_EQ(job.recordsWritten, 0u);
    }
}

TEST(WriteHeaders, TableHeaderRowIsNotCountedAsARecord) {
    MemoryJob memory(OutputKind::Table, ReportVersion::Sdb2);
    WriteHeaders(*memory.job);
    memory.Flush();
    EXPECT_EQ(memory.output,
              "Personnr;Efternamn;Fornamn;Adress;Postnr;Ort;Doddat;Kyrkobokf;"
              "Mantalskr;Foddat;Fodort;Kommentar;Kalla;\r\n");
    EXPECT_EQ(memory.job->record.Personnr, "");
    EXPECT_EQ(memory.job->RecordCounter, 0);
    EXPECT_EQ(memory.job->recordsWritten, 0u);
}

TEST(WriteHeaders, ExportHeaderBlocksCarryTheirOwnNames) {
    MemoryJob memory(OutputKind::Export, ReportVersion::Sdb1);
    memory.job->outputHeaderName = test::Cp1252("C:\\Data\\födelse.frl");
    memory.job->notesHeaderName = test::Cp1252("C:\\Data\\födelse.ant");
    WriteHeaders(*memory.job);
    memory.Flush();
    EXPECT_EQ(memory.output,
              test::Cp1252("Fornlid - Vok.Exe\r\nC:\\Data\\födelse.frl\r\n\r\n\r\n"));
    EXPECT_EQ(memory.notes, test::Cp1252("Fornlid - Vok.Exe\r\nC:\\Data\\födelse.ant\r\n\r\n\r\n"));
}

}  // namespace
}  // namespace vok
