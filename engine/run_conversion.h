// One conversion run from request to files in place: the engine's inside, for its tests and fuzz
// targets, which feed reports from memory through the same path as files.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "conversion.h"
#include "conversion_job.h"
#include "death_record.h"
#include "parallel_conversion.h"
#include "platform.h"

namespace vok {

// The threads that read a report's chunks: as requested, at most MostReadingThreads; for 0, as
// many as leave one core each to the reading ahead, the reading in order and the writing (at
// least 2). 1 reads line by line.
unsigned ThreadsFor(unsigned requested);

// A report once opened: its bytes, as they are stored.
struct OpenedReport {
    ByteSource source;
    // Back to the first byte, for the reading proper after a first look; false when it cannot.
    std::function<bool()> rewind;
    // Why a read failed, asked once the reading is over; none when it did not (or cannot fail).
    std::function<std::error_code()> readError;
    // Whether what was read to the end is not the report as it was opened: its size or time
    // changed, or not as many bytes came as it had. Asked once the reading is over; none for a
    // report that cannot change (memory).
    std::function<bool()> changed;
};

// A report as a run reads it, opened when its turn comes (a file, or in tests memory).
struct ReportFeed {
    ReportVersion version = ReportVersion::Sdb2;
    // Fills the opened report; the reason when it cannot be opened.
    std::function<std::error_code(OpenedReport&)> open;
};

struct ReadingOptions {
    unsigned threads = 1;       // as ThreadsFor gives them: 1 reads line by line on this thread
    std::size_t chunkSize = 0;  // 0: the usual
    const std::atomic<bool>* stop = nullptr;
    std::size_t linesPerChunk = 0;  // the most a chunk holds; 0: the usual
};

// The reading of every run: writes the headers, reads each report in turn as its version into
// the job's outputs (leaving out a person met in an earlier report, the numbers running on), then
// the trailer. outcomes holds one entry for each report, whose state and counts it sets (the
// names are the caller's). True when the outputs are whole; otherwise a report could not be read
// whole or the run was stopped (its outcome says so), or the job's failure tells why (memory, a
// write). Throws nothing.
bool ConvertReports(ConversionJob& job, std::span<const ReportFeed> reports,
                    const ReadingOptions& options, std::span<ReportOutcome> outcomes);

// A report held in memory (which must outlive the run), giving at most `most` bytes a read.
ReportFeed MemoryReport(std::string_view bytes, ReportVersion version,
                        std::size_t most = static_cast<std::size_t>(-1));

// How a run opens its files: the system's way, or (in tests) one that fails on purpose. A report
// is stamped as it is opened, so that a change while it is read is seen (stamp stays empty for a
// file the system gives no stamp of: it is then read without that check).
using FileOpener = std::function<FileHandle(const std::filesystem::path& name, std::error_code&,
                                            std::optional<FileStamp>& stamp)>;
struct FileOpeners {
    FileOpener forReading = [](const std::filesystem::path& name, std::error_code& error,
                               std::optional<FileStamp>& stamp) {
        FileHandle file = OpenForReadingWithReason(name, error);
        if (file) stamp = StampOfOpenFile(file.get());
        return file;
    };
    FileCreator forWriting = CreateNewForWriting;  // a new file under a name that must not exist
    // The scratch file of a record that runs on, in a folder (the system's temporary folder for
    // an empty one).
    std::function<FileHandle(const std::filesystem::path& folder)> forScratch =
        [](const std::filesystem::path& folder) { return CreateScratchFile(folder); };
};

// RunConversion with the way files are opened given, and the chunks' size (0: the usual).
ConversionSummary RunConversion(const ConversionRequest& request,
                                const std::filesystem::path& programFolder,
                                const FileOpeners& openers, std::size_t chunkSize = 0);

}  // namespace vok
