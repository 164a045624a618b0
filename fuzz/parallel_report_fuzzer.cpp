// libFuzzer target: arbitrary bytes converted on several threads and line by line must agree.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "memory_conversion.h"
#include "report_checks.h"

namespace {

using namespace vok;

// The first two bytes of an input choose how it is converted; the rest is the report. Chunks of
// at most 64 bytes put a chunk border inside nearly every entry. Both conversions go through
// ConvertReports, the run's own reading, with the report fed from memory.
//   byte 0: bits 0-5 the chunk size 1 to 64; bit 6: the report's first half is read first, as
//           an earlier report of the same run, whose persons are then left out
//   byte 1: bit 0 the report version, bits 1-2 the output (table, export, GEDCOM 5.5.1,
//           GEDCOM 7.0), bit 3 the threads (2 or 3), bits 4-5 unused (the chunks in flight
//           once, which a run does not choose), bits 6-7 the most bytes one read gives in
//           parallel (1, 3, 61 or all)
//   byte 2: bits 0-2 how the report reached the user (as printed, UTF-8, UTF-8 with its mark,
//           UTF-16 LE, BE, LE without its mark), bits 3-5 its line ends (CR LF, LF, CR LF then
//           LF, LF then CR LF, stretches in turn), bits 6-7 the stretches' lines (3 to 6): read
//           so, on threads and line by line, it gives what the report as printed gives
constexpr std::size_t kSettingBytes = 3;

struct Settings {
    ReportVersion version = ReportVersion::Sdb2;
    OutputKind kind = OutputKind::Table;
    GedcomVersion gedcom = GedcomVersion::V551;
    unsigned threads = 2;
    std::size_t chunkSize = 1;
    std::size_t mostPerRead = 0;
    bool afterEarlierReport = false;
};

Settings SettingsFrom(std::uint8_t chunk, std::uint8_t choices) {
    static constexpr std::size_t kMostPerRead[] = {1, 3, 61, std::size_t(-1)};
    Settings settings;
    settings.version = (choices & 1) != 0 ? ReportVersion::Sdb1 : ReportVersion::Sdb2;
    switch ((choices >> 1) & 3) {
        case 0:
            settings.kind = OutputKind::Table;
            break;
        case 1:
            settings.kind = OutputKind::Export;
            break;
        case 2:
            settings.kind = OutputKind::Gedcom;
            break;
        default:
            settings.kind = OutputKind::Gedcom;
            settings.gedcom = GedcomVersion::V70;
            break;
    }
    settings.threads = (choices & 8) != 0 ? 3 : 2;
    settings.chunkSize = 1 + chunk % 64u;
    settings.afterEarlierReport = (chunk & 0x40) != 0;
    settings.mostPerRead = kMostPerRead[(choices >> 6) & 3];
    return settings;
}

// The reports of the run, in order: the report's first half first when the settings say so.
// Line by line everything happens on this thread, as a run of one thread does.
test::ConvertedText Convert(std::span<const std::string_view> reports, const Settings& settings,
                            bool inParallel) {
    std::vector<test::TextReport> texts;
    for (std::string_view report : reports) texts.push_back({report, settings.version});
    test::TextRun run;
    run.kind = settings.kind;
    run.gedcom = settings.gedcom;
    if (inParallel) {
        run.reading = {settings.threads, settings.chunkSize, nullptr};
        run.most = settings.mostPerRead;
    }
    return test::ConvertTexts(texts, run);
}

// Where two texts first differ (the shorter one's size when one starts the other).
std::size_t FirstDifference(std::string_view a, std::string_view b) {
    const auto [inA, inB] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    return static_cast<std::size_t>(inA - a.begin());
}

void ShowAround(const char* what, std::string_view text, std::size_t at) {
    const std::size_t from = at > 40 ? at - 40 : 0;
    std::fprintf(stderr, "  %s (%zu bytes) from byte %zu: \"", what, text.size(), from);
    for (char c : text.substr(from, 80)) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
            std::fputc(byte, stderr);
        } else {
            std::fprintf(stderr, "\\x%02X", byte);
        }
    }
    std::fputs("\"\n", stderr);
}

