// The three output formats: the ";" table, the Fornlid "\" export line and its labelled notes line.
#include "output_formats.h"

#include <charconv>
#include <cstring>
#include <iterator>
#include <limits>

#include "capitalise_words.h"
#include "gedcom.h"
#include "report_fields.h"

namespace vok {

namespace {

constexpr std::string_view kExportHeading = "Fornlid - Vok.Exe";
constexpr char kTableSeparator = ';';
constexpr char kExportSeparator = '\\';

// A row nearly always fits in what is left of the block: it is put there in one go, with one
// test of the room for the whole row rather than one for each field and separator.
void WriteTableRow(LineWriter& table, const DeathRecord& record) {
    const auto fields = FieldsOf(record);
    std::size_t size = fields.size() + 2;  // a separator after each field, CR LF
    for (const std::string* field : fields) size += field->size();
    // Room for the last field's 16 bytes too, of which only its own stay.
    const bool written = table.WriteInBlock(size, kShortField, [&fields](char* to) {
    // Unrolled, the fields are at fixed places in the record: no array of them is walked.
#pragma GCC unroll 13
        for (const std::string* field : fields) {
            to = PutField(to, *field);
            *to++ = kTableSeparator;
        }
        *to++ = '\r';
        *to = '\n';
    });
    if (written) return;
    for (const std::string* field : fields) {
        table.Write(*field);
        table.Write(kTableSeparator);
    }
    table.EndLine();
}

// Fornlid wants names and places of version 1 reports, which are printed in capitals, with
// capitalised words; version 2 reports are written as they are. The capitalised text is made
// where it is written.
void WriteExportName(LineWriter& writer, ReportVersion version, const std::string& field) {
    if (version == ReportVersion::Sdb1) {
        writer.WriteChanged(field, CapitaliseWordsInto);
    } else {
        writer.WriteField(field);
    }
    writer.Write(kExportSeparator);
}

void WriteExportColumn(LineWriter& writer, const std::string& text) {
    writer.WriteField(text);
    writer.Write(kExportSeparator);
}

void WriteEmptyColumns(LineWriter& writer, int count) {
    for (int column = 0; column < count; ++column) writer.Write(kExportSeparator);
}

// Eighteen columns: number, -, -, first names, surname, birth date, -, birth place, -, -, -,
// death date, -, town, street, -, -, source.
void WriteExportLine(LineWriter& writer, ReportVersion version, const DeathRecord& record,
                     std::int32_t number) {
    writer.WriteRecordNumber(number);
    writer.Write(kExportSeparator);
    WriteEmptyColumns(writer, 2);
    WriteExportName(writer, version, record.Fornamn);
    WriteExportName(writer, version, record.Efternamn);
    WriteExportColumn(writer, record.Foddat);
    WriteEmptyColumns(writer, 1);
    WriteExportName(writer, version, record.Fodort);
    WriteEmptyColumns(writer, 3);
    WriteExportColumn(writer, record.Doddat);
    WriteEmptyColumns(writer, 1);
    WriteExportName(writer, version, record.Ort);
    WriteExportName(writer, version, record.Adress);
    WriteEmptyColumns(writer, 2);
    WriteExportColumn(writer, record.Kalla);
    writer.EndLine();
}

void WriteNotesLine(LineWriter& writer, const DeathRecord& record, std::int32_t number) {
    writer.WriteRecordNumber(number);
    writer.Write(":Personnr: ");
    writer.WriteField(record.Personnr);
    writer.Write(
        "@#D\xF6"
        "dadress: ");
    writer.WriteField(record.Adress);
    writer.Write(' ');
    writer.WriteField(record.Postnr);
    writer.Write(' ');
    writer.WriteField(record.Ort);
    writer.Write(
        "@#Kyrkobokf\xF6"
        "rd: ");
    writer.WriteField(record.Kyrkobokf);
    writer.Write("@#Mantalsskriven: ");
    writer.WriteField(record.Mantalskr);
    writer.Write("@#Kommentar: ");
    writer.WriteField(record.Kommentar);
    writer.Write("@#");
    writer.EndLine();
}

void WriteHeaderBlock(LineWriter& writer, std::string_view fileName) {
    writer.WriteLine(kExportHeading);
    writer.WriteLine(fileName);
    writer.EndLine();
    writer.EndLine();
}

}  // namespace

void WriteFinishedRecord(const RecordFormat& format, LineWriter& output, LineWriter& notes,
                         GedcomScratch& scratch, GedcomUids uids, const DeathRecord& record,
                         std::int32_t number) {
    switch (format.kind) {
        case OutputKind::Table:
            WriteTableRow(output, record);
            break;
        case OutputKind::Export:
            WriteExportLine(output, format.version, record, number);
            WriteNotesLine(notes, record, number);
            break;
        case OutputKind::Gedcom:
            WriteGedcomRecord(output, record, number, format.version, format.gedcom, scratch, uids);
            break;
    }
}

void WriteHeaders(ConversionJob& job) {
    if (job.kind == OutputKind::Gedcom) {
        WriteGedcomHeader(job.output, job.gedcom);
        return;
    }
    if (job.kind == OutputKind::Export) {
        WriteHeaderBlock(job.output, job.outputHeaderName);
        WriteHeaderBlock(job.notes, job.notesHeaderName);
        return;
    }
    // The header row is a row whose fields hold their own names.
    const DeathRecord names{"Personnr", "Efternamn", "Fornamn",   "Adress",    "Postnr",
                            "Ort",      "Doddat",    "Kyrkobokf", "Mantalskr", "Foddat",
                            "Fodort",   "Kommentar", "Kalla"};
    WriteTableRow(job.output, names);
}

void WriteTrailer(ConversionJob& job) {
    if (job.kind == OutputKind::Gedcom) WriteGedcomTrailer(job.output);
}

bool ConversionJob::Take(DeathRecord& finished, std::int32_t number) {
    return WriteUnlessRepeat(Format(), repeats, keyRoom, output, notes, scratch, Uids(), finished,
                             number, [this](const PersonKey& key) { met.Add(key); });
}

}  // namespace vok
