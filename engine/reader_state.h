// What a report reader keeps from line to line: the record being gathered and its counters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <string_view>

#include "death_record.h"
#include "platform.h"

namespace vok {

// Where a record that runs on gets its scratch file: in the system's temporary folder, and where
// that cannot be used (missing, not writable, full of names), in the fallback folder, the
// output's. make creates one in a folder, the system's temporary folder for an empty one.
struct ScratchPlace {
    std::filesystem::path fallback;  // none: the temporary folder only
    std::function<FileHandle(const std::filesystem::path& folder)> make =
        [](const std::filesystem::path& folder) { return CreateScratchFile(folder); };
};

// The part of a comment past what memory should hold, in a scratch file that the system removes
// when it is closed: a record that never closes (a report read as the other version, whose
// every line becomes a comment) then holds no more memory than that, however long the report.
// The bytes come back when the record is written. Where no scratch file can be had, the run
// fails with FileError::ScratchSpaceFull rather than hold the report in memory.
class CommentOverflow {
public:
    // The bytes of Kommentar kept in memory before the rest goes to the scratch file.
    static constexpr std::size_t kKeptInMemory = 16 * 1024 * 1024;

    bool Empty() const { return size_ == 0; }
    // Appends a space (when spaced) and the line to Kommentar, which they take past the bytes
    // kept in memory: what does not fit goes to a scratch file made where place says (the
    // temporary folder only, when null). Throws std::system_error when none can be made or it
    // cannot be written: the comment would be lost.
    void TakeOver(std::string& kommentar, bool spaced, std::string_view line,
                  const ScratchPlace* place);
    // Appends a space and the line. Only when not Empty(). Throws as TakeOver does.
    void AppendLine(std::string_view line);
    // Appends the bytes held to kommentar and empties the overflow. Throws std::system_error when
    // they cannot be read back.
    void MoveInto(std::string& kommentar);

private:
    FileHandle file_;
    std::uint64_t size_ = 0;
};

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
    std::uint32_t repeatsLeftOut = 0;  // persons of an earlier report met again: not written
    CommentOverflow overflow;          // the part of Kommentar that memory does not hold
    const ScratchPlace* scratchPlace = nullptr;  // where overflow goes: the run's

    // True where a record has just been written, and at the start: nothing gathered, every
    // entry counter 0. The two counters of the run as a whole are not part of it.
    bool Empty() const;
};

// Appends a comment line to Kommentar, with a space after what stands there already (the date
// markers still to be put in front count as standing there).
void AppendComment(ReaderState& state, std::string_view line);

// Where the readers' finished records go. Take takes over the record's contents, numbered; false
// when it leaves the record out as a person already written, whose number then goes to the next.
class RecordSink {
public:
    virtual bool Take(DeathRecord& record, std::int32_t number) = 0;

protected:
    ~RecordSink() = default;
};

// Finishes the record being gathered (an empty Foddat gets PersonnrDate, the date markers go in
// front of Kommentar), hands it to the sink and empties the state. Does nothing at all while
// Personnr is empty.
void WriteRecord(ReaderState& state, RecordSink& sink);

// The end of a report, however it was read: an entry its end cut off before it closed (its
// identity line read, so counted, but never written) is left out, and its number given back, so
// that the numbers of the next report run on without a gap. The state is then as at the start
// of a report, the counters of the run going on. True when an entry was cut off.
bool EndReport(ReaderState& state);

// Counters stop at their largest value instead of wrapping: an addition that would overflow
// is skipped.
template <typename Counter>
void AddOne(Counter& counter) {
    if (counter < std::numeric_limits<Counter>::max()) ++counter;
}

}  // namespace vok
