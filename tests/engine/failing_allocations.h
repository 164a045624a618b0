// Test helper: counts the allocations made through operator new, and fails one of them on purpose.
#pragma once

#include <cstdint>

namespace vok::test {

// While one lives, every allocation through operator new on any thread is counted from 1, and the
// n-th fails, once: the throwing forms throw std::bad_alloc, the nothrow forms return nullptr. With
// n = 0 nothing fails; the allocations are only counted. One at a time.
class FailingAllocation {
public:
    explicit FailingAllocation(std::uint64_t n);
    ~FailingAllocation();
    FailingAllocation(const FailingAllocation&) = delete;
    FailingAllocation& operator=(const FailingAllocation&) = delete;

    std::uint64_t Counted() const;  // allocations so far
    bool Failed() const;            // the n-th has come and failed
};

}  // namespace vok::test
