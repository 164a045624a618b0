// A thread of its own that works on one piece at a time while the caller prepares the next.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>

#include "cache_line.h"

namespace vok {

// The caller hands a piece over (typically by swapping it into the worker's hands) and goes on;
// the next hand-over waits until the piece in hand is done. What the work writes is the caller's
// to read once Wait (or the next HandOver) has returned.
class alignas(kCacheLineSize) WorkAlongside {
public:
    WorkAlongside() = default;
    WorkAlongside(const WorkAlongside&) = delete;
    WorkAlongside& operator=(const WorkAlongside&) = delete;
    ~WorkAlongside() { Stop(); }

    // Starts the thread, which calls work for every piece handed over; false when no thread can
    // be had.
    bool Start(std::function<void()> work) {
        work_ = std::move(work);
        stopping_ = false;
        try {
            thread_ = std::thread([this] { Run(); });
        } catch (const std::system_error&) {
            return false;
        }
        return true;
    }
    bool Started() const { return thread_.joinable(); }

    // Waits until the piece in hand is done, then calls give, which puts the next piece in hand
    // and says whether it did; work on it begins at once.
    template <typename Give>
    bool HandOver(Give give) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return !busy_; });
        if (!give()) return false;
        busy_ = true;
        lock.unlock();
        changed_.notify_all();
        return true;
    }

    // Waits until the piece in hand is done.
    void Wait() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return !busy_; });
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
            changed_.wait(lock, [this] { return busy_ || stopping_; });
            if (!busy_) return;  // stopping, and nothing left in hand
            // While busy_ is set the piece is this thread's alone, so it is worked on unlocked.
            lock.unlock();
            work_();
            lock.lock();
            busy_ = false;
            changed_.notify_all();
        }
    }

    std::function<void()> work_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace vok