// A difference must stop the fuzzer with the input that shows it, and say where it lies.
void RequireSame(std::string_view name, std::string_view parallel, std::string_view lineByLine,
                 const Settings& settings) {
    if (parallel == lineByLine) return;
    const std::size_t at = FirstDifference(parallel, lineByLine);
    std::fprintf(stderr,
                 "broken: the %.*s on %u threads in chunks of %zu (reads of at most %zu) "
                 "differs from line by line at byte %zu; version %s, kind %d, GEDCOM %d\n",
                 static_cast<int>(name.size()), name.data(), settings.threads, settings.chunkSize,
                 settings.mostPerRead, at,
                 settings.version == ReportVersion::Sdb1 ? "SDB1" : "SDB2",
                 static_cast<int>(settings.kind), static_cast<int>(settings.gedcom));
    ShowAround("in parallel", parallel, at);
    ShowAround("line by line", lineByLine, at);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < kSettingBytes) return 0;
    const Settings settings = SettingsFrom(data[0], data[1]);
    const std::string_view report(reinterpret_cast<const char*>(data) + kSettingBytes,
                                  size - kSettingBytes);

    std::vector<std::string_view> reports;
    if (settings.afterEarlierReport) reports.push_back(report.substr(0, report.size() / 2));
    reports.push_back(report);
    const test::ConvertedText lineByLine = Convert(reports, settings, false);
    const test::ConvertedText parallel = Convert(reports, settings, true);
    RequireSame("output", parallel.output, lineByLine.output, settings);
    RequireSame("notes", parallel.notes, lineByLine.notes, settings);

    const auto saving = static_cast<test::Saving>((data[2] & 7) % 6);
    const auto mix = static_cast<test::LineEndMix>((data[2] >> 3 & 7) % 5);
    const std::size_t stretch = 3 + (data[2] >> 6);
    std::vector<std::string> reached;
    for (std::string_view one : reports) {
        std::optional<std::string> saved = fuzz::AsReachedTheUser(one, saving, mix, stretch);
        if (!saved) break;
        reached.push_back(std::move(*saved));
    }
    if (reached.size() == reports.size()) {
        const std::vector<std::string_view> views(reached.begin(), reached.end());
        for (const bool inParallel : {false, true}) {
            const test::ConvertedText converted = Convert(views, settings, inParallel);
            RequireSame(inParallel ? "output as it reached the user, on threads,"
                                   : "output as it reached the user, line by line,",
                        converted.output, lineByLine.output, settings);
            RequireSame("notes as it reached the user", converted.notes, lineByLine.notes,
                        settings);
        }
    }
    // Memory sinks take every byte, so both outputs must also be whole, every report read whole,
    // and each report's counts the same either way.
    bool sameCounts = parallel.recordsWritten == lineByLine.recordsWritten &&
                      parallel.repeatsLeftOut == lineByLine.repeatsLeftOut;
    for (std::size_t i = 0; i < reports.size(); ++i) {
        const ReportOutcome& a = parallel.reports[i];
        const ReportOutcome& b = lineByLine.reports[i];
        sameCounts = sameCounts && a.state == ReportState::ReadWhole &&
                     b.state == ReportState::ReadWhole && a.recordsWritten == b.recordsWritten &&
                     a.repeatsLeftOut == b.repeatsLeftOut && a.empty == b.empty &&
                     a.entryCutOff == b.entryCutOff;
    }
    if (!sameCounts || !parallel.whole || !lineByLine.whole) {
        std::fprintf(stderr,
                     "broken: in parallel %u records written, %u repeats (%s); line by line %u, "
                     "%u (%s); or a report's outcome differs or is not read whole\n",
                     parallel.recordsWritten, parallel.repeatsLeftOut,
                     parallel.whole ? "whole" : "not whole", lineByLine.recordsWritten,
                     lineByLine.repeatsLeftOut, lineByLine.whole ? "whole" : "not whole");
        std::abort();
    }
    return 0;
}
