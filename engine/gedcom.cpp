// The GEDCOM output: a file that today's genealogy programs import, one person per record.
#include "gedcom.h"

namespace vok {

void WriteGedcomHeader(LineWriter& writer, GedcomVersion version) {
    (void)version;
    writer.WriteLine("0 HEAD");
}

void WriteGedcomRecord(LineWriter& writer, const DeathRecord& record, std::int32_t number,
                       GedcomVersion version) {
    (void)record;
    (void)number;
    (void)version;
    writer.WriteLine("0 INDI");
}

void WriteGedcomTrailer(LineWriter& writer) { writer.WriteLine("0 TRLR"); }

}  // namespace vok
