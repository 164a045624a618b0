// The three output formats: the table file, the Fornlid export file and its notes file.
#pragma once

#include <string>
#include <string_view>

#include "conversion_job.h"

namespace vok {

// Writes one finished record in the format to output (and, in Export runs, notes) and empties
// it.
void WriteFinishedRecord(const RecordFormat& format, LineWriter& output, LineWriter& notes,
                         NumberedRecord& finished);

// Writes the header row (Table), the two header blocks (Export) or the GEDCOM header with its
// submitter and source records (Gedcom).
void WriteHeaders(ConversionJob& job);

// Writes what follows the last record: the GEDCOM trailer; nothing for the other kinds.
void WriteTrailer(ConversionJob& job);

// From here on the records are written on a thread of their own, alongside the reading, until
// job.records.Finish() is called.
void StartWritingAlongside(ConversionJob& job);

// Writes the gathered record in the job's format and clears it with the entry counters; does
// nothing while Personnr is empty.
void WriteRecord(ConversionJob& job);

}  // namespace vok
