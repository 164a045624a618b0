// Finished records handed in batches to a thread of their own that writes them, while the report
// reader goes on gathering the next ones.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "cache_line.h"
#include "death_record.h"
#include "work_alongside.h"

namespace vok {

// A finished record with the number it is written under.
struct NumberedRecord {
    DeathRecord record;
    std::int32_t number = 0;
};

// Records are written in the order they were added. One batch fills while the other is written;
// the records' storage goes round between the batches and the reader, so that nothing is
// allocated once the first batches have been through. Memory stays bounded: a batch is handed
// over at a set number of records or bytes of text, and a field keeps at most 128 bytes of room.
// A batch's slots are made as records arrive, so a short run costs little to start. When the
// writer fails (an exception, such as memory running out), that record and every later one are
// dropped and Failed() tells so: the outputs are then incomplete.
class alignas(kCacheLineSize) RecordQueue {
public:
    // Writes one record, on the queue's thread, and leaves it empty.
    using RecordWriter = std::function<void(NumberedRecord& finished)>;

    RecordQueue() = default;
    RecordQueue(const RecordQueue&) = delete;
    RecordQueue& operator=(const RecordQueue&) = delete;
    ~RecordQueue();  // Finish

    // From here on records are added. The thread starts with the first full batch; when none
    // can be started, batches are written on the caller's thread.
    void Start(RecordWriter writer);
    // True from Start to Finish: records are then to be added, not written.
    bool Running() const { return started_; }
    // Takes over the record's contents and leaves it empty, holding the storage of an earlier
    // record for reuse. Only while Running().
    void Add(DeathRecord& record, std::int32_t number);
    // Waits until every record added is written, then stops the thread.
    void Finish();
    // True when a record could not be written; read after Finish.
    bool Failed() const { return failed_; }

private:
    // A batch is handed over when it holds this many records or this many bytes of text.
    static constexpr std::size_t kBatchSize = 1024;
    static constexpr std::size_t kBatchBytes = 512 * 1024;

    void HandOverBatch();
    void WriteRecords(std::vector<NumberedRecord>& batch, std::size_t count);

    // The adding side's, the thread's and the shared parts each on cache lines of their own.
    std::vector<NumberedRecord> filling_;
    std::size_t filled_ = 0;
    std::size_t filledBytes_ = 0;
    bool started_ = false;

    alignas(kCacheLineSize) RecordWriter writer_;
    std::vector<NumberedRecord> inHand_;  // in the thread's hands from a hand-over to the next
    std::size_t inHandCount_ = 0;
    bool failed_ = false;

    WorkAlongside alongside_;  // last: its thread uses the rest until it stops
};

}  // namespace vok
