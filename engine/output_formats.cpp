// The three output formats: the ";" table, the Fornlid "\" export line and its labelled notes line.
#include "output_formats.h"

#include <charconv>
#include <cstring>
#include <iterator>
#include <limits>

#include "capitalise_words.h"
#include "gedcom.h"
#include "report_fields.h"
#include "unroll.h"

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
        VOK_UNROLL(13)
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

// The seventeen columns after the number, each followed by a separator: a field, or none for an
// empty column. Fornlid wants names and places of version 1 reports, which are printed in
// capitals, with capitalised words (made where they are written); version 2 reports, and the
// dates and the source, are written as they are.
struct ExportColumn {
    const std::string DeathRecord::*field = nullptr;
    bool name = false;
};
constexpr ExportColumn kExportColumns[] = {
    {},
    {},
    {&DeathRecord::Fornamn, true},
    {&DeathRecord::Efternamn, true},
    {&DeathRecord::Foddat, false},
    {},
    {&DeathRecord::Fodort, true},
    {},
    {},
    {},
    {&DeathRecord::Doddat, false},
    {},
    {&DeathRecord::Ort, true},
    {&DeathRecord::Adress, true},
    {},
    {},
    {&DeathRecord::Kalla, false},
};

// The notes line after the number: each field with the label in front of it, then "@#".
struct LabelledField {
    std::string_view label;
    const std::string DeathRecord::*field;
};
constexpr LabelledField kNotes[] = {
    {":Personnr: ", &DeathRecord::Personnr},
    {"@#D\xF6"
     "dadress: ",
     &DeathRecord::Adress},
    {" ", &DeathRecord::Postnr},
    {" ", &DeathRecord::Ort},
    {"@#Kyrkobokf\xF6"
     "rd: ",
     &DeathRecord::Kyrkobokf},
    {"@#Mantalsskriven: ", &DeathRecord::Mantalskr},
    {"@#Kommentar: ", &DeathRecord::Kommentar},
};
constexpr std::string_view kNotesEnd = "@#";

// Eighteen columns: number, -, -, first names, surname, birth date, -, birth place, -, -, -,
// death date, -, town, street, -, -, source. As a table row, the line nearly always fits in what
// is left of the block and is put there in one go; else it is written column by column.
void WriteExportLine(LineWriter& writer, ReportVersion version, const DeathRecord& record,
                     std::int32_t number) {
    writer.WriteRecordNumber(number);
    const bool capitals = version == ReportVersion::Sdb1;
    std::size_t size = 1 + std::size(kExportColumns) + 2;  // the separators, CR LF
    for (const ExportColumn& column : kExportColumns) {
        if (column.field != nullptr) size += (record.*column.field).size();
    }
    const bool written = writer.WriteInBlock(size, kShortField, [&](char* to) {
        *to++ = kExportSeparator;
        VOK_UNROLL(17)
        for (const ExportColumn& column : kExportColumns) {
            if (column.field != nullptr) {
                const std::string& field = record.*column.field;
                if (column.name && capitals) {
                    CapitaliseWordsInto(to, field);
                    to += field.size();
                } else {
                    to = PutField(to, field);
                }
            }
            *to++ = kExportSeparator;
        }
        *to++ = '\r';
        *to = '\n';
    });
    if (written) return;
    writer.Write(kExportSeparator);
    for (const ExportColumn& column : kExportColumns) {
        if (column.field != nullptr) {
            const std::string& field = record.*column.field;
            if (column.name && capitals) {
                writer.WriteChanged(field, CapitaliseWordsInto);
            } else {
                writer.WriteField(field);
            }
        }
        writer.Write(kExportSeparator);
    }
    writer.EndLine();
}

void WriteNotesLine(LineWriter& writer, const DeathRecord& record, std::int32_t number) {
    writer.WriteRecordNumber(number);
    std::size_t size = kNotesEnd.size() + 2;  // CR LF
    for (const LabelledField& part : kNotes)
        size += part.label.size() + (record.*part.field).size();
    const bool written = writer.WriteInBlock(size, kShortField, [&record](char* to) {
        VOK_UNROLL(7)
        for (const LabelledField& part : kNotes) {
            std::memcpy(to, part.label.data(), part.label.size());
            to = PutField(to + part.label.size(), record.*part.field);
        }
        std::memcpy(to, kNotesEnd.data(), kNotesEnd.size());
        to += kNotesEnd.size();
        *to++ = '\r';
        *to = '\n';
    });
    if (written) return;
    for (const LabelledField& part : kNotes) {
        writer.Write(part.label);
        writer.WriteField(record.*part.field);
    }
    writer.Write(kNotesEnd);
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
