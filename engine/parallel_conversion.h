// Converting a report on several threads, with the same result as reading it line by line.
#pragma once

#include <atomic>
#include <cstddef>

#include "conversion_job.h"
#include "io_block.h"
#include "line_io.h"
#include "report_encoding.h"

namespace vok {

struct ParallelOptions {
    unsigned threads = 2;                // threads that read and format chunks
    std::size_t chunkSize = 256 * 1024;  // bytes of whole lines per chunk, about
    std::size_t chunksInFlight = 0;      // chunks held at once; 0: the threads and three more
    std::size_t linesPerChunk = 0;       // lines a chunk holds at most; 0: as its size makes usual
    // Set to stop the run: it then ends before the next chunk is written, failing with
    // operation_canceled.
    const std::atomic<bool>* stop = nullptr;
    // The source gives UTF-8, which each chunk's thread decodes; what could not be read as it
    // stood is added to decoded.
    bool decodeUtf8 = false;
    TextCounts* decoded = nullptr;
};

// Reads the whole report from source and writes its records in the job's format, as ReadSdb2Report
// or ReadSdb1Report with the job as sink would, byte for byte, and leaves the readers' state in the
// job as they would (an entry the report's end cut off still open there, for EndReport); the
// headers and the trailer are the caller's. The report is cut into chunks at line ends. Each chunk
// is read on a thread of its own from the first place where a record has just been written there,
// where the readers' state is empty; the lines before it are read in order with the state the
// previous chunk left, and when that state is empty at the same place the chunk's own reading
// holds, otherwise the rest of the chunk is read again in order. Records are numbered when the
// chunks are put in order. Memory holds only the chunks in flight (and a record that runs on).
// Throws nothing: false when the outputs are not whole (memory ran out on some thread, a write
// failed, no thread could be started), with the reason in job.failure. Every thread has ended when
// it returns.
bool ConvertInParallel(ConversionJob& job, const ByteSource& source, LineEnds ends,
                       const ParallelOptions& options);

}  // namespace vok
