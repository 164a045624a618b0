// What a report reader keeps from line to line: the record being gathered and its counters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "death_record.h"

namespace vok {

struct ReaderState {
    std::int32_t RecordCounter = 0;  // identity-number lines read; numbers the records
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

    // True where a record has just been written, and at the start: nothing gathered, every
    // entry counter 0. The two counters of the run as a whole are not part of it.
    bool Empty() const;
};

// Appends a comment line to Kommentar, with a space after what stands there already (the date
// markers still to be put in front count as standing there).
void AppendComment(ReaderState& state, std::string_view line);

// Where the readers' finished records go. Take takes over the record's contents, numbered.
class RecordSink {
public:
    virtual void Take(DeathRecord& record, std::int32_t number) = 0;

protected:
    ~RecordSink() = default;
};

// Finishes the record being gathered (an empty Foddat gets PersonnrDate, the date markers go in
// front of Kommentar), hands it to the sink and empties the state. Does nothing at all while
// Personnr is empty.
void WriteRecord(ReaderState& state, RecordSink& sink);

// Counters stop at their largest value instead of wrapping: an addition that would overflow
// is skipped.
template <typename Counter>
void AddOne(Counter& counter) {
    if (counter < std::numeric_limits<Counter>::max()) ++counter;
}

}  // namespace vok
