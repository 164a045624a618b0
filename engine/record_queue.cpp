// Finished records copied into batches and written on a thread of their own, in order.
#include "record_queue.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

namespace vok {

RecordQueue::~RecordQueue() { Finish(); }

void RecordQueue::Start(RecordWriter writer) {
    if (Running()) return;
    writer_ = std::move(writer);
    for (Batch* batch : {&filling_, &inHand_}) {
        batch->used = 0;
        batch->records.clear();
        batch->records.reserve(kBatchRecords);
        MakeRoom(*batch, kBatchBytes);
    }
    stopping_ = false;
    try {
        thread_ = std::thread(&RecordQueue::WriteBatches, this);
    } catch (const std::system_error&) {
        // No thread to be had: the records are then written as they finish.
    }
}

void RecordQueue::MakeRoom(Batch& batch, std::size_t bytes) {
    if (batch.capacity - batch.used >= bytes) return;
    const std::size_t capacity = std::max(2 * batch.capacity, batch.used + bytes);
    auto texts = std::make_unique_for_overwrite<char[]>(capacity);
    if (batch.used > 0) std::memcpy(texts.get(), batch.texts.get(), batch.used);
    batch.texts = std::move(texts);
    batch.capacity = capacity;
}

void RecordQueue::Add(const DeathRecord& record, std::int32_t number) {
    std::size_t bytes = 0;
    for (const std::string* field : FieldsOf(record)) bytes += field->size();
    MakeRoom(filling_, bytes);

    QueuedRecord& queued = filling_.records.emplace_back();
    queued.number = number;
    std::size_t index = 0;
    for (const std::string* field : FieldsOf(record)) {
        if (!field->empty()) std::memcpy(filling_.texts.get() + filling_.used, field->data(), field->size());
        filling_.used += field->size();
        queued.ends[index++] = filling_.used;
    }
    if (filling_.records.size() == kBatchRecords || filling_.used >= kBatchBytes) HandOverBatch();
}

void RecordQueue::HandOverBatch() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !busy_; });
    std::swap(filling_, inHand_);  // the batch just written comes back to be filled again
    busy_ = true;
    lock.unlock();
    changed_.notify_all();
    filling_.used = 0;
    filling_.records.clear();
    // A batch that had to grow for an unusually long record gives the room back.
    if (filling_.capacity > 2 * kBatchBytes) {
        filling_.texts.reset();
        filling_.capacity = 0;
        MakeRoom(filling_, kBatchBytes);
    }
}

void RecordQueue::Finish() {
    if (!Running()) return;
    if (!filling_.records.empty()) HandOverBatch();
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();  // the thread writes the batch in hand before it stops
}

void RecordQueue::WriteBatches() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return busy_ || stopping_; });
        if (!busy_) return;  // stopping, and nothing left in hand
        // While busy_ is set the batch is this thread's alone, so it is written unlocked.
        lock.unlock();
        const std::string_view texts(inHand_.texts.get(), inHand_.used);
        std::size_t begin = 0;
        for (const QueuedRecord& queued : inHand_.records) {
            DeathRecordView record;
            std::size_t index = 0;
            for (std::string_view* field : FieldsOf(record)) {
                const std::size_t end = queued.ends[index++];
                *field = texts.substr(begin, end - begin);
                begin = end;
            }
            writer_(record, queued.number);
        }
        lock.lock();
        busy_ = false;
        changed_.notify_all();
    }
}

}  // namespace vok
