// Test helper: converts a report held in memory, with no disk involved.
#include "convert_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "conversion_job.h"
#include "run_conversion.h"

namespace vok::test {

std::string Report(std::initializer_list<std::string_view> lines) {
    std::string report;
    for (std::string_view line : lines) {
        report.append(line);
        report.append("\r\n");
    }
    return report;
}

ConvertedText ConvertText(std::string_view report, ReportVersion version, OutputKind kind,
                          std::string outputHeaderName, std::string notesHeaderName) {
    ConvertedText result;
    {
        ConversionJob job(MemorySource(report), AppendTo(result.output),
                          kind == OutputKind::Export ? AppendTo(result.notes) : ByteSink{}, kind,
                          version);
        job.input.SetLineEnds(LineEndsOf(report));
        job.outputHeaderName = std::move(outputHeaderName);
        job.notesHeaderName = std::move(notesHeaderName);
        ConvertReport(job);
        result.recordsWritten = job.recordsWritten;
        job.output.Flush();
        job.notes.Flush();
    }
    return result;
}

ByteSource MemorySource(std::string_view bytes, std::size_t most) {
    return [bytes, most, offset = std::size_t{0}](char* buffer, std::size_t capacity) mutable {
        const std::size_t count = std::min({capacity, most, bytes.size() - offset});
        if (count > 0) std::memcpy(buffer, bytes.data() + offset, count);
        offset += count;
        return count;
    };
}

ByteSink AppendTo(std::string& bytes) {
    return [&bytes](std::string_view written) {
        bytes.append(written);
        return true;
    };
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
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::filesystem::path FreshFolder(std::string_view prefix) {
    static std::atomic<int> serial{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        (std::string(prefix) + "-" + std::to_string(stamp) + "-" + std::to_string(++serial));
    std::filesystem::create_directories(folder);
    return folder;
}

}  // namespace vok::test
