// Finished records handed in batches to a thread of their own that writes them, while the report
// reader goes on gathering the next ones.
#pragma once

#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "death_record.h"

namespace vok {

// Data written on one thread and data used on another are kept this far apart: a cache line
// that two threads write to goes back and forth between them all the time.
inline constexpr std::size_t kCacheLineSize = 64;

// Records are written in the order they were added. A batch holds copies of the records' texts
// one after another, so that they travel to the writing thread in a few cache lines; one batch
// fills while the other is written.
class alignas(kCacheLineSize) RecordQueue {
public:
    // Writes one record, on the queue's thread.
    using RecordWriter = std::function<void(const DeathRecordView& record, std::int32_t number)>;

    RecordQueue() = default;
    RecordQueue(const RecordQueue&) = delete;
    RecordQueue& operator=(const RecordQueue&) = delete;
    ~RecordQueue();  // Finish

    // Starts the thread. When none can be started the queue stays stopped.
    void Start(RecordWriter writer);
    // True from Start to Finish: records are then to be added, not written.
    bool Running() const { return thread_.joinable(); }
    // Copies the record, to be written under number.
    void Add(const DeathRecord& record, std::int32_t number);
    // Waits until every record added is written, then stops the thread.
    void Finish();

private:
    static constexpr std::size_t kFieldCount = 13;
    struct QueuedRecord {
        std::int32_t number = 0;
        std::array<std::size_t, kFieldCount> ends{};  // where each field ends in the texts
    };
    struct Batch {
        std::unique_ptr<char[]> texts;  // the records' fields one after another
        std::size_t capacity = 0;
        std::size_t used = 0;
        std::vector<QueuedRecord> records;
    };
    // A batch is handed over when it holds this many records or this many bytes of text, which
    // bounds the memory the two batches take (an unusually long record aside).
    static constexpr std::size_t kBatchRecords = 2048;
    static constexpr std::size_t kBatchBytes = 1024 * 1024;

    static void MakeRoom(Batch& batch, std::size_t bytes);
    void HandOverBatch();
    void WriteBatches();  // the thread's loop

    // The adding side's, the thread's and the shared parts each on cache lines of their own.
    Batch filling_;
    std::thread thread_;

    alignas(kCacheLineSize) RecordWriter writer_;
    Batch inHand_;  // while busy_

    alignas(kCacheLineSize) std::mutex mutex_;
    std::condition_variable changed_;
    bool busy_ = false;
    bool stopping_ = false;
};

}  // namespace vok
