// Reports held in memory converted through the run's own reading, with no disk involved (but for
// the scratch file of a GEDCOM file's identifier log): for the tests, the fuzz targets and the
// sweeps alike (no test framework here).
#pragma once

#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "conversion.h"
#include "death_record.h"
#include "io_block.h"
#include "run_conversion.h"

namespace vok::test {

struct ConvertedText {
    std::string output;
    std::string notes;
    std::uint32_t recordsWritten = 0;  // the table header row not counted
    std::uint32_t repeatsLeftOut = 0;
    bool whole = false;                  // what ConvertReports said of the outputs
    std::vector<ReportOutcome> reports;  // one for each report, in order
};

// A report held in memory, with the version it is read as.
struct TextReport {
    std::string_view bytes;
    ReportVersion version = ReportVersion::Sdb2;
};

// How each read of a report falls: every read gives `most` bytes (the last what is left), or
// each gives 1 to `most`, its size taken from the report's own bytes, as a pipe does, so that
// every line and CR LF pair is split at every place somewhere.
enum class Reads { UpToMost, SizedByTheBytes };

// How the reports are converted. The header blocks of an export carry the names given here.
struct TextRun {
    OutputKind kind = OutputKind::Table;
    GedcomVersion gedcom = GedcomVersion::V551;
    ReadingOptions reading;  // threads 1: line by line on this thread
    std::size_t most = std::numeric_limits<std::size_t>::max();  // bytes a read gives at most
    Reads reads = Reads::UpToMost;
    std::string outputHeaderName = "ut.frl";
    std::string notesHeaderName = "ut.ant";
    // GEDCOM: the identifiers kept in an IdentifierLog and the later occurrences' UIDs written
    // into the whole output afterwards, as a run into a file does; else in the register in memory.
    bool logIdentifiers = false;
};

// Runs ConvertReports over the reports, each fed from memory, the job's version the first's. A
// logged identifier that cannot be written back makes the outputs not whole.
ConvertedText ConvertTexts(std::span<const TextReport> reports, const TextRun& run);

// A sink that appends what it is given to bytes (which must outlive it).
ByteSink AppendTo(std::string& bytes);

}  // namespace vok::test
