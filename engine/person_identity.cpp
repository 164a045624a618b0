// Who a person is, as the GEDCOM identifier and the repeat check of several reports take it: the
// fields that tell the person, read as text, and the UUID made of them.
#include "person_identity.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "field_text.h"
#include "text.h"

namespace vok {

namespace {

// Decoded text (UTF-8) as the identity has it: lower case (the letters of the one table in
// text.h), single spaces.
void AppendIdentityPart(std::string& out, std::string_view utf8) {
    const std::size_t start = out.size();
    out.resize(start + utf8.size());
    char* const begin = out.data() + start;
    char* to = begin;
    bool space = false;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        // Eight ASCII bytes at once: A-Z get the 0x20 of their small letters, and single spaces
        // between other bytes stay as they are. A space at either end of the eight, or two side
        // by side, are left to the bytes one by one below, which drop and join them.
        if (!space && i + 8 <= utf8.size()) {
            std::uint64_t word;
            std::memcpy(&word, utf8.data() + i, 8);
            constexpr std::uint64_t kOnes = 0x0101010101010101u;
            constexpr std::uint64_t kHighBits = 0x8080808080808080u;
            constexpr std::uint64_t kLowBits = ~kHighBits;
            constexpr std::uint64_t kEnds = 0x80u | (std::uint64_t{0x80} << 56);
            const std::uint64_t spaces = word ^ (kOnes * ' ');
            // The high bit of each byte that is a space (exact where no byte has its high bit).
            const std::uint64_t isSpace = ~(((spaces & kLowBits) + kLowBits) | spaces) & kHighBits;
            if ((word & kHighBits) == 0 && (isSpace & kEnds) == 0 &&
                (isSpace & (isSpace << 8)) == 0) {
                const std::uint64_t atLeastA = word + kOnes * (0x80 - 'A');
                const std::uint64_t aboveZ = word + kOnes * (0x7F - 'Z');
                word |= ((atLeastA & ~aboveZ) & kHighBits) >> 2;
                std::memcpy(to, &word, 8);
                to += 8;
                i += 7;
                continue;
            }
        }
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if (byte < 0x80) {
            if (byte == ' ') {
                space = to != begin;
                continue;
            }
            if (space) *to++ = ' ';
            space = false;
            *to++ =
                static_cast<char>(byte + (static_cast<unsigned>(byte - 'A') < 26u ? 'a' - 'A' : 0));
            continue;
        }
        const auto next = static_cast<unsigned char>(i + 1 < utf8.size() ? utf8[i + 1] : 0);
        if (byte == 0xC2 && next == 0xA0) {  // the no-break space
            ++i;
            space = to != begin;
            continue;
        }
        if (space) *to++ = ' ';
        space = false;
        if (byte >= 0xC2 && byte < 0xE0 && (next & 0xC0) == 0x80) {
            // A letter of two bytes has its small form in two bytes too (Ÿ U+0178 is ÿ U+00FF).
            const auto code = static_cast<char32_t>(((byte & 0x1Fu) << 6) | (next & 0x3Fu));
            to = PutUtf8(to, LowerLetter(code));
            ++i;
            continue;
        }
        *to++ = static_cast<char>(byte);
    }
    out.resize(static_cast<std::size_t>(to - out.data()));
}

}  // namespace

void AppendIdentityField(std::string& out, std::string_view field, std::string& room,
                         std::u32string& codes) {
    // Printable ASCII (identity numbers, dates) is its own UTF-8.
    if (std::all_of(field.begin(), field.end(), [](char c) { return c >= 0x20 && c < 0x7F; })) {
        AppendIdentityPart(out, field);
        return;
    }
    room.clear();
    AppendFieldText(room, field, codes);
    AppendIdentityPart(out, room);
}

namespace {

// A date without the unknown parts that one version writes as "-00" and the other leaves out
// ("1950-00-00" and "1950" alike).
void AppendIdentityDate(std::string& out, std::string_view field, std::string& room,
                        std::u32string& codes) {
    field = Trim(field);
    while (field.size() > 4 && field.ends_with("-00")) field.remove_suffix(3);
    AppendIdentityField(out, field, room, codes);
}

}  // namespace

void AppendPersonIdentity(std::string& out, const DeathRecord& record, std::string_view surname,
                          std::string_view given, std::string& room, std::u32string& codes) {
    AppendIdentityField(out, record.Personnr, room, codes);
    out.push_back('\n');
    AppendIdentityPart(out, surname);
    out.push_back('\n');
    AppendIdentityPart(out, given);
    out.push_back('\n');
    AppendIdentityDate(out, record.Foddat, room, codes);
    out.push_back('\n');
    AppendIdentityDate(out, record.Doddat, room, codes);
}

void AppendPersonIdentity(std::string& out, const DeathRecord& record, std::u32string& codes) {
    std::string surname;
    std::string given;
    std::string room;
    AppendFieldText(surname, record.Efternamn, codes);
    AppendFieldText(given, record.Fornamn, codes);
    AppendPersonIdentity(out, record, surname, given, room, codes);
}

std::uint64_t IdentifierKey(const Uuid& uuid) {
    // The first eight bytes hold four fixed bits (the version); the last eight fold them away.
    std::uint64_t first;
    std::uint64_t last;
    std::memcpy(&first, uuid.data(), 8);
    std::memcpy(&last, uuid.data() + 8, 8);
    const std::uint64_t key = first ^ (last * 0x9E3779B97F4A7C15u);
    return key == 0 ? 1 : key;
}

namespace {

std::size_t SlotOf(std::uint64_t key, std::size_t capacity) {
    return static_cast<std::size_t>((key ^ (key >> 29)) * 0xBF58476D1CE4E5B9u >> 20) &
           (capacity - 1);
}

}  // namespace

void IdentifierRegister::Grow() {
    const std::size_t capacity = capacity_ == 0 ? 1024 : capacity_ * 2;
    auto slots = std::make_unique<std::uint64_t[]>(capacity);  // all free
    std::swap(slots, slots_);
    const std::size_t old = std::exchange(capacity_, capacity);
    size_ = 0;
    for (std::size_t i = 0; i < old; ++i) {
        if (slots[i] != 0) Add(slots[i]);
    }
}

bool IdentifierRegister::Add(std::uint64_t key) {
    // At most three quarters full, so that a search meets a free slot soon.
    if (size_ + 1 > capacity_ / 4 * 3) Grow();
    for (std::size_t slot = SlotOf(key, capacity_);; slot = (slot + 1) & (capacity_ - 1)) {
        if (slots_[slot] == key) return false;
        if (slots_[slot] == 0) {
            slots_[slot] = key;
            ++size_;
            return true;
        }
    }
}

void IdentifierRegister::Prefetch(const Uuid& first) const {
#if defined(__GNUC__) || defined(__clang__)
    if (capacity_ > 0) __builtin_prefetch(&slots_[SlotOf(IdentifierKey(first), capacity_)]);
#else
    (void)first;
#endif
}

Uuid IdentifierRegister::Give(const Uuid& first) {
    Uuid uuid = first;
    for (unsigned occurrence = 2; !Add(IdentifierKey(uuid)); ++occurrence) {
        uuid = NameUuid(first, std::to_string(occurrence));
    }
    return uuid;
}

Uuid PersonUuid(const DeathRecord& record, std::string& room, std::u32string& codes) {
    room.clear();
    AppendPersonIdentity(room, record, codes);
    return NameUuid(kVokNamespace, room);
}

}  // namespace vok
