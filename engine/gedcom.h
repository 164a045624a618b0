// The GEDCOM output: a file that today's genealogy programs import, one person per record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "death_record.h"
#include "line_io.h"
#include "name_uuid.h"

namespace vok {

// The byte-order mark and the header, the submitter and the one source record (the disc) that
// every person's citation points to.
void WriteGedcomHeader(LineWriter& writer, GedcomVersion version);

// Room the record writer reuses from record to record. Each thread that writes records owns one
// (on its own stack, not as thread-local storage), so that writing a record seldom allocates.
struct GedcomScratch {
    std::u32string codes;
    std::string given;
    std::string surname;
    std::string value;
    std::string escaped;
    std::string place;
    std::string identity;
};

// One INDI record for a finished record, numbered as in the other outputs. Version 1 reports
// print names and places in capitals; those are written with capitalised words. The person's
// UID is the same in every file written for the same person, see PersonUuid.
void WriteGedcomRecord(LineWriter& writer, const DeathRecord& record, std::int32_t number,
                       ReportVersion report, GedcomVersion version, GedcomScratch& scratch);

// "0 TRLR".
void WriteGedcomTrailer(LineWriter& writer);

// The longest line of a 5.5.1 file, in bytes, its CR LF included.
inline constexpr std::size_t kGedcomLineLimit = 255;

// A field's date as GEDCOM has it. text is empty when the field holds no date GEDCOM can
// express; exact is false when the field says more (or other) than text, so that the field is
// kept beside it.
struct GedcomDate {
    char text[12] = {};  // the longest is "31 DEC 1999"
    std::size_t size = 0;
    bool exact = false;

    std::string_view Text() const { return {text, size}; }
};

// Vok's dates (YYYY-MM-DD, YYYY-MM or YYYY, 00 or ? for an unknown part) and the report's own
// M/YYYY and YYYYMMDD, as GEDCOM dates. A field that holds more than a date (text after it or
// inside it, control characters) gives what can be read of its date, not exact.
GedcomDate GedcomDateOf(std::string_view field);

// How a report text is cased. Version 1 reports print names and places in capitals, which
// GEDCOM writes with capitalised words; abbreviations (USA, DDR, ...) stay capitals, and in a
// name the particles before a surname (von, af, de, ...) are lower case. Text with a lower-case
// letter anywhere is kept as it is.
enum class GedcomCase { AsWritten, Name, Place };

// Appends a report text, trimmed, as UTF-8. The bytes are Windows-1252, except that bytes
// 0x80-0x9F which are letters of the DOS code page 850 are read as those letters where they
// stand in a word. Control characters become spaces, so that a value never breaks its line.
// codes is room for the decoded text, reused from call to call.
void AppendGedcomText(std::string& out, std::string_view field, std::u32string& codes,
                      GedcomCase casing = GedcomCase::AsWritten);
void AppendGedcomText(std::string& out, std::string_view field,
                      GedcomCase casing = GedcomCase::AsWritten);

// A field as a person's identity compares it: read as AppendGedcomText reads it, in lower case,
// with single spaces. room is for the decoded field, reused from call to call.
void AppendIdentityField(std::string& out, std::string_view field, std::string& room,
                         std::u32string& codes);

// The text a person's UID is made from: identity number, surname, first names, birth and death
// dates, one a line, each read as AppendGedcomText reads it, in lower case, with single spaces,
// the dates without the "-00" of an unknown month or day. So the capitals of a version 1
// report, DOS or Windows bytes for the Swedish letters and both ways of writing a year alone
// give the same text.
void AppendPersonIdentity(std::string& out, const DeathRecord& record, std::u32string& codes);

// The person's UUID (version 5) in Vok's own namespace, from AppendPersonIdentity's text.
// room is reused from call to call.
Uuid PersonUuid(const DeathRecord& record, std::string& room, std::u32string& codes);

}  // namespace vok
