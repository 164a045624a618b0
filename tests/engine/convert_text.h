// Test helper: converts a report held in memory, with no disk involved.
#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "death_record.h"
#include "io_block.h"

namespace vok::test {

struct ConvertedText {
    std::string output;
    std::string notes;
    std::uint32_t recordsWritten = 0;  // the table header row not counted
};

// The lines of a report, each ended with CR LF as the printer writes them.
std::string Report(std::initializer_list<std::string_view> lines);

// Runs ConvertReport over the bytes of report. The header blocks of an export carry the names
// given here.
ConvertedText ConvertText(std::string_view report, ReportVersion version, OutputKind kind,
                          std::string outputHeaderName = "ut.frl",
                          std::string notesHeaderName = "ut.ant");

// The rows of a table file after its header row, each without its line end. A table without a
// header row, or that does not end with a line end, is a test failure.
std::vector<std::string> TableRows(std::string_view table);

// The records of a table file, read back from its rows (for test values that hold no ";"). A row
// with too few or too many fields is a test failure.
std::vector<DeathRecord> RecordsFromTable(std::string_view table);

// A source over bytes held in memory (which must outlive it), giving at most `most` bytes a read.
ByteSource MemorySource(std::string_view bytes,
                        std::size_t most = std::numeric_limits<std::size_t>::max());

// A sink that appends what it is given to bytes (which must outlive it).
ByteSink AppendTo(std::string& bytes);

// A new, empty folder under the system's temporary folder, named prefix-<time>-<serial> so that
// tests running at once never share one; the caller removes it.
std::filesystem::path FreshFolder(std::string_view prefix);

// The bytes of a file, or the empty text when it cannot be read.
std::string ReadFileBytes(const std::filesystem::path& name);

}  // namespace vok::test
