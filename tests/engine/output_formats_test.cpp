// Tests of the table row, the export line and the notes line, byte for byte, and their headers.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "conversion_job.h"
#include "output_formats.h"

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
    record.Ort =
        "Sm\xE5"
        "by";
    record.Doddat = "1980-05-04";
    record.Kyrkobokf =
        "Kyrkobokf\xF6"
        "rd i Sm\xE5"
        "by";
    record.Mantalskr =
        "i Sm\xE5"
        "by";
    record.Foddat = "1901-02-03";
    record.Fodort = "Storby";
    record.Kommentar = "Gift";
    record.Kalla =
        "Skattel\xE4"
        "ngd 1981";
    return record;
}

const std::string kExampleRow =
    "19010203-1234;Andersson;Karl Johan;Storgatan 5;123 45;Sm\xE5"
    "by;1980-05-04;"
    "Kyrkobokf\xF6"
    "rd i Sm\xE5"
    "by;i Sm\xE5"
    "by;1901-02-03;Storby;Gift;Skattel\xE4"
    "ngd 1981;\r\n";
const std::string kExampleExportLine =
    "1\\\\\\Karl Johan\\Andersson\\1901-02-03\\\\Storby\\\\\\\\1980-05-04\\\\Sm\xE5"
    "by\\"
    "Storgatan 5\\\\\\Skattel\xE4"
    "ngd 1981\\\r\n";
const std::string kExampleNotesLine =
    "1:Personnr: 19010203-1234@#D\xF6"
    "dadress: Storgatan 5 123 45 Sm\xE5"
    "by@#"
    "Kyrkobokf\xF6"
    "rd: Kyrkobokf\xF6"
    "rd i Sm\xE5"
    "by@#Mantalsskriven: i Sm\xE5"
    "by@#"
    "Kommentar: Gift@#\r\n";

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

TEST(WriteRecord, OnlyPersonnrFillsBirthDateFromIt) {
    const char* const kTable = "19010203-1234;;;;;;;;;1901-02-03;;;;\r\n";
    const char* const kExport = "7\\\\\\\\\\1901-02-03\\\\\\\\\\\\\\\\\\\\\\\\\\\r\n";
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
    EXPECT_EQ(exported.output, "2\\\\\\A\\B\\" + std::string(14, '\\') + "\r\n");
    EXPECT_EQ(exported.notes,
              "2:Personnr: p;\\@#D\xF6"
              "dadress:   @#Kyrkobokf\xF6"
              "rd: @#"
              "Mantalsskriven: @#Kommentar: x@#y@#\r\n");
}

TEST(WriteRecord, Sdb1CapitalisesNamesAndPlacesInTheExportLineOnly) {
    DeathRecord record;
    record.Personnr = "19120415-0000";
    record.Efternamn = "ANDERSSON";
    record.Fornamn = "ANNA MARIA";
    record.Adress = "STORGATAN 5";
    record.Postnr = "123 45";
    record.Ort = "UME\xC5";
    record.Foddat = "1912-04-15";
    record.Fodort = "UME\xC5 STADSF\xD6RS.";
    record.Kommentar = "\xC4NKA";
    record.Kalla = "SDB1";

    MemoryJob exported(OutputKind::Export, ReportVersion::Sdb1);
    exported.job->record = record;
    exported.job->RecordCounter = 3;
    WriteRecord(*exported.job, *exported.job);
    exported.Flush();
    EXPECT_EQ(exported.output,
              "3\\\\\\Anna Maria\\Andersson\\1912-04-15\\\\Ume\xE5 Stadsf\xF6rs.\\"
              "\\\\\\\\\\Ume\xE5\\Storgatan 5\\\\\\SDB1\\\r\n");
    EXPECT_EQ(exported.notes,
              "3:Personnr: 19120415-0000@#D\xF6"
              "dadress: STORGATAN 5 123 45 "
              "UME\xC5@#Kyrkobokf\xF6"
              "rd: @#Mantalsskriven: @#"
              "Kommentar: \xC4NKA@#\r\n");

    MemoryJob table(OutputKind::Table, ReportVersion::Sdb1);
    table.job->record = record;
    WriteRecord(*table.job, *table.job);
    table.Flush();
    EXPECT_EQ(table.output,
              "19120415-0000;ANDERSSON;ANNA MARIA;STORGATAN 5;123 45;UME\xC5;;;;"
              "1912-04-15;UME\xC5 STADSF\xD6RS.;\xC4NKA;SDB1;\r\n");
}

TEST(WriteRecord, ClearsTheRecordAndEntryCountersButNotTheRecordCounter) {
    MemoryJob memory(OutputKind::Table, ReportVersion::Sdb2);
    ConversionJob& job = *memory.job;
    job.record = ExampleRecord();
    job.PersonnrDate = "1901-02-03";
    job.RecordCounter = 4;
    job.EntryLineIndex = 11;
    job.SourceHeaderIndex = 10;
    job.RegistrationMark = 6;
    WriteRecord(job, job);
    EXPECT_EQ(job.record.Personnr, "");
    EXPECT_EQ(job.record.Kalla, "");
    EXPECT_EQ(job.record.Foddat, "");
    EXPECT_EQ(job.PersonnrDate, "");
    EXPECT_EQ(job.EntryLineIndex, 0);
    EXPECT_EQ(job.SourceHeaderIndex, 0);
    EXPECT_EQ(job.RegistrationMark, 0);
    EXPECT_EQ(job.RecordCounter, 4);
    EXPECT_EQ(job.recordsWritten, 1u);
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
    memory.job->outputHeaderName =
        "C:\\Data\\f\xF6"
        "delse.frl";
    memory.job->notesHeaderName =
        "C:\\Data\\f\xF6"
        "delse.ant";
    WriteHeaders(*memory.job);
    memory.Flush();
    EXPECT_EQ(memory.output,
              "Fornlid - Vok.Exe\r\nC:\\Data\\f\xF6"
              "delse.frl\r\n\r\n\r\n");
    EXPECT_EQ(memory.notes,
              "Fornlid - Vok.Exe\r\nC:\\Data\\f\xF6"
              "delse.ant\r\n\r\n\r\n");
}

}  // namespace
}  // namespace vok
