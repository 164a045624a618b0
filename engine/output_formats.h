// The three output formats: the table file, the Fornlid export file and its notes file.
#pragma once

#include <string>
#include <string_view>

#include "conversion_job.h"

namespace vok {

// Writes one finished record, numbered, in the format to output (and, in Export runs, notes).
// WriteRecord empties it afterwards, once, whether it was written or not.
void WriteFinishedRecord(const RecordFormat& format, LineWriter& output, LineWriter& notes,
                         GedcomScratch& scratch, GedcomUids uids, const DeathRecord& record,
                         std::int32_t number);

// How every sink of a run takes a finished record: a person met in an earlier report is left out
// (false); any other is written in the format and, when the persons are noted for the reports
// after, its key goes to note.
template <typename Note>
bool WriteUnlessRepeat(const RecordFormat& format, const RepeatCheck& repeats, PersonKeyRoom& room,
                       LineWriter& output, LineWriter& notes, GedcomScratch& scratch,
                       GedcomUids uids, DeathRecord& record, std::int32_t number, Note note) {
    // Most runs read one report: no person's key is made at all.
    if (repeats.Active()) {
        PersonKey key;
        if (LeaveOutRepeat(repeats, record, room, key)) return false;
        if (repeats.noteMet) note(key);
    }
    WriteFinishedRecord(format, output, notes, scratch, uids, record, number);
    return true;
}

// Writes the header row (Table), the two header blocks (Export) or the GEDCOM header with its
// submitter and source records (Gedcom).
void WriteHeaders(ConversionJob& job);

// Writes what follows the last record: the GEDCOM trailer; nothing for the other kinds.
void WriteTrailer(ConversionJob& job);

}  // namespace vok
