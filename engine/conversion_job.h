// The state of one conversion run: the readers' state, the files and how records are written.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "death_record.h"
#include "gedcom.h"
#include "line_io.h"
#include "reader_state.h"
#include "repeated_persons.h"

namespace vok {

// What decides how a finished record is written.
struct RecordFormat {
    OutputKind kind = OutputKind::Table;
    ReportVersion version = ReportVersion::Sdb2;
    GedcomVersion gedcom = GedcomVersion::V551;
};

// The job is the readers' state and the sink of their records, which it writes at once in its
// format. Its writers hand their blocks to the sinks on threads of their own, or, when told so,
// on the caller's thread.
struct ConversionJob : ReaderState, RecordSink {
    ConversionJob(ByteSink output, ByteSink notes, OutputKind outputKind,
                  ReportVersion reportVersion, LineWriter::Sink where = LineWriter::Sink::Alongside)
        : output(std::move(output), where),
          notes(std::move(notes), where),
          kind(outputKind),
          version(reportVersion) {}

    bool Take(DeathRecord& finished, std::int32_t number) override;
    RecordFormat Format() const { return {kind, version, gedcom}; }
    // How the records written in order into output get their UIDs: logged, when there is a log.
    GedcomUids Uids() {
        return identifierLog ? GedcomUids{nullptr, &*identifierLog} : GedcomUids{&identifiers};
    }

    // Remembers why the run cannot give whole outputs; the first reason is the one told.
    void Fail(std::error_code why) {
        if (!failure) failure = why;
    }
    // True when the outputs are not whole: a failure above, or a write that failed.
    bool Failed() const { return static_cast<bool>(failure) || output.Failed() || notes.Failed(); }

    LineWriter output;
    LineWriter notes;  // written in Export runs only
    OutputKind kind;
    ReportVersion version;
    GedcomVersion gedcom = GedcomVersion::V551;
    std::string outputHeaderName;  // the resolved names, in Windows-1252, for the header blocks
    std::string notesHeaderName;
    GedcomScratch scratch;  // the GEDCOM writer's room, for the records written here
    // The GEDCOM file's identifiers, for every report of the run: in memory, or, for a file
    // whose UIDs can be written again in place once it is whole, in the log.
    IdentifierRegister identifiers;
    std::optional<IdentifierLog> identifierLog;
    std::error_code failure;
    // In a run of several reports: which persons are left out, and the persons of this report,
    // noted for the reports after it.
    RepeatCheck repeats;
    PersonRegister met;
    PersonKeyRoom keyRoom;
};

}  // namespace vok
