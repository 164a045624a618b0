// The checks behind the fuzz targets: one report converted four ways through the run's own
// reading, the results held against each other and against the shape of the output formats.
#include "report_checks.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "memory_conversion.h"
#include "report_encoding.h"

namespace vok::fuzz {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kTableHeader =
    "Personnr;Efternamn;Fornamn;Adress;Postnr;Ort;Doddat;Kyrkobokf;Mantalskr;Foddat;Fodort;"
    "Kommentar;Kalla;\r\n";
constexpr std::string_view kExportHeader = "Fornlid - Vok.Exe\r\nut.frl\r\n\r\n\r\n";
constexpr std::string_view kNotesHeader = "Fornlid - Vok.Exe\r\nut.ant\r\n\r\n\r\n";

// A broken rule must stop the fuzzer with the input that broke it.
void Require(bool holds, const char* rule) {
    if (holds) return;
    std::fprintf(stderr, "broken: %s\n", rule);
    std::abort();
}

// A report from memory through the run's own reading. In pieces, each read gives 1 to most
// bytes, their sizes taken from the report's own bytes, as from a pipe: every read starts a new
// block, so lines and CR LF pairs are split at every place. Else all the bytes come in one read,
// as from a file that fits in one block.
test::ConvertedText Convert(std::string_view report, ReportVersion version, OutputKind kind,
                            std::size_t most, bool inPieces) {
    test::TextRun run;
    run.kind = kind;
    if (inPieces) {
        run.most = most;
        run.reads = test::Reads::SizedByTheBytes;
    }
    const test::TextReport reports[] = {{report, version}};
    test::ConvertedText result = test::ConvertTexts(reports, run);
    const ReportOutcome& outcome = result.reports[0];
    Require(result.whole, "memory sinks take every record");
    Require(outcome.state == ReportState::ReadWhole, "a report in memory is read whole");
    // Or no text: a Unicode mark alone is what an editor saves for an empty file.
    Require(
        outcome.empty == report.empty() ||
            (outcome.empty && RecogniseEncoding(report.substr(0, kEncodingSampleSize)).encoding !=
                                  ReportEncoding::Windows1252),
        "a report is empty when it has no bytes");
    Require(outcome.recordsWritten == result.recordsWritten, "the report's count is the run's");
    return result;
}

// The lines after a header block, each without its line end; the text must start with the
// header and end with a line end.
std::vector<std::string_view> LinesAfter(std::string_view text, std::string_view header) {
    Require(text.starts_with(header), "an output starts with its header");
    text.remove_prefix(header.size());
    Require(text.empty() || text.ends_with(kLineEnd), "an output ends after a whole line");
    std::vector<std::string_view> lines;
    for (std::size_t end; (end = text.find(kLineEnd)) != std::string_view::npos;) {
        lines.push_back(text.substr(0, end));
        text.remove_prefix(end + kLineEnd.size());
    }
    return lines;
}

void CheckTable(const test::ConvertedText& table) {
    Require(table.notes.empty(), "a table run writes no notes");
    const std::vector<std::string_view> rows = LinesAfter(table.output, kTableHeader);
    Require(rows.size() == table.recordsWritten, "one table row per record written");
    for (std::string_view row : rows) Require(row.ends_with(';'), "every table field ends with ;");
}

// The number in front of a line, up to the separator after it; empty when there is none.
std::string_view LeadingNumber(std::string_view line, char separator) {
    const std::size_t digits = line.find_first_not_of("0123456789");
    if (digits == 0 || digits == std::string_view::npos || line[digits] != separator) return {};
    return line.substr(0, digits);
}

// Shorter digit strings are smaller numbers: there are no leading zeros.
bool NotGreater(std::string_view a, std::string_view b) {
    return a.size() != b.size() ? a.size() < b.size() : a <= b;
}

void CheckExport(const test::ConvertedText& exported) {
    const std::vector<std::string_view> lines = LinesAfter(exported.output, kExportHeader);
    const std::vector<std::string_view> notes = LinesAfter(exported.notes, kNotesHeader);
    Require(lines.size() == exported.recordsWritten, "one export line per record written");
    Require(notes.size() == lines.size(), "one notes line per export line");
    std::string_view previous = "0";
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view number = LeadingNumber(lines[i], '\\');
        Require(!number.empty(), "an export line starts with its record number");
        Require(number == "0" || number.front() != '0', "record numbers have no leading zeros");
        Require(LeadingNumber(notes[i], ':') == number,
                "a notes line starts with the number of its export line");
        Require(lines[i].ends_with('\\'), "every export column ends with \\");
        Require(NotGreater(previous, number), "record numbers never go down");
        previous = number;
    }
}

