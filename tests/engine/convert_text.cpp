// The engine tests' own helpers, on the test support: conversions in memory that must be whole,
// the rows of a table, test folders and files, and writes that fail on purpose.
#include "convert_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace vok::test {

ConvertedText ConvertText(std::string_view report, ReportVersion version, OutputKind kind,
                          std::string outputHeaderName, std::string notesHeaderName) {
    TextRun run;
    run.kind = kind;
    run.outputHeaderName = std::move(outputHeaderName);
    run.notesHeaderName = std::move(notesHeaderName);
    const TextReport reports[] = {{report, version}};
    ConvertedText result = ConvertTexts(reports, run);
    EXPECT_TRUE(result.whole) << "memory takes every byte: the outputs must be whole";
    return result;
}

std::vector<std::string> TableRows(std::string_view table) {
    std::vector<std::string> rows;
    std::size_t begin = 0;
    for (std::size_t end; (end = table.find("\r\n", begin)) != std::string_view::npos;
         begin = end + 2) {
        rows.emplace_back(table.substr(begin, end - begin));
    }
    EXPECT_EQ(begin, table.size()) << "the table does not end with a line end";
    if (rows.empty()) {
        ADD_FAILURE() << "no header row";
        return rows;
    }
    rows.erase(rows.begin());
    return rows;
}

std::vector<DeathRecord> RecordsFromTable(std::string_view table) {
    std::vector<DeathRecord> records;
    for (const std::string& row : TableRows(table)) {
        DeathRecord record;
        std::size_t begin = 0;
        for (std::string* field : FieldsOf(record)) {
            std::size_t end = row.find(';', begin);
            if (end == std::string::npos) {
                ADD_FAILURE() << "short row: " << row;
                break;
            }
            field->assign(row, begin, end - begin);
            begin = end + 1;
        }
        EXPECT_EQ(begin, row.size()) << "long row: " << row;
        records.push_back(std::move(record));
    }
    return records;
}

std::string ReadFileBytes(const std::filesystem::path& name) {
    std::ifstream file(name, std::ios::binary);
    // A folder opens, and then throws on the first read.
    try {
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    } catch (const std::exception&) {
        return {};
    }
}

void WriteFileBytes(const std::filesystem::path& name, std::string_view bytes) {
    std::ofstream file(name, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    file.close();
    EXPECT_TRUE(file) << "could not write " << name;
}

bool IsTemporaryName(const std::filesystem::path& name) {
    // Spelt in UTF-8, which holds every name on every system.
    const std::u8string file = name.filename().u8string();
    return file.find(u8".vok-ej-klar") != std::u8string::npos ||
           file.find(u8".vok-las") != std::u8string::npos || file.starts_with(u8"~vok");
}

std::vector<std::string> NamesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> TemporaryFilesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (!IsTemporaryName(entry.path())) continue;
        const std::u8string name = entry.path().filename().u8string();
        names.emplace_back(name.begin(), name.end());
    }
    std::sort(names.begin(), names.end());
    return names;
}

#ifdef __GLIBC__
struct FailingWrites::File {
    FailingWrites* writes;
    FileHandle real;
    bool failing = false;
};

bool FailingWrites::ThisOneFails(const File& file) {
    if (file.failing) return true;
    if (spread_ == Spread::EveryFile && failed_.load()) return true;
    const bool fails = counted_.fetch_add(1) + 1 == failAt_;
    if (fails) failed_.store(true);
    return fails;
}

FileCreator FailingWrites::Creator() {
    return [this](const std::filesystem::path& name, std::error_code& error) {
        FileHandle real = CreateNewForWriting(name, error);
        if (!real) return FileHandle();
        auto* file = new File{this, std::move(real)};
        const cookie_io_functions_t functions{nullptr, Write, nullptr, Close};
        std::FILE* stream = fopencookie(file, "wb", functions);
        if (stream == nullptr) {
            delete file;
            error = std::make_error_code(std::errc::not_enough_memory);
            return FileHandle();
        }
        // The stream is the file of its name to the platform, which locks it, flushes it to the
        // disk and compares it with the name through its descriptor.
        stream->_fileno = ::fileno(file->real.get());
        std::setvbuf(stream, nullptr, _IONBF, 0);  // as the engine's own files: a write each
        return FileHandle(stream);
    };
}

ssize_t FailingWrites::Write(void* cookie, const char* bytes, std::size_t size) {
    File& file = *static_cast<File*>(cookie);
    std::size_t taken = size;
    if (file.writes->ThisOneFails(file)) {
        taken = file.failing ? 0 : size / 2;
        file.failing = true;
    }
    taken = std::fwrite(bytes, 1, taken, file.real.get());
    if (file.failing) errno = ENOSPC;
    return static_cast<ssize_t>(taken);
}

int FailingWrites::Close(void* cookie) {
    File* file = static_cast<File*>(cookie);
    const bool fails = !file->failing && file->writes->ThisOneFails(*file);
    const bool closed = CloseFile(std::move(file->real));
    delete file;
    if (fails) errno = ENOSPC;
    return closed && !fails ? 0 : -1;
}
#endif

std::string FolderNameOfThisTest() {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    if (test == nullptr) return "vok-test";
    return std::string("vok-") + test->test_suite_name() + "-" + test->name();
}

void FolderTest::Write(const std::filesystem::path& name, std::string_view bytes) const {
    WriteFileBytes(In(name), bytes);
}

std::string FolderTest::Read(const std::filesystem::path& name) const {
    return ReadFileBytes(In(name));
}

std::string NumberedPerson(int n) {
    const std::string day = std::to_string(n % 28 + 1);
    return EntryText(ReportVersion::Sdb2, {.personnr = "19010203-" + std::to_string(1000 + n),
                                           .name = "Andersson, Karl " + std::to_string(n),
                                           .street = "Storgatan " + day,
                                           .postal = Cp1252("123 45 Småby"),
                                           .death = day + "/5 1980",
                                           .birth = "3/2 1901 i Storby",
                                           .comments = {"Gift"}});
}

std::string NumberedPersons(int first, int last) {
    std::string report;
    for (int n = first; n <= last; ++n) report += NumberedPerson(n);
    return report;
}

}  // namespace vok::test
