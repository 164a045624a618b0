// Full blocks written on a thread of their own, one block in hand at a time.
#include "background_writer.h"

#include <exception>
#include <string_view>
#include <system_error>
#include <utility>

namespace vok {

BackgroundWriter::BackgroundWriter(ByteSink sink)
    : sink_(std::move(sink)), inHand_(std::make_unique_for_overwrite<IoBlock>()) {
    try {
        thread_ = std::thread(&BackgroundWriter::WriteBlocks, this);
    } catch (const std::system_error&) {
        // No thread to be had: HandOver writes on the caller's thread.
    }
}

BackgroundWriter::~BackgroundWriter() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

// A sink that throws (memory running out in a sink of its own) has failed to write.
bool BackgroundWriter::Written(std::string_view bytes) {
    try {
        return sink_(bytes);
    } catch (const std::exception&) {
        return false;
    }
}

bool BackgroundWriter::HandOver(std::unique_ptr<IoBlock>& block, std::size_t size) {
    if (!thread_.joinable()) {
        if (!failed_ && !Written(std::string_view(block->bytes, size))) failed_ = true;
        return !failed_;
    }
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !busy_; });
    if (failed_) return false;
    // The blocks change places instead of being copied: copying would cost as much again.
    std::swap(block, inHand_);
    inHandSize_ = size;
    textInHand_ = false;
    busy_ = true;
    lock.unlock();
    changed_.notify_all();
    return true;
}

bool BackgroundWriter::HandOver(std::string& text) {
    if (!thread_.joinable()) {
        if (!failed_ && !Written(text)) failed_ = true;
        text.clear();
        return !failed_;
    }
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !busy_; });
    if (failed_) return false;
    inHandText_.swap(text);
    text.clear();
    textInHand_ = true;
    busy_ = true;
    lock.unlock();
    changed_.notify_all();
    return true;
}

bool BackgroundWriter::Wait() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !busy_; });
    return !failed_;
}


void BackgroundWriter::WriteBlocks() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return busy_ || stopping_; });
        if (!busy_) return;  // stopping, and nothing left in hand
        // While busy_ is set the block is this thread's alone, so it is written unlocked.
        lock.unlock();
        const bool written = textInHand_ ? Written(inHandText_)
                                         : Written(std::string_view(inHand_->bytes, inHandSize_));
        lock.lock();
        if (!written) failed_ = true;
        busy_ = false;
        changed_.notify_all();
    }
}

}  // namespace vok
