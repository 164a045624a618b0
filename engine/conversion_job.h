// The state of one conversion run: files, counters and the record being gathered.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include "cache_line.h"
#include "death_record.h"
#include "line_io.h"
#include "record_queue.h"

namespace vok {

struct ConversionJob {
    ConversionJob(ByteSource input, ByteSink output, ByteSink notes, OutputKind outputKind,
                  ReportVersion reportVersion)
        : input(std::move(input)), output(std::move(output)), notes(std::move(notes)),
          kind(outputKind), version(reportVersion) {}

    // While the record queue runs, its thread writes to the two line writers and the reader's
    // thread to the rest; each side has cache lines of its own.
    LineReader input;

    alignas(kCacheLineSize) LineWriter output;
    LineWriter notes;  // written in Export runs only
    OutputKind kind;
    ReportVersion version;
    GedcomVersion gedcom = GedcomVersion::V551;
    std::string outputHeaderName;  // the resolved names, in Windows-1252, for the header blocks
    std::string notesHeaderName;

    alignas(kCacheLineSize) std::int32_t RecordCounter = 0;
    DeathRecord record;
    std::string PersonnrDate;
    std::int16_t EntryLineIndex = 0;
    std::int16_t SourceHeaderIndex = 0;
    std::int16_t RegistrationMark = 0;
    // Date markers that belong in front of Kommentar: counted, and put there when the record is
    // written, so that a birth line costs the same however long the comments have grown.
    std::int32_t PendingDateMarkers = 0;
    // How much of Kyrkobokf is known to hold no census word, so that no text is searched twice.
    std::size_t CensusSearchedTo = 0;
    std::uint32_t recordsWritten = 0;  // for the summary only

    RecordQueue records;  // last: its thread writes to output and notes until it stops
};

// Counters stop at their largest value instead of wrapping: an addition that would overflow
// is skipped.
template <typename Counter>
void AddOne(Counter& counter) {
    if (counter < std::numeric_limits<Counter>::max()) ++counter;
}

}  // namespace vok
