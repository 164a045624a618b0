// Stretches of lines that end with LF alone in a report whose other lines end with CR LF.
#include "line_feed_stretches.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string_view>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace vok {

namespace {

constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// The first LF in bytes that no CR stands right before (previous is the byte before them).
// Every line of a CR LF report has an LF: they are looked at sixteen bytes at a time.
std::size_t FirstLoneLineFeed(const char* bytes, std::size_t size, char previous) {
    if (size == 0) return kNone;
    if (bytes[0] == kLineFeed && previous != kCarriageReturn) return 0;
    std::size_t i = 1;
#if defined(__SSE2__) || defined(_M_X64)
    const __m128i lineFeeds = _mm_set1_epi8(kLineFeed);
    const __m128i carriageReturns = _mm_set1_epi8(kCarriageReturn);
    // The LFs of sixteen bytes from here on that no CR stands right before, as set bytes.
    const auto loneAt = [&](std::size_t here) {
        const __m128i now = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + here));
        const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + here - 1));
        return _mm_andnot_si128(_mm_cmpeq_epi8(before, carriageReturns),
                                _mm_cmpeq_epi8(now, lineFeeds));
    };
    // Nearly always there is none: 64 bytes are passed over with one test.
    for (; i + 64 <= size; i += 64) {
        const __m128i any = _mm_or_si128(_mm_or_si128(loneAt(i), loneAt(i + 16)),
                                         _mm_or_si128(loneAt(i + 32), loneAt(i + 48)));
        if (_mm_movemask_epi8(any) != 0) break;
    }
    for (; i + 16 <= size; i += 16) {
        const auto lone = static_cast<unsigned>(_mm_movemask_epi8(loneAt(i)));
        if (lone != 0) return i + static_cast<std::size_t>(std::countr_zero(lone));
    }
#endif
    for (; i < size; ++i) {
        if (bytes[i] == kLineFeed && bytes[i - 1] != kCarriageReturn) return i;
    }
    return kNone;
}

// The first CR or LF in bytes[from, size); size when there is none.
std::size_t NextLineEndByte(const char* bytes, std::size_t from, std::size_t size) {
    std::size_t i = from;
#if defined(__SSE2__) || defined(_M_X64)
    const __m128i lineFeeds = _mm_set1_epi8(kLineFeed);
    const __m128i carriageReturns = _mm_set1_epi8(kCarriageReturn);
    for (; i + 16 <= size; i += 16) {
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        const auto found = static_cast<unsigned>(_mm_movemask_epi8(
            _mm_or_si128(_mm_cmpeq_epi8(here, lineFeeds), _mm_cmpeq_epi8(here, carriageReturns))));
        if (found != 0) return i + static_cast<std::size_t>(std::countr_zero(found));
    }
#endif
    for (; i < size; ++i) {
        if (bytes[i] == kLineFeed || bytes[i] == kCarriageReturn) return i;
    }
    return size;
}

}  // namespace

void LineFeedStretches::Decide(bool stretch) {
    if (stretch) {
        met_ = true;
        stretch_ = true;
        // No CR in what is held: every LF of it is lone, and ends its line.
        for (const char c : held_) {
            if (c == kLineFeed) ready_ += kCarriageReturn;
            ready_ += c;
        }
    } else {
        ready_ += held_;
    }
    held_.clear();
    lone_ = 0;
}

void LineFeedStretches::Take(const char* bytes, std::size_t size) {
    std::size_t i = 0;
    while (i < size) {
        // The text up to the next CR or LF goes where the bytes go now, in one piece.
        const std::size_t end = NextLineEndByte(bytes, i, size);
        std::string& into = held_.empty() ? ready_ : held_;
        into.append(bytes + i, end - i);
        if (end > i) previous_ = bytes[end - 1];
        i = end;
        if (i == size) break;
        const char c = bytes[i++];
        const bool lone = c == kLineFeed && previous_ != kCarriageReturn;
        previous_ = c;
        if (stretch_) {
            if (lone) ready_ += kCarriageReturn;
            ready_ += c;
            if (c == kCarriageReturn) stretch_ = false;
        } else if (c == kCarriageReturn) {
            held_ += c;
            Decide(false);  // a CR before enough lone LFs: they were stray
        } else if (lone || !held_.empty()) {
            held_ += c;
            if (lone && ++lone_ == kLinesOfAStretch) Decide(true);
        } else {
            ready_ += c;  // the LF of a CR LF pair
        }
    }
}

std::size_t LineFeedStretches::Read(char* buffer, std::size_t capacity) {
    for (;;) {
        if (readyTaken_ < ready_.size()) {
            const std::size_t count = std::min(capacity, ready_.size() - readyTaken_);
            std::memcpy(buffer, ready_.data() + readyTaken_, count);
            readyTaken_ += count;
            return count;
        }
        ready_.clear();
        readyTaken_ = 0;
        if (ended_ || !text_) return 0;
        if (held_.empty() && !stretch_) {
            // Nearly always: lines ending with CR LF, handed on where they were read.
            const std::size_t count = std::min(text_(buffer, capacity), capacity);
            if (count == 0) {
                ended_ = true;
                return 0;
            }
            const std::size_t lone = FirstLoneLineFeed(buffer, count, previous_);
            if (lone == kNone) {
                previous_ = buffer[count - 1];
                return count;
            }
            if (lone > 0) previous_ = buffer[lone - 1];
            Take(buffer + lone, count - lone);
            if (lone > 0) return lone;
            continue;
        }
        if (!scratch_) scratch_ = std::make_unique_for_overwrite<IoBlock>();
        const std::size_t count = std::min(text_(scratch_->bytes, IoBlock::kSize), IoBlock::kSize);
        if (count == 0) {
            ended_ = true;
            Decide(false);  // the end before enough lone LFs: they stay in the last line
            continue;
        }
        Take(scratch_->bytes, count);
    }
}

}  // namespace vok
