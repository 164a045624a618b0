// The engine tests' own helpers, on the test support: conversions in memory that must be whole,
// the rows of a table, test folders and files, and writes that fail on purpose.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#ifdef __GLIBC__
#include <sys/types.h>
#endif

#include "conversion.h"
#include "cp1252.h"
#include "death_record.h"
#include "export_line.h"
#include "io_block.h"
#include "memory_conversion.h"
#include "platform.h"
#include "report_entries.h"
#include "report_savings.h"
#include "run_conversion.h"
#include "scoped_folder.h"

namespace vok::test {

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

// The purpose of a test's folder: "vok-", its suite and its name.
std::string FolderNameOfThisTest();

// Every name in the folder, sorted.
std::vector<std::string> NamesIn(const std::filesystem::path& folder);

// A test with a fresh folder of its own (named after the test), removed afterwards with whatever
// rights the test took away.
class FolderTest : public ::testing::Test {
protected:
    std::filesystem::path In(const std::filesystem::path& name) const { return folder_ / name; }
    void Write(const std::filesystem::path& name, std::string_view bytes) const;
    std::string Read(const std::filesystem::path& name) const;
    // The names in the folder, in order.
    std::vector<std::string> Listing() const { return NamesIn(folder_); }

    ScopedFolder scoped_{FolderNameOfThisTest()};
    const std::filesystem::path folder_ = scoped_.Path();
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