// True when every CR is followed by an LF and every LF follows a CR.
bool OnlyCrLfLineEnds(std::string_view report) {
    for (std::size_t i = 0; i < report.size(); ++i) {
        if (report[i] == '\r' && (i + 1 == report.size() || report[i + 1] != '\n')) return false;
        if (report[i] == '\n' && (i == 0 || report[i - 1] != '\r')) return false;
    }
    return true;
}

}  // namespace

std::optional<std::string> AsReachedTheUser(std::string_view report, test::Saving saving,
                                            test::LineEndMix mix, std::size_t stretch) {
    const auto startOf = [](std::string_view bytes) {
        return bytes.substr(0, kEncodingSampleSize);
    };
    if (RecogniseEncoding(startOf(report)).encoding != ReportEncoding::Windows1252) return {};
    if (mix != test::LineEndMix::CrLf && !OnlyCrLfLineEnds(report)) return {};
    const std::optional<std::string> mixed = test::WithLineEnds(report, mix, stretch);
    if (!mixed) return {};
    std::string saved = test::Saved(*mixed, saving);
    const ReportEncoding recognised = RecogniseEncoding(startOf(saved)).encoding;
    const bool ascii = std::all_of(report.begin(), report.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    switch (saving) {
        case test::Saving::AsPrinted:
            break;
        case test::Saving::Utf8:
            if (recognised != ReportEncoding::Utf8 && !ascii) return {};
            break;
        case test::Saving::Utf8WithMark:
            break;
        case test::Saving::Utf16LittleEndian:
            break;
        case test::Saving::Utf16BigEndian:
            break;
        case test::Saving::Utf16WithoutMark:
            if (recognised != ReportEncoding::Utf16LittleEndian) return {};
            break;
    }
    return saved;
}

void CheckReport(const std::uint8_t* data, std::size_t size, ReportVersion version) {
    const std::string_view report(reinterpret_cast<const char*>(data), size);
    const std::string before(report);
    const std::size_t most = size == 0 ? 1 : 1 + static_cast<std::size_t>(data[0] % 16);

    const test::ConvertedText table = Convert(report, version, OutputKind::Table, most, false);
    CheckTable(table);
    const test::ConvertedText tableInPieces =
        Convert(report, version, OutputKind::Table, most, true);
    Require(tableInPieces.output == table.output, "a table does not depend on how reads fall");
    Require(tableInPieces.recordsWritten == table.recordsWritten, "the count does not either");

    const test::ConvertedText exported = Convert(report, version, OutputKind::Export, most, false);
    CheckExport(exported);
    const test::ConvertedText exportedInPieces =
        Convert(report, version, OutputKind::Export, most, true);
    Require(exportedInPieces.output == exported.output && exportedInPieces.notes == exported.notes,
            "an export pair does not depend on how reads fall");
    Require(exported.recordsWritten == table.recordsWritten,
            "the output kind does not change which records are found");

    // The same report saved as Unicode (data[0] bits 4-6), its lines ending with LF in stretches
    // of three (bit 7), gives the same table.
    const auto saving = static_cast<test::Saving>((size == 0 ? 0 : data[0] >> 4 & 7) % 6);
    const test::LineEndMix mix =
        size > 0 && (data[0] & 0x80) != 0 ? test::LineEndMix::Stretches : test::LineEndMix::CrLf;
    if (const std::optional<std::string> reached = AsReachedTheUser(report, saving, mix, 3)) {
        const test::ConvertedText tableReached =
            Convert(*reached, version, OutputKind::Table, most, true);
        Require(tableReached.output == table.output,
                "a report saved as Unicode or with LF lines reads as the report itself");
    }

    Require(report == before, "the input is never changed");
}

}  // namespace vok::fuzz
