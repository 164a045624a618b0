// libFuzzer target: arbitrary bytes converted on several threads and line by line must agree.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "conversion_job.h"
#include "line_io.h"
#include "parallel_conversion.h"
#include "run_conversion.h"

namespace {

using namespace vok;

// The first two bytes of an input choose how it is converted; the rest is the report. Chunks of
// at most 64 bytes put a chunk border inside nearly every entry, and few chunks in flight make
// the threads wait on each other.
//   byte 0: bits 0-5 the chunk size 1 to 64; bit 6: the report's first half was an earlier
//           report of the run, whose persons are left out
//   byte 1: bit 0 the report version, bits 1-2 the output (table, export, GEDCOM 5.5.1,
//           GEDCOM 7.0), bit 3 the threads (2 or 3), bits 4-5 the chunks in flight (1 to 4),
//           bits 6-7 the most bytes one read gives (1, 3, 61 or all)
constexpr std::size_t kSettingBytes = 2;

struct Settings {
    ReportVersion version = ReportVersion::Sdb2;
    OutputKind kind = OutputKind::Table;
    GedcomVersion gedcom = GedcomVersion::V551;
    ParallelOptions parallel;
    std::size_t mostPerRead = 0;
    bool afterEarlierReport = false;
};

Settings SettingsFrom(std::uint8_t chunk, std::uint8_t choices) {
    static constexpr std::size_t kMostPerRead[] = {1, 3, 61, std::size_t(-1)};
    Settings settings;
    settings.version = (choices & 1) != 0 ? ReportVersion::Sdb1 : ReportVersion::Sdb2;
    switch ((choices >> 1) & 3) {
        case 0: settings.kind = OutputKind::Table; break;
        case 1: settings.kind = OutputKind::Export; break;
        case 2: settings.kind = OutputKind::Gedcom; break;
        default:
            settings.kind = OutputKind::Gedcom;
            settings.gedcom = GedcomVersion::V70;
            break;
    }
    settings.parallel.threads = (choices & 8) != 0 ? 3 : 2;
    settings.parallel.chunksInFlight = 1 + ((choices >> 4) & 3);
    settings.parallel.chunkSize = 1 + chunk % 64u;
    settings.afterEarlierReport = (chunk & 0x40) != 0;
    settings.mostPerRead = kMostPerRead[(choices >> 6) & 3];
    return settings;
}

struct Converted {
    std::string output;
    std::string notes;
    std::uint32_t recordsWritten = 0;
    std::uint32_t repeatsLeftOut = 0;
    std::size_t personsMet = 0;
    bool whole = true;
};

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

// Whether a conversion says its outputs are whole, for conversions that say so; one that says
// nothing counts as whole, and its outputs are compared all the same.
template <typename Conversion>
bool Whole(Conversion&& conversion) {
    if constexpr (std::is_void_v<decltype(conversion())>) {
        conversion();
        return true;
    } else {
        return static_cast<bool>(conversion());
    }
}

Converted Convert(std::string_view report, const Settings& settings, bool inParallel,
                  const PersonRegister* earlier, PersonRegister* met = nullptr) {
    Converted result;
    {
        ConversionJob job(inParallel ? ByteSource{} : MemorySource(report, std::size_t(-1)),
                          AppendTo(result.output),
                          settings.kind == OutputKind::Export ? AppendTo(result.notes)
                                                              : ByteSink{},
                          settings.kind, settings.version);
        job.gedcom = settings.gedcom;
        job.outputHeaderName = "ut.frl";
        job.notesHeaderName = "ut.ant";
        if (earlier != nullptr) job.repeats = {earlier, true};
        if (met != nullptr) job.repeats.noteMet = true;
        const LineEnds ends = LineEndsOf(report);
        if (inParallel) {
            const ByteSource source = MemorySource(report, settings.mostPerRead);
            result.whole = Whole([&] {
                return ConvertReportInParallel(job, source, ends, settings.parallel);
            });
        } else {
            job.input.SetLineEnds(ends);
            result.whole = Whole([&] { return ConvertReport(job); });
        }
        result.recordsWritten = job.recordsWritten;
        result.repeatsLeftOut = job.repeatsLeftOut;
        result.personsMet = job.met.Size();
        if (met != nullptr) met->TakeOver(job.met);
        job.output.Flush();
        job.notes.Flush();
    }
    return result;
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
                 "broken: the %.*s on %u threads in chunks of %zu (%zu in flight, reads of at "
                 "most %zu) differs from line by line at byte %zu; version %s, kind %d, "
                 "GEDCOM %d\n",
                 static_cast<int>(name.size()), name.data(), settings.parallel.threads,
                 settings.parallel.chunkSize, settings.parallel.chunksInFlight,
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

    PersonRegister earlier;
    if (settings.afterEarlierReport) {
        Convert(report.substr(0, report.size() / 2), settings, false, nullptr, &earlier);
    }
    const PersonRegister* check = settings.afterEarlierReport ? &earlier : nullptr;
    const Converted lineByLine = Convert(report, settings, false, check);
    const Converted parallel = Convert(report, settings, true, check);
    RequireSame("output", parallel.output, lineByLine.output, settings);
    RequireSame("notes", parallel.notes, lineByLine.notes, settings);
    // Memory sinks take every byte, so both outputs must also be whole.
    if (parallel.recordsWritten != lineByLine.recordsWritten ||
        parallel.repeatsLeftOut != lineByLine.repeatsLeftOut ||
        parallel.personsMet != lineByLine.personsMet || !parallel.whole || !lineByLine.whole) {
        std::fprintf(stderr,
                     "broken: in parallel %u records written, %u repeats, %zu persons met (%s); "
                     "line by line %u, %u, %zu (%s)\n",
                     parallel.recordsWritten, parallel.repeatsLeftOut, parallel.personsMet,
                     parallel.whole ? "whole" : "not whole", lineByLine.recordsWritten,
                     lineByLine.repeatsLeftOut, lineByLine.personsMet,
                     lineByLine.whole ? "whole" : "not whole");
        std::abort();
    }
    return 0;
}
