// The GEDCOM output: a file that today's genealogy programs import, one person per record.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "death_record.h"
#include "identifier_log.h"
#include "line_io.h"
#include "name_uuid.h"
#include "person_identity.h"

namespace vok {

// The byte-order mark and the header, the submitter and the one source record (the disc) that
// every person's citation points to.
void WriteGedcomHeader(LineWriter& writer, GedcomVersion version);

// Room the record writer reuses from record to record. Each thread that writes records owns one
// (on its own stack, not as thread-local storage), so that writing a record seldom allocates.
struct GedcomScratch {
    std::u32string codes;
    std::string given;
    std::string surname;
    std::string value;
    std::string escaped;
    std::string place;
    std::string part;
    std::string identity;
};

// How the records' UIDs are given: by the file's register in memory, when the records are
// written in the file's order to an output written once; otherwise each as the person's first
// identifier, noted with its place in the file in the file's log (written there in order) or in
// holes (formatted into a text before the records before it are known).
struct GedcomUids {
    IdentifierRegister* inOrder = nullptr;
    IdentifierLog* logged = nullptr;
    std::vector<UidHole>* holes = nullptr;
};

// A UID's value as the version writes it: 36 characters either way.
std::array<char, 36> UidTextOf(const Uuid& uuid, GedcomVersion version);

// One INDI record for a finished record, numbered as in the other outputs. Version 1 reports
// print names and places in capitals; those are written with capitalised words. The person's
// UID is the same in every file written for the same person, see PersonUuid; the same person
// written again in one file gets the identifier of that occurrence, see IdentifierRegister and
// IdentifierLog.
void WriteGedcomRecord(LineWriter& writer, const DeathRecord& record, std::int32_t number,
                       ReportVersion report, GedcomVersion version, GedcomScratch& scratch,
                       GedcomUids uids);

// Gives the records of text in order the identifiers the file's register gives them, in place:
// the UIDs in holes, written as the persons' first identifiers.
void GiveUidsInOrder(std::string& text, const std::vector<UidHole>& holes, GedcomVersion version,
                     IdentifierRegister& identifiers);

// "0 TRLR".
void WriteGedcomTrailer(LineWriter& writer);

}  // namespace vok
