// The identifiers of a GEDCOM file's persons kept on disk while the file is written, and the
// later occurrences found among them once it is whole.
#include "identifier_log.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <type_traits>

#include "failure_reason.h"
#include "file_errors.h"
#include "person_identity.h"

namespace vok {

namespace {

static_assert(std::is_trivially_copyable_v<UidHole> && sizeof(UidHole) == 24);

constexpr std::size_t kBufferedPersons = 4096;     // 96 KiB written at a time
constexpr std::size_t kPersonsReadAtOnce = 10922;  // about 256 KiB

std::error_code ScratchError() {
    std::error_code error = LastSystemError();
    // A scratch file that cannot grow is the temporary folder's disk, not the output's.
    if (error == std::errc::no_space_on_device || error == std::errc::file_too_large) {
        return make_error_code(FileError::IdentifierSpaceFull);
    }
    return error ? error : std::make_error_code(std::errc::io_error);
}

// The persons' keys as a Bloom filter of one 64-bit word a key, five bits set in it, so that
// threads may add keys at once: of two adds of one key, the later sees every bit of the first.
// A key it has not been given is said to be new, but for a rare false pick (a few keys in a
// thousand at 16 bits a key), never the other way round.
class KeyFilter {
public:
    explicit KeyFilter(std::uint64_t keys, unsigned bitsPerKey)
        : words_(std::max<std::uint64_t>(1, (keys * bitsPerKey + 63) / 64)),
          bits_(std::make_unique<std::atomic<std::uint64_t>[]>(words_)) {}

    void Prefetch(std::uint64_t key) const {
#if defined(__GNUC__) || defined(__clang__)
        __builtin_prefetch(&bits_[WordOf(key)], 1);
#else
        (void)key;
#endif
    }
    // Adds key; true when every bit of it was set already: the key may have been added before.
    bool Add(std::uint64_t key) {
        std::uint64_t mask = 0;
        for (unsigned i = 0; i < 5; ++i) mask |= std::uint64_t{1} << ((key >> (6 * i)) & 63);
        return (bits_[WordOf(key)].fetch_or(mask, std::memory_order_relaxed) & mask) == mask;
    }

private:
    std::uint64_t WordOf(std::uint64_t key) const {
        // The high half of the key, scaled to the words; the low half picks the bits.
        return ((key >> 32) * words_) >> 32;
    }

    std::uint64_t words_;
    std::unique_ptr<std::atomic<std::uint64_t>[]> bits_;
};

// The keys that may repeat, each with the occurrences counted so far, in a table at most half
// full, and a bit for each in a bitmap of 64 bits a key that tells almost every other key at once.
class KeyCounts {
public:
    explicit KeyCounts(const std::vector<std::uint64_t>& keys)
        : mask_(std::bit_ceil(std::max<std::size_t>(16, keys.size() * 2)) - 1),
          slots_(std::make_unique<Slot[]>(mask_ + 1)),
          bitmapShift_(
              64 - std::countr_zero(std::bit_ceil(std::max<std::size_t>(64, keys.size() * 64)))),
          bitmap_(std::size_t{1} << (64 - bitmapShift_ - 6)) {
        for (const std::uint64_t key : keys) {
            *Find(key) = Slot{key, 0};
            const std::uint64_t bit = BitOf(key);
            bitmap_[bit >> 6] |= std::uint64_t{1} << (bit & 63);
        }
    }
    bool MayHold(std::uint64_t key) const {
        const std::uint64_t bit = BitOf(key);
        return ((bitmap_[bit >> 6] >> (bit & 63)) & 1) != 0;
    }
    // The count of key; nullptr when it is not one of the keys.
    std::uint64_t* CountOf(std::uint64_t key) {
        Slot* const slot = Find(key);
        return slot->key == key ? &slot->count : nullptr;
    }

private:
    struct Slot {
        std::uint64_t key = 0;  // 0 marks a free slot: IdentifierKey is never 0
        std::uint64_t count = 0;
    };
    Slot* Find(std::uint64_t key) {
        for (std::size_t slot = static_cast<std::size_t>((key * 0xBF58476D1CE4E5B9U) >> 40);;
             ++slot) {
            Slot& here = slots_[slot & mask_];
            if (here.key == key || here.key == 0) return &here;
        }
    }
    std::uint64_t BitOf(std::uint64_t key) const {
        return (key * 0x9E3779B97F4A7C15U) >> bitmapShift_;
    }

