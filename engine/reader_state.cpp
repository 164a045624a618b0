// What a report reader keeps from line to line, and the writing of a finished record.
#include "reader_state.h"

#include "report_fields.h"

namespace vok {

bool ReaderState::Empty() const {
    for (const std::string* field : FieldsOf(record)) {
        if (!field->empty()) return false;
    }
    return PersonnrDate.empty() && EntryLineIndex == 0 && SourceHeaderIndex == 0 &&
           RegistrationMark == 0 && PendingDateMarkers == 0 && CensusSearchedTo == 0;
}

void AppendComment(ReaderState& state, std::string_view line) {
    std::string& kommentar = state.record.Kommentar;
    if (!kommentar.empty() || state.PendingDateMarkers > 0) kommentar += ' ';
    kommentar.append(line);
}

void WriteRecord(ReaderState& state, RecordSink& sink) {
    DeathRecord& record = state.record;
    // A record without an identity number is still being gathered.
    if (record.Personnr.empty()) return;
    if (record.Foddat.empty()) record.Foddat = state.PersonnrDate;
    PutDateMarkersInFront(record.Kommentar, state.PendingDateMarkers);
    sink.Take(record, state.RecordCounter);
    // Emptied rather than replaced, so that the next record reuses the fields' storage.
    for (std::string* field : FieldsOf(record)) field->clear();
    state.PersonnrDate.clear();
    state.EntryLineIndex = 0;
    state.SourceHeaderIndex = 0;
    state.RegistrationMark = 0;
    state.PendingDateMarkers = 0;
    state.CensusSearchedTo = 0;
    AddOne(state.recordsWritten);
}

}  // namespace vok
