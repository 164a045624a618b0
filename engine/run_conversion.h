// One conversion run from request to closed files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>

#include "conversion_job.h"
#include "death_record.h"
#include "parallel_conversion.h"
#include "platform.h"

namespace vok {

// What a run did; the window ignores it, the command-line converter reports it.
struct ConversionSummary {
    std::filesystem::path inputName;  // resolved
    bool inputFound = false;     // passed the existence test
    bool inputOpened = false;
    bool inputReadFailed = false;  // a read failed before the end of the input
    OutputKind kind = OutputKind::Table;
    std::filesystem::path outputName;  // resolved
    std::filesystem::path notesName;   // resolved, Export runs only
    bool outputOpened = false;
    bool notesOpened = false;
    bool outputWritten = false;  // opened, every write and the close succeeded
    bool notesWritten = false;
    bool outputIsInput = false;  // refused because it names the input
    bool notesIsInput = false;
    bool notesIsOutput = false;  // refused because it names the output file
    std::uint32_t recordsWritten = 0;
    // Why a file failed, as the system told it, where it did: the input that could not be read,
    // an output that could not be opened, written or closed.
    std::error_code inputError;
    std::error_code outputError;
    std::error_code notesError;
};

// Why a file could not be used, in words a genealogist understands (Swedish, UTF-8): "mappen
// finns inte", "disken är full", "du saknar behörighet", ...
std::u8string DescribeFileError(std::error_code error);

// ".ged" (any case) at the end of the name makes a GEDCOM file, "frl" an export, anything else
// a table.
OutputKind OutputKindFor(const std::filesystem::path& outputName);

// The output name less its last four characters, followed by ".ant".
std::filesystem::path NotesNameFor(const std::filesystem::path& outputName);

// Cuts a file back to the end of its last whole CR LF line (to nothing when it has none); false
// when that could not be done.
bool CutBackToLastLineEnd(const std::filesystem::path& name);

// The threads a run uses: as requested, and every core for 0.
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

// Reads the report named in the request and writes its records. The caller shows the busy
// pointer around the call (the engine knows no toolkit).
ConversionSummary RunConversion(const ConversionRequest& request);

// The same, with the folder for bare names given (tests, and callers that know better), and the
// way files are opened.
ConversionSummary RunConversion(const ConversionRequest& request,
                                const std::filesystem::path& programFolder,
                                const FileOpeners& openers = {});

}  // namespace vok
