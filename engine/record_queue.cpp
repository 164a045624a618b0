// Finished records written in batches on a thread of their own, in the order they were added.
#include "record_queue.h"

#include <cassert>
#include <exception>
#include <string>
#include <utility>

namespace vok {

namespace {

void SwapFields(DeathRecord& a, DeathRecord& b) {
    const auto fieldsOfA = FieldsOf(a);
    const auto fieldsOfB = FieldsOf(b);
    for (std::size_t i = 0; i < fieldsOfA.size(); ++i) fieldsOfA[i]->swap(*fieldsOfB[i]);
}

std::size_t TextBytes(const DeathRecord& record) {
    std::size_t bytes = 0;
    for (const std::string* field : FieldsOf(record)) bytes += field->size();
    return bytes;
}

// Every field has room of its own, past the few bytes that fit inside a string object: two such
// strings change places by their pointers alone, where short ones would copy their bytes.
constexpr std::size_t kStartingCapacity = 16;
constexpr std::size_t kLargestKeptCapacity = 128;

// An emptied field keeps its storage for the next record, unless the value was unusually long.
void LetGoOfLongStorage(DeathRecord& record) {
    for (std::string* field : FieldsOf(record)) {
        if (field->capacity() > kLargestKeptCapacity) {
            std::string room;
            room.reserve(kStartingCapacity);
            field->swap(room);
        }
    }
}

}  // namespace

RecordQueue::~RecordQueue() { Finish(); }

void RecordQueue::Start(RecordWriter writer) {
    if (Running()) return;
    writer_ = std::move(writer);
    filled_ = 0;
    filledBytes_ = 0;
    failed_ = false;
    started_ = true;  // the thread itself starts with the first full batch: a short run needs none
}

void RecordQueue::WriteRecords(std::vector<NumberedRecord>& batch, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        if (!failed_) {
            try {
                writer_(batch[i]);
            } catch (const std::exception&) {
                failed_ = true;  // this record and the rest are lost: the outputs are incomplete
            }
        }
        for (std::string* field : FieldsOf(batch[i].record)) field->clear();
        LetGoOfLongStorage(batch[i].record);
    }
}

void RecordQueue::Add(DeathRecord& record, std::int32_t number) {
    assert(Running() && "records are added between Start and Finish");
    if (!Running()) {
        // Without the thread a batch would never be taken: the record is written here.
        NumberedRecord finished{std::move(record), number};
        if (writer_ && !failed_) writer_(finished);
        record = DeathRecord{};
        return;
    }
    if (filled_ == filling_.size()) {
        NumberedRecord& added = filling_.emplace_back();
        for (std::string* field : FieldsOf(added.record)) field->reserve(kStartingCapacity);
    }
    NumberedRecord& slot = filling_[filled_++];
    filledBytes_ += TextBytes(record);
    SwapFields(slot.record, record);
    slot.number = number;
    if (filled_ == kBatchSize || filledBytes_ >= kBatchBytes) HandOverBatch();
}

void RecordQueue::HandOverBatch() {
    if (!alongside_.Started() &&
        !alongside_.Start([this](std::size_t) { WriteRecords(inHand_, inHandCount_); })) {
        // No thread to be had: the batch is written here.
        WriteRecords(filling_, filled_);
        filled_ = 0;
        filledBytes_ = 0;
        return;
    }
    alongside_.HandOver([this](std::size_t) {
        filling_.swap(inHand_);  // the records just written come back, empty, to be filled again
        inHandCount_ = filled_;
        return true;
    });
    filled_ = 0;
    filledBytes_ = 0;
}

void RecordQueue::Finish() {
    if (!Running()) return;
    started_ = false;
    if (!alongside_.Started()) {
        // Never more than one batch: written here, with no thread for it.
        WriteRecords(filling_, filled_);
        filled_ = 0;
        filledBytes_ = 0;
        return;
    }
    if (filled_ > 0) HandOverBatch();
    alongside_.Stop();  // the thread writes the batch in hand before it stops
}


}  // namespace vok
