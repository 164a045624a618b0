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

// The threads that read a report's chunks: as requested; for 0, as many as leave one core each
// to the reading ahead, the reading in order and the writing (at least 2). 1 reads line by line.
unsigned ThreadsFor(unsigned requested);

// Writes the headers, the records of the whole report read on several threads (with the same
// result as ConvertReport) and the trailer. False when the outputs are not whole (job.failure
// or the writers say why); throws nothing.
bool ConvertReportInParallel(ConversionJob& job, const ByteSource& source, LineEnds ends,
                             const ParallelOptions& options);

// Writes the headers, then lets the reader of the job's version run over the whole input, line
// by line, on this thread; then the trailer. The job's sources and sinks may be files or memory.
// False when the outputs are not whole; throws nothing.
bool ConvertReport(ConversionJob& job);

// How a run opens its files: the system's way, or (in tests) one that fails on purpose. An output
// is created under a name of its own (forWriting must not open a file that exists), written, and
// put in the place of its final name once it is whole.
using FileOpener = std::function<FileHandle(const std::filesystem::path& name)>;
struct FileOpeners {
    FileOpener forReading = OpenForReading;
    FileOpener forWriting = CreateForWriting;
};

// The name an output is written under until it is whole: beside its final name, so that putting
// it in place is one rename, and telling whoever finds one left by a run that was killed what it
// is. attempt counts the names already taken (by another run at the same time).
std::filesystem::path TemporaryNameFor(const std::filesystem::path& finalName, unsigned attempt);

// RunConversion with the way files are opened given, and the chunks' size (0: the usual).
ConversionSummary RunConversion(const ConversionRequest& request,
                                const std::filesystem::path& programFolder,
                                const FileOpeners& openers, std::size_t chunkSize = 0);

}  // namespace vok
