// The GEDCOM output: a file that today's genealogy programs import, one person per record.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "death_record.h"
#include "line_io.h"

namespace vok {

// The byte-order mark and the header, the submitter and the one source record (the disc) that
// every person's citation points to.
void WriteGedcomHeader(LineWriter& writer, GedcomVersion version);

// One INDI record for a finished record, numbered as in the other outputs.
void WriteGedcomRecord(LineWriter& writer, const DeathRecord& record, std::int32_t number,
                       GedcomVersion version);

// "0 TRLR".
void WriteGedcomTrailer(LineWriter& writer);

}  // namespace vok
