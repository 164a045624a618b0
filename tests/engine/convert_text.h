// Test helper: converts reports held in memory through the run's own reading, with no disk
// involved (but for the scratch file of a GEDCOM file's identifier log).
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#ifdef __GLIBC__
#include <sys/types.h>
#endif

#include "conversion.h"
#include "death_record.h"
#include "io_block.h"
#include "platform.h"
#include "report_savings.h"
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

// How the reports are converted. The header blocks of an export carry the names given here.
struct TextRun {
    OutputKind kind = OutputKind::Table;
    GedcomVersion gedcom = GedcomVersion::V551;
    ReadingOptions reading;  // threads 1: line by line on this thread
    std::size_t most = std::numeric_limits<std::size_t>::max();  // bytes a read gives at most
    std::string outputHeaderName = "ut.frl";
    std::string notesHeaderName = "ut.ant";
    // GEDCOM: the identifiers kept in an IdentifierLog and the later occurrences' UIDs written
    // into the whole output afterwards, as a run into a file does; else in the register in memory.
    bool logIdentifiers = false;
};

// The lines of a report, each ended with CR LF as the printer writes them.
std::string Report(std::initializer_list<std::string_view> lines);

// Runs ConvertReports over the reports, each fed from memory by MemoryReport.
ConvertedText ConvertTexts(std::span<const TextReport> reports, const TextRun& run);

// One report, line by line.
ConvertedText ConvertText(std::string_view report, ReportVersion version, OutputKind kind,
                          std::string outputHeaderName = "ut.frl",
                          std::string notesHeaderName = "ut.ant");

// The rows of a table file after its header row, each without its line end. A table without a
// header row, or that does not end with a line end, is a test failure.
std::vector<std::string> TableRows(std::string_view table);

// The records of a table file, read back from its rows (for test values that hold no ";"). A row
// with too few or too many fields is a test failure.
std::vector<DeathRecord> RecordsFromTable(std::string_view table);

// A sink that appends what it is given to bytes (which must outlive it).
ByteSink AppendTo(std::string& bytes);

// A new, empty folder under the system's temporary folder, named prefix-<time>-<serial> so that
// tests running at once never share one; the caller removes it.
std::filesystem::path FreshFolder(std::string_view prefix);

// A test with a fresh folder of its own (named after its suite), removed afterwards with whatever
// rights the test took away.
class FolderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::filesystem::path In(const std::filesystem::path& name) const { return folder_ / name; }
    void Write(const std::filesystem::path& name, std::string_view bytes) const;
    std::string Read(const std::filesystem::path& name) const;

    std::filesystem::path folder_;
};

// Person n of a report (SDB2): identity number, names and dates differ from person to person.
std::string NumberedPerson(int n);
// Persons first to last, in that order.
std::string NumberedPersons(int first, int last);

// The bytes of a file, or the empty text when it cannot be read.
std::string ReadFileBytes(const std::filesystem::path& name);

// Writes the bytes as the whole file, replacing what was there; a failure fails the test.
void WriteFileBytes(const std::filesystem::path& name, std::string_view bytes);

// True for a name a run writes into, keeps an earlier file under or locks the output name with
// until it is done: "<name>.vok-ej-klar....tmp", "<name>.vok-las.tmp", or the short "~vok....tmp".
bool IsTemporaryName(const std::filesystem::path& name);

// The temporary files in the folder, by name; none after any run has ended.
std::vector<std::string> TemporaryFilesIn(const std::filesystem::path& folder);

#ifdef __GLIBC__
// Makes new files for writing as the system does, whose writes fail from the n-th on, counted
// over every write and every close of every file made through it (0: none fails). The failing
// write puts half its bytes on the disk and tells that the disk is full, as a disk that fills up
// does; the writes after it fail too, of that file only or, on a disk that is full, of every
// file. A failing close tells it too late, as a network share may. (Made with fopencookie, which
// only glibc has.)
class FailingWrites {
public:
    enum class Spread { ThatFile, EveryFile };

    explicit FailingWrites(std::uint64_t n, Spread spread = Spread::ThatFile)
        : failAt_(n), spread_(spread) {}
    FailingWrites(const FailingWrites&) = delete;
    FailingWrites& operator=(const FailingWrites&) = delete;

    // For FileOpeners::forWriting; this object must outlive the run.
    FileCreator Creator();
    std::uint64_t Counted() const { return counted_.load(); }
    bool Failed() const { return failed_.load(); }

private:
    struct File;
    bool ThisOneFails(const File& file);
    static ssize_t Write(void* cookie, const char* bytes, std::size_t size);
    static int Close(void* cookie);

    const std::uint64_t failAt_;
    const Spread spread_;
    std::atomic<std::uint64_t> counted_{0};
    std::atomic<bool> failed_{false};
};
#endif

}  // namespace vok::test