    std::size_t mask_;
    std::unique_ptr<Slot[]> slots_;
    int bitmapShift_;
    std::vector<std::uint64_t> bitmap_;
};

// The persons [from, to) in the file's order, read from the scratch file (or, without one, all
// held in memory) a piece at a time into room; the reason when they could not be read.
template <typename Each>
std::error_code ForEachPerson(std::FILE* file, const std::vector<UidHole>& held, std::uint64_t from,
                              std::uint64_t to, std::vector<UidHole>& room, Each each) {
    if (file == nullptr) {
        each(std::span<const UidHole>(held).subspan(static_cast<std::size_t>(from),
                                                    static_cast<std::size_t>(to - from)));
        return {};
    }
    room.resize(kPersonsReadAtOnce);
    while (from < to) {
        const auto count =
            static_cast<std::size_t>(std::min<std::uint64_t>(to - from, room.size()));
        if (const std::error_code error =
                ReadBytesAt(file, from * sizeof(UidHole), room.data(), count * sizeof(UidHole))) {
            return error;
        }
        each(std::span<const UidHole>(room.data(), count));
        from += count;
    }
    return {};
}

// Runs part(i, error) for each i below parts, on threads of their own where the system gives them
// (else here, one after the other), and gives the first reason a part left in its error.
template <typename Part>
std::error_code InParts(unsigned parts, Part part) {
    std::vector<std::error_code> errors(parts);
    const auto run = [&](unsigned i) {
        try {
            part(i, errors[i]);
        } catch (const std::system_error& error) {
            errors[i] = error.code();
        } catch (...) {
            errors[i] = OutOfMemory();
        }
    };
    std::vector<std::thread> threads;
    unsigned next = 1;  // the parts from here on are run here
    try {
        threads.reserve(parts - 1);
        for (; next < parts; ++next) threads.emplace_back(run, next);
    } catch (...) {
        // Fewer threads only make it slower.
    }
    run(0);
    for (unsigned i = next; i < parts; ++i) run(i);
    for (std::thread& thread : threads) thread.join();
    for (const std::error_code& error : errors) {
        if (error) return error;
    }
    return {};
}

}  // namespace

void IdentifierLog::Note(std::span<const UidHole> holes, std::uint64_t base) {
    if (buffer_.capacity() == 0) buffer_.reserve(kBufferedPersons);
    for (const UidHole& hole : holes) {
        if (buffer_.size() == kBufferedPersons) WriteOut();
        buffer_.push_back({base + hole.at, hole.first});
    }
    count_ += holes.size();
}

void IdentifierLog::WriteOut() {
    if (!file_) {
        file_ = make_();
        if (!file_) {
            throw std::system_error(make_error_code(FileError::NoScratchFile), "scratch file");
        }
    }
    ClearSystemError();
    if (std::fwrite(buffer_.data(), sizeof(UidHole), buffer_.size(), file_.get()) !=
        buffer_.size()) {
        throw std::system_error(ScratchError(), "scratch file");
    }
    buffer_.clear();
}

std::error_code IdentifierLog::LaterOccurrences(const Later& later, unsigned threads) {
    try {
        if (count_ == 0) return {};
        // A file of fewer persons than the buffer holds needs no scratch file.
        if (file_) {
            WriteOut();
            ClearSystemError();
            if (std::fflush(file_.get()) != 0) return ScratchError();
        }
        std::FILE* const file = file_.get();
        // Each part of the persons on a thread of its own, in the file's order within it.
        constexpr std::uint64_t kFewestPersonsAPart = 65536;
        const auto parts = static_cast<unsigned>(
            std::clamp<std::uint64_t>(count_ / kFewestPersonsAPart, 1, std::max(1U, threads)));
        const auto from = [&](unsigned part) { return count_ * part / parts; };

        // First the keys that may repeat: those the filter says it has seen, a few more than
        // those that do.
        std::vector<std::vector<std::uint64_t>> picks(parts);
        {
            KeyFilter filter(count_, filterBits_);
            const std::error_code error =
                InParts(parts, [&](unsigned part, std::error_code& failed) {
                    std::vector<UidHole> room;
                    failed = ForEachPerson(
                        file, buffer_, from(part), from(part + 1), room,
                        [&](std::span<const UidHole> persons) {
                            // The filter is far larger than the cache: its words are asked for
                            // ahead.
                            constexpr std::size_t kAhead = 8;
                            for (std::size_t i = 0; i < persons.size(); ++i) {
                                if (i + kAhead < persons.size()) {
                                    filter.Prefetch(IdentifierKey(persons[i + kAhead].first));
                                }
                                const std::uint64_t key = IdentifierKey(persons[i].first);
                                if (filter.Add(key)) picks[part].push_back(key);
                            }
                        });
                });
            if (error) return error;
        }
        std::vector<std::uint64_t> picked;
        for (std::vector<std::uint64_t>& keys : picks) {
            picked.insert(picked.end(), keys.begin(), keys.end());
            keys = {};
        }
        if (picked.empty()) return {};
        std::sort(picked.begin(), picked.end());
        picked.erase(std::unique(picked.begin(), picked.end()), picked.end());

        // Then every occurrence of those keys, each part's in its order, counted in the file's.
        KeyCounts counts(picked);
        picked = {};
        std::vector<std::vector<UidHole>> found(parts);
        const std::error_code error = InParts(parts, [&](unsigned part, std::error_code& failed) {
            std::vector<UidHole> room;
            failed = ForEachPerson(file, buffer_, from(part), from(part + 1), room,
                                   [&](std::span<const UidHole> persons) {
                                       for (const UidHole& person : persons) {
                                           if (counts.MayHold(IdentifierKey(person.first)))
                                               found[part].push_back(person);
                                       }
                                   });
        });
        if (error) return error;
        for (const std::vector<UidHole>& persons : found) {
            for (const UidHole& person : persons) {
                std::uint64_t* const count = counts.CountOf(IdentifierKey(person.first));
                if (count == nullptr || ++*count == 1) continue;
                if (const std::error_code told =
                        later(person.at, NameUuid(person.first, std::to_string(*count)))) {
                    return told;
                }
            }
        }
        return {};
    } catch (const std::system_error& error) {
        return error.code();
    } catch (...) {
        return OutOfMemory();
    }
}

}  // namespace vok
