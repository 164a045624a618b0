// The state of one conversion run: files, counters and the record being gathered.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "cache_line.h"
#include "death_record.h"
#include "line_io.h"
#include "reader_state.h"
#include "record_queue.h"

namespace vok {

// What decides how a finished record is written.
struct RecordFormat {
    OutputKind kind = OutputKind::Table;
    ReportVersion version = ReportVersion::Sdb2;
    GedcomVersion gedcom = GedcomVersion::V551;
};

// The job is the readers' state and the sink of their records: written in the job's format, on
// the record queue's thread while it runs.
struct ConversionJob : ReaderState, RecordSink {
    ConversionJob(ByteSource input, ByteSink output, ByteSink notes, OutputKind outputKind,
                  ReportVersion reportVersion)
        : input(std::move(input)), output(std::move(output)), notes(std::move(notes)),
          kind(outputKind), version(reportVersion) {}

    void Take(DeathRecord& finished, std::int32_t number) override;
    RecordFormat Format() const { return {kind, version, gedcom}; }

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

    alignas(kCacheLineSize) RecordQueue records;  // its thread writes to output and notes
};

}  // namespace vok
