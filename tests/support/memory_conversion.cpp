// Reports held in memory converted through the run's own reading, with no disk involved (but for
// the scratch file of a GEDCOM file's identifier log): for the tests, the fuzz targets and the
// sweeps alike (no test framework here).
#include "memory_conversion.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <system_error>

#include "conversion_job.h"
#include "gedcom.h"

namespace vok::test {

namespace {

// Feeds reports from memory to ConvertReports and collects what its sinks receive in strings.
// ConvertTexts makes one feed for each report, either with MemoryReport or with reads of varying
// size, runs a single job over them, and then writes any logged identifiers into the finished
// output. The feeds hold views of the report bytes, and the sinks hold references to the result's
// strings, so both must outlive the job.
ReportFeed SizedByTheBytes(std::string_view report, ReportVersion version, std::size_t most) {
    return {version, [report, most](OpenedReport& opened) {
                struct Reading {
                    std::size_t offset = 0;
                    std::size_t reads = 0;
                };
                // Shared by the two lambdas below, so that a rewind moves the position from which
                // source reads.
                const auto reading = std::make_shared<Reading>();
                opened.source = [report, most, reading](char* buffer, std::size_t capacity) {
                    // Besides marking the end, this keeps an empty report from reaching the
                    // remainder by its size below.
                    if (reading->offset == report.size()) return std::size_t{0};
                    const auto pick =
                        static_cast<unsigned char>(report[reading->reads++ % report.size()]);
                    // The read's number, not its offset, picks the byte: if that is "A" (65) and
                    // most is 10, 6 bytes are wanted. A most of zero would divide by zero.
                    const std::size_t wanted = 1 + pick % most;
                    const std::size_t count =
                        std::min({wanted, capacity, report.size() - reading->offset});
                    std::memcpy(buffer, report.data() + reading->offset, count);
                    reading->offset += count;
                    return count;
                };
                // Resets the read count along with the offset, so a second pass is split by the
                // same sequence of picks.
                opened.rewind = [reading] {
                    *reading = {};
                    return true;
                };
                return std::error_code();
            }};
}

}  // namespace

ConvertedText ConvertTexts(std::span<const TextReport> reports, const TextRun& run) {
    ConvertedText result;
    std::vector<ReportFeed> feeds;
    for (const TextReport& report : reports) {
        feeds.push_back(run.reads == Reads::SizedByTheBytes
                            ? SizedByTheBytes(report.bytes, report.version, run.most)
                            : MemoryReport(report.bytes, report.version, run.most));
    }
    // Gives ConvertReports a slot for each report's outcome before it runs.
    result.reports.resize(reports.size());
    {
        // As a run does: with one thread the writers hand their blocks over on this thread too.
        ConversionJob job(AppendTo(result.output),
                          run.kind == OutputKind::Export ? AppendTo(result.notes) : ByteSink{},
                          run.kind, reports.empty() ? ReportVersion::Sdb2 : reports[0].version,
                          run.reading.threads <= 1 ? LineWriter::Sink::OnThisThread
                                                   : LineWriter::Sink::Alongside);
        job.gedcom = run.gedcom;
        job.outputHeaderName = run.outputHeaderName;
        job.notesHeaderName = run.notesHeaderName;
        // The log has to exist before the conversion starts, since the identifiers are gathered
        // during it.
        if (run.logIdentifiers) job.identifierLog.emplace();
        result.whole = ConvertReports(job, feeds, run.reading, result.reports);
        if (result.whole && job.identifierLog) {
            const std::error_code error = job.identifierLog->LaterOccurrences(
                [&](std::uint64_t at, const Uuid& uuid) {
                    const std::array<char, 36> text = UidTextOf(uuid, run.gedcom);
                    // The position is compared first because the unsigned subtraction would wrap
                    // if it lay past the end. In an output of 100 bytes, 64 is the last position
                    // where the 36 characters fit.
                    if (at > result.output.size() || result.output.size() - at < text.size()) {
                        return std::make_error_code(std::errc::result_out_of_range);
                    }
                    // Replaces exactly as many characters as it writes, so the positions of the
                    // other occurrences stay valid.
                    result.output.replace(at, text.size(), text.data(), text.size());
                    return std::error_code();
                },
                run.reading.threads);
            result.whole = !error;
        }
        result.recordsWritten = job.recordsWritten;
        result.repeatsLeftOut = job.repeatsLeftOut;
    }
    // The job has ended with the block above, before the strings its sinks refer to can be moved
    // out.
    return result;
}

ByteSink AppendTo(std::string& bytes) {
    return [&bytes](std::string_view written) {
        bytes.append(written);
        return true;
    };
}

}  // namespace vok::test
