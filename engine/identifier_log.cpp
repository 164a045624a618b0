// The identifiers of a GEDCOM file's persons kept on disk while the file is written, and the
// later occurrences found among them once it is whole.
#include "identifier_log.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <type_traits>

#include "failure_reason.h"
#include "file_errors.h"
#include "person_identity.h"

namespace vok {

namespace {

static_assert(std::is_trivially_copyable_v<UidHole> && sizeof(UidHole) == 24);

constexpr std::size_t kBufferedPersons = 4096;     // 96 KiB written at a time
constexpr std::size_t kPersonsReadAtOnce = 43690;  // about 1 MiB

std::error_code ScratchError(bool writing) {
    std::error_code error = LastSystemError();
    // A scratch file that cannot grow is the temporary folder's disk, not the output's.
    if (writing && (error == std::errc::no_space_on_device || error == std::errc::file_too_large)) {
        return make_error_code(FileError::IdentifierSpaceFull);
    }
    return error ? error : std::make_error_code(std::errc::io_error);
}

// The persons' keys as a split-block Bloom filter: each key sets one bit in each of the eight
// words of one 32-byte block. A key it has not been given is said to be new, but for a rare
// false pick (about one key in a thousand at 16 bits a key), never the other way round.
class KeyFilter {
public:
    explicit KeyFilter(std::uint64_t keys, unsigned bitsPerKey)
        : blocks_(std::max<std::uint64_t>(1, (keys * bitsPerKey + 255) / 256)),
          words_(std::make_unique<std::uint32_t[]>(blocks_ * 8)) {}

    void Prefetch(std::uint64_t key) const {
#if defined(__GNUC__) || defined(__clang__)
        __builtin_prefetch(&words_[BlockOf(key) * 8], 1);
#else
        (void)key;
#endif
    }
    // Adds key; true when every bit of it was set already: the key may have been added before.
    bool Add(std::uint64_t key) {
        constexpr std::uint32_t kSalts[8] = {0x47b6137bU, 0x44974d91U, 0x8824ad5bU, 0xa2b7289dU,
                                             0x705495c7U, 0x2df1424bU, 0x9efc4947U, 0x5c6bfb31U};
        std::uint32_t* const words = &words_[BlockOf(key) * 8];
        const auto low = static_cast<std::uint32_t>(key);
        bool seen = true;
        for (std::size_t i = 0; i < 8; ++i) {
            const std::uint32_t bit = 1U << ((low * kSalts[i]) >> 27);
            seen = seen && (words[i] & bit) != 0;
            words[i] |= bit;
        }
        return seen;
    }

private:
    std::uint64_t BlockOf(std::uint64_t key) const {
        // The high half of the key, scaled to the blocks; the low half picks the bits.
        return ((key >> 32) * blocks_) >> 32;
    }

    std::uint64_t blocks_;
    std::unique_ptr<std::uint32_t[]> words_;
};

// The keys that may repeat, each with the occurrences counted so far, in a table at most half
// full.
class KeyCounts {
public:
    explicit KeyCounts(const std::vector<std::uint64_t>& keys)
        : mask_(std::bit_ceil(std::max<std::size_t>(16, keys.size() * 2)) - 1),
          slots_(std::make_unique<Slot[]>(mask_ + 1)) {
        for (const std::uint64_t key : keys) *Find(key) = Slot{key, 0};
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

    std::size_t mask_;
    std::unique_ptr<Slot[]> slots_;
};

// Reads the scratch file from its start, calling each(persons) for every piece read; the
// reason when it could not be read whole. Without a file, the persons are all in memory.
template <typename Each>
std::error_code ReadBack(std::FILE* file, std::uint64_t count, const std::vector<UidHole>& held,
                         std::vector<UidHole>& room, Each each) {
    if (file == nullptr) {
        each(std::span<const UidHole>(held));
        return {};
    }
    ClearSystemError();
    if (!RewindFile(file)) return ScratchError(false);
    room.resize(kPersonsReadAtOnce);
    for (std::uint64_t left = count; left > 0;) {
        const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(left, room.size()));
        ClearSystemError();
        if (std::fread(room.data(), sizeof(UidHole), wanted, file) != wanted) {
            return ScratchError(false);
        }
        each(std::span<const UidHole>(room.data(), wanted));
        left -= wanted;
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
        throw std::system_error(ScratchError(true), "scratch file");
    }
    buffer_.clear();
}

std::error_code IdentifierLog::LaterOccurrences(const Later& later) {
    try {
        if (count_ == 0) return {};
        // A file of fewer persons than the buffer holds needs no scratch file.
        if (file_) {
            WriteOut();
            ClearSystemError();
            if (std::fflush(file_.get()) != 0) return ScratchError(true);
        }
        std::vector<UidHole> room;
        // First the keys that may repeat: those the filter says it has seen, a few more than
        // those that do.
        std::vector<std::uint64_t> picked;
        {
            KeyFilter filter(count_, filterBits_);
            const std::error_code error =
                ReadBack(file_.get(), count_, buffer_, room, [&](std::span<const UidHole> persons) {
                    // The filter is far larger than the cache: its blocks are asked for ahead.
                    constexpr std::size_t kAhead = 8;
                    for (std::size_t i = 0; i < persons.size(); ++i) {
                        if (i + kAhead < persons.size()) {
                            filter.Prefetch(IdentifierKey(persons[i + kAhead].first));
                        }
                        const std::uint64_t key = IdentifierKey(persons[i].first);
                        if (filter.Add(key)) picked.push_back(key);
                    }
                });
            if (error) return error;
        }
        if (picked.empty()) return {};
        std::sort(picked.begin(), picked.end());
        picked.erase(std::unique(picked.begin(), picked.end()), picked.end());
        // Then the occurrences of those keys, counted in the file's order.
        KeyCounts counts(picked);
        picked = {};
        std::error_code told;
        const std::error_code error =
            ReadBack(file_.get(), count_, buffer_, room, [&](std::span<const UidHole> persons) {
                for (const UidHole& person : persons) {
                    if (told) return;
                    std::uint64_t* const count = counts.CountOf(IdentifierKey(person.first));
                    if (count == nullptr || ++*count == 1) continue;
                    told = later(person.at, NameUuid(person.first, std::to_string(*count)));
                }
            });
        return error ? error : told;
    } catch (const std::system_error& error) {
        return error.code();
    } catch (...) {
        return OutOfMemory();
    }
}

}  // namespace vok
