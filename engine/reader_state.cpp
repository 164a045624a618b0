// What a report reader keeps from line to line, and the writing of a finished record.
#include "reader_state.h"

#include <cerrno>
#include <cstdio>
#include <system_error>
#include <utility>

#include "file_errors.h"
#include "report_fields.h"

namespace vok {

namespace {

[[noreturn]] void ThrowScratchError() {
    std::error_code error = LastSystemError();
    // A scratch file that cannot grow is the temporary folder's disk, not the output's.
    if (error == std::errc::no_space_on_device || error == std::errc::file_too_large) {
        error = make_error_code(FileError::ScratchSpaceFull);
    }
    throw std::system_error(error ? error : std::make_error_code(std::errc::io_error),
                            "scratch file");
}

void WriteAll(std::FILE* file, std::string_view bytes) {
    ClearSystemError();
    if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) ThrowScratchError();
}

}  // namespace

void CommentOverflow::TakeOver(std::string& kommentar, bool spaced, std::string_view line,
                               const ScratchPlace* place) {
    if (!file_) {
        const ScratchPlace system;
        const ScratchPlace& where = place != nullptr ? *place : system;
        file_ = where.make({});
        if (!file_ && !where.fallback.empty()) file_ = where.make(where.fallback);
        // Neither folder takes a file: there is no temporary room for the comment at all.
        if (!file_) {
            throw std::system_error(make_error_code(FileError::ScratchSpaceFull), "scratch file");
        }
    }
    // What memory holds is filled exactly, never grown past it and shrunk again: that would
    // hold the comment twice for a moment, and the line with it.
    if (kommentar.size() > kKeptInMemory) {  // a marker put in front took it past
        WriteAll(file_.get(), std::string_view(kommentar).substr(kKeptInMemory));
        size_ = kommentar.size() - kKeptInMemory;
        kommentar.resize(kKeptInMemory);
        kommentar.shrink_to_fit();
    } else {
        kommentar.reserve(kKeptInMemory);
    }
    std::size_t room = kKeptInMemory - kommentar.size();
    if (spaced && room > 0) {
        kommentar += ' ';
        --room;
    } else if (spaced) {
        WriteAll(file_.get(), " ");
        ++size_;
    }
    const std::string_view held = line.substr(0, room);
    kommentar.append(held);
    WriteAll(file_.get(), line.substr(held.size()));
    size_ += line.size() - held.size();
}

void CommentOverflow::AppendLine(std::string_view line) {
    WriteAll(file_.get(), " ");
    WriteAll(file_.get(), line);
    size_ += 1 + line.size();
}

void CommentOverflow::MoveInto(std::string& kommentar) {
    if (size_ == 0) return;
    ClearSystemError();
    if (std::fflush(file_.get()) != 0 || std::fseek(file_.get(), 0, SEEK_SET) != 0) {
        ThrowScratchError();
    }
    const std::size_t start = kommentar.size();
    kommentar.resize(start + static_cast<std::size_t>(size_));
    if (std::fread(kommentar.data() + start, 1, static_cast<std::size_t>(size_), file_.get()) !=
        size_) {
        ThrowScratchError();
    }
    // Closed, so the system removes it; a later record that runs on makes one anew.
    file_.reset();
    size_ = 0;
}

bool ReaderState::Empty() const {
    for (const std::string* field : FieldsOf(record)) {
        if (!field->empty()) return false;
    }
    return PersonnrDate.empty() && EntryLineIndex == 0 && SourceHeaderIndex == 0 &&
           RegistrationMark == 0 && PendingDateMarkers == 0 && CensusSearchedTo == 0 &&
           overflow.Empty();
}

void AppendComment(ReaderState& state, std::string_view line) {
    if (!state.overflow.Empty()) {  // Kommentar is not empty then: the space goes first
        state.overflow.AppendLine(line);
        return;
    }
    std::string& kommentar = state.record.Kommentar;
    const bool spaced = !kommentar.empty() || state.PendingDateMarkers > 0;
    if (kommentar.size() + (spaced ? 1 : 0) + line.size() > CommentOverflow::kKeptInMemory) {
        state.overflow.TakeOver(kommentar, spaced, line, state.scratchPlace);
        return;
    }
    if (spaced) kommentar += ' ';
    kommentar.append(line);
}

void WriteRecord(ReaderState& state, RecordSink& sink) {
    DeathRecord& record = state.record;
    // A record without an identity number is still being gathered.
    if (record.Personnr.empty()) return;
    if (record.Foddat.empty()) record.Foddat = state.PersonnrDate;
    // Both are seldom needed: tested here rather than in a call for every record.
    if (state.PendingDateMarkers > 0)
        PutDateMarkersInFront(record.Kommentar, state.PendingDateMarkers);
    if (!state.overflow.Empty()) state.overflow.MoveInto(record.Kommentar);
    const bool written = sink.Take(record, state.RecordCounter);
    // Emptied rather than replaced, so that the next record reuses the fields' storage.
    for (std::string* field : FieldsOf(record)) field->clear();
    state.PersonnrDate.clear();
    state.EntryLineIndex = 0;
    state.SourceHeaderIndex = 0;
    state.RegistrationMark = 0;
    state.PendingDateMarkers = 0;
    state.CensusSearchedTo = 0;
    if (written) {
        AddOne(state.recordsWritten);
    } else {
        // The numbers of the persons written run on without a gap.
        if (state.RecordCounter > 0) --state.RecordCounter;
        AddOne(state.repeatsLeftOut);
    }
}

bool EndReport(ReaderState& state) {
    const bool cutOff = !state.record.Personnr.empty();
    if (cutOff && state.RecordCounter > 0) --state.RecordCounter;
    ReaderState next;
    next.scratchPlace = state.scratchPlace;
    next.RecordCounter = state.RecordCounter;
    next.recordsWritten = state.recordsWritten;
    next.repeatsLeftOut = state.repeatsLeftOut;
    state = std::move(next);
    return cutOff;
}

}  // namespace vok
