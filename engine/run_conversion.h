// One conversion run from request to closed files: the engine's inside, for its tests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>

#include "conversion.h"
#include "conversion_job.h"
#include "death_record.h"
#include "parallel_conversion.h"
#include "platform.h"

namespace vok {

// Cuts a file back to the end of its last whole CR LF line (to nothing when it has none); false
// when that could not be done.
bool CutBackToLastLineEnd(const std::filesystem::path& name);

// The threads that read a report's chunks: as requested; for 0, as many as leave one core each
// to the reading ahead, the reading in order and the writing (at least 2). 1 reads line by line.
unsigned ThreadsFor(unsigned requested);

// Writes the headers, the records of the whole report read on several threads (with the same
// result as ConvertReport) and the trailer.
void ConvertReportInParallel(ConversionJob& job, const ByteSource& source, LineEnds ends,
                             const ParallelOptions& options);

// Writes the headers, then lets the reader of the job's version run over the whole input.
// The job's sources and sinks may be files or memory.
void ConvertReport(ConversionJob& job);

// How a run opens its files: the system's way, or (in tests) one that fails on purpose.
using FileOpener = std::function<FileHandle(const std::filesystem::path& name)>;
struct FileOpeners {
    FileOpener forReading = OpenForReading;
    FileOpener forWriting = OpenForWriting;
};

// RunConversion with the way files are opened given.
ConversionSummary RunConversion(const ConversionRequest& request,
                                const std::filesystem::path& programFolder,
                                const FileOpeners& openers);

}  // namespace vok
