// The GEDCOM output: a file that today's genealogy programs import, one person per record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "death_record.h"
#include "line_io.h"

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
};

// One INDI record for a finished record, numbered as in the other outputs. Version 1 reports
// print names and places in capitals; those are written with capitalised words.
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
// M/YYYY and YYYYMMDD, as GEDCOM dates.
GedcomDate GedcomDateOf(std::string_view field);

// Appends a report text, trimmed, as UTF-8. The bytes are Windows-1252, except that bytes
// 0x80-0x9F which are letters of the DOS code page 850 are read as those letters where they
// stand in a word. Control characters become spaces, so that a value never breaks its line.
// capitalise: text without lower-case letters gets capitalised words.
// codes is room for the decoded text, reused from call to call.
void AppendGedcomText(std::string& out, std::string_view field, std::u32string& codes,
                      bool capitalise = false);
void AppendGedcomText(std::string& out, std::string_view field, bool capitalise = false);

}  // namespace vok
