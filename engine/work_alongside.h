// A thread of its own that works on the pieces handed to it, in turn, while the caller goes on.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>

#include "cache_line.h"

namespace vok {

// The caller hands a piece over into one of depth slots (typically by swapping it in) and goes
// on; a hand-over waits only while every slot holds a piece not yet done. The pieces are worked
// on in the order they were handed over. What the work of a slot writes is the caller's to read
// once that slot is handed over again, or once Wait has returned.
class alignas(kCacheLineSize) WorkAlongside {
public:
    WorkAlongside() = default;
    WorkAlongside(const WorkAlongside&) = delete;
    WorkAlongside& operator=(const WorkAlongside&) = delete;
    ~WorkAlongside() { Stop(); }

    // Starts the thread, which calls work(slot) for every piece handed over; false when no thread
    // can be had.
    bool Start(std::function<void(std::size_t slot)> work, std::size_t depth = 1) {
        work_ = std::move(work);
        depth_ = depth > 0 ? depth : 1;
        first_ = 0;
        inHand_ = 0;
        stopping_ = false;
        try {
            thread_ = std::thread([this] { Run(); });
        } catch (const std::system_error&) {
            return false;
        }
        return true;
    }
    bool Started() const { return thread_.joinable(); }

    // Waits for a free slot, then calls give(slot), which puts the next piece there and says
    // whether it did; it is worked on after the pieces before it.
    template <typename Give>
    bool HandOver(Give give) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return inHand_ < depth_; });
        if (!give((first_ + inHand_) % depth_)) return false;
        ++inHand_;
        lock.unlock();
        changed_.notify_all();
        return true;
    }

    // Waits until every piece handed over is done.
    void Wait() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return inHand_ == 0; });
    }

    // Finishes the piece in hand, then ends the thread.
    void Stop() {
        if (!thread_.joinable()) return;
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }

private:
    void Run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [this] { return inHand_ > 0 || stopping_; });
            if (inHand_ == 0) return;  // stopping, and nothing left in hand
            // Until it is done the first piece's slot is this thread's alone: worked on unlocked.
            const std::size_t slot = first_;
            lock.unlock();
            work_(slot);
            lock.lock();
            first_ = (first_ + 1) % depth_;
            --inHand_;
            changed_.notify_all();
        }
    }

    std::function<void(std::size_t)> work_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t depth_ = 1;
    std::size_t first_ = 0;   // the slot of the oldest piece in hand
    std::size_t inHand_ = 0;  // pieces handed over and not yet done
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace vok
