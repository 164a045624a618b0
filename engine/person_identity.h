// Who a person is, as the GEDCOM identifier and the repeat check of several reports take it: the
// fields that tell the person, read as text, and the UUID made of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "death_record.h"
#include "name_uuid.h"

namespace vok {

// Vok's own namespace for the UUIDs of the persons and the source it writes. It is fixed for
// good: another would give every person another identifier.
inline constexpr Uuid kVokNamespace = UuidFromText("94d41a63-36d1-48b3-96b8-689304af54cd");
static_assert(kVokNamespace[0] == 0x94 && kVokNamespace[15] == 0xCD);

// A field as a person's identity compares it: read as AppendFieldText reads it, in lower case,
// with single spaces. room is for the decoded field, reused from call to call.
void AppendIdentityField(std::string& out, std::string_view field, std::string& room,
                         std::u32string& codes);

// The text a person's UID is made from: identity number, surname, first names, birth and death
// dates, one a line, each read as AppendFieldText reads it, in lower case, with single spaces,
// the dates without the "-00" of an unknown month or day. So the capitals of a version 1
// report, DOS or Windows bytes for the Swedish letters and both ways of writing a year alone
// give the same text.
void AppendPersonIdentity(std::string& out, const DeathRecord& record, std::u32string& codes);

// The same, with the surname and first names already read as text (in whatever case: the
// identity lowers it). room is for a decoded field, reused from call to call.
void AppendPersonIdentity(std::string& out, const DeathRecord& record, std::string_view surname,
                          std::string_view given, std::string& room, std::u32string& codes);

// The person's UUID (version 5) in Vok's own namespace, from AppendPersonIdentity's text.
// room is reused from call to call.
Uuid PersonUuid(const DeathRecord& record, std::string& room, std::u32string& codes);

// 64 bits of an identifier, never 0, by which the registers tell persons apart: two different
// identifiers share them with a chance of one in 2^64, which would only give the second another
// occurrence's identifier.
std::uint64_t IdentifierKey(const Uuid& uuid);

// The identifiers given in one file, so that each person written there has one of its own. A
// person whose identifier the file holds already (printed twice in a report, say) gets that of
// its next occurrence: the UUID of the occurrence's number ("2", "3", ...) in the namespace of
// its first identifier, as lasting as the first. Held in memory as the IdentifierKey of each
// identifier given, in a table at most three quarters full (8 to 21 bytes a person): for an
// output that is written once, front to back (a pipe, a device, memory). A file written under
// a temporary name keeps its persons in an IdentifierLog instead, on disk.
class IdentifierRegister {
public:
    // The identifier of the next person written whose first identifier is first, noted as given.
    // Throws std::bad_alloc when memory runs out.
    Uuid Give(const Uuid& first);
    // Asks for the slot of first to be brought into the cache, for a Give soon after.
    void Prefetch(const Uuid& first) const;

private:
    // Adds key unless it is held already; true when it was added.
    bool Add(std::uint64_t key);
    void Grow();

    std::unique_ptr<std::uint64_t[]> slots_;  // 0 marks a free slot
    std::size_t capacity_ = 0;                // 0 or a power of two
    std::size_t size_ = 0;
};

}  // namespace vok
