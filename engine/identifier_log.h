// The identifiers of a GEDCOM file's persons kept on disk while the file is written, so that a
// person written again can be given the identifier of its occurrence once the file is whole.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <system_error>
#include <vector>

#include "name_uuid.h"
#include "platform.h"

namespace vok {

// Where a record's UID stands in a text or file, and the person's first identifier, which it
// holds until the file's identifiers say otherwise.
struct UidHole {
    std::uint64_t at = 0;
    Uuid first{};
};

// Every person of one GEDCOM file, in the file's order: the first identifier written in its UID
// and the UID's place in the file, appended to a scratch file in the temporary folder (24 bytes
// a person, so that memory does not grow with the file; a file of a few thousand persons is
// held in memory whole, without one). Once the file is written whole,
// LaterOccurrences finds each person whose identifier the file held already and gives it the
// identifier IdentifierRegister would have given: the n-th occurrence of first gets
// NameUuid(first, "n"). Persons are told apart by IdentifierKey, as the register does; the two
// could differ only where an occurrence's identifier shares its key with another identifier of
// the file, one chance in 2^64 for each pair.
class IdentifierLog {
public:
    using ScratchMaker = FileHandle (*)();
    // make gives the scratch file, when the first person is noted (tests give another).
    explicit IdentifierLog(ScratchMaker make = &CreateScratchFile) : make_(make) {}

    // Notes the next persons written, their UIDs' places in holes counted from base. Throws
    // std::system_error when the scratch file cannot be made (FileError::NoScratchFile) or
    // written (FileError::IdentifierSpaceFull when its disk is full, else the system's reason).
    void Note(std::span<const UidHole> holes, std::uint64_t base = 0);
    void Note(const UidHole& hole) { Note(std::span(&hole, 1)); }
    std::uint64_t Count() const { return count_; }

    // Calls later(at, uuid) for each person that is a later occurrence, in the file's order, with
    // the place of its UID and the identifier of its occurrence. The scratch file is read twice,
    // on up to threads threads (a part of the persons each), later called on this one. The reason
    // when the scratch file could not be read back, memory ran out, or later gave back an error
    // (which ends it).
    using Later = std::function<std::error_code(std::uint64_t at, const Uuid& uuid)>;
    std::error_code LaterOccurrences(const Later& later, unsigned threads = 1);

    // Bits of the filter that picks the keys that may repeat, per person: more take more memory
    // at the end and check fewer keys by their counts. Tests take few, to have many false picks.
    void SetFilterBitsPerPerson(unsigned bits) { filterBits_ = bits; }

private:
    void WriteOut();

    ScratchMaker make_;
    FileHandle file_;
    std::vector<UidHole> buffer_;  // noted, not yet in the scratch file
    std::uint64_t count_ = 0;
    unsigned filterBits_ = 16;
};

}  // namespace vok
