// Turns a run's summary into vok-convert's exit status and its Swedish message line.
#include "outcome.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fs = std::filesystem;

namespace vok::cli {

namespace {

constexpr std::u8string_view kProgram = u8"vok-convert: ";

Outcome Failure(int status, std::u8string_view before, const std::u8string& name,
                std::u8string_view after = {}) {
    return {status, std::u8string(kProgram) + std::u8string(before) + name + std::u8string(after)};
}

std::u8string Number(std::uint64_t count) {
    const std::string digits = std::to_string(count);
    return std::u8string(digits.begin(), digits.end());
}

std::u8string RecordCount(std::uint32_t count) {
    return Number(count) + (count == 1 ? u8" post skriven" : u8" poster skrivna");
}

// Report number index (0: the first) as shown. An index beyond the request names the first
// report rather than nothing.
std::u8string ShownReport(const ConversionRequest& request, const NameDisplay& display,
                          std::size_t index) {
    if (index > request.moreReports.size()) index = 0;
    const fs::path& name = index == 0 ? request.inputName : request.moreReports[index - 1].name;
    const bool relative =
        index < display.reportTypedRelative.size() && display.reportTypedRelative[index];
    return ShownName(name, relative, display.currentFolder);
}

}  // namespace

std::u8string ShownName(const fs::path& name, bool typedRelative, const fs::path& currentFolder) {
    if (!typedRelative) return name.u8string();
    fs::path relative = name.lexically_relative(currentFolder);
    return (relative.empty() ? name : relative).u8string();
}

Outcome DescribeOutcome(const ConversionRequest& request, const ConversionSummary& summary,
                        const NameDisplay& display) {
    const std::size_t reports = 1 + request.moreReports.size();
    const std::u8string input = ShownReport(request, display, summary.reportIndex);
    const std::u8string output =
        ShownName(summary.outputName, display.outputTypedRelative, display.currentFolder);
    const std::u8string notes =
        ShownName(summary.notesName, display.outputTypedRelative, display.currentFolder);
    const bool exporting = summary.kind == OutputKind::Export;
    // The engine tells that an output names a report, not which one.
    const std::u8string_view isInput = reports == 1
                                           ? u8" \u00e4r samma fil som indatafilen"
                                           : u8" \u00e4r samma fil som en av indatafilerna";

    if (!summary.inputFound) return Failure(kInputUnusable, u8"hittar inte indatafilen ", input);
    if (!summary.inputOpened || summary.inputReadFailed) {
        return Failure(kInputUnusable, u8"kan inte l\u00e4sa indatafilen ", input);
    }
    // Every output that is not whole is named, each with what became of it.
    std::u8string problems;
    const auto add = [&problems](const std::u8string& problem) {
        problems += (problems.empty() ? std::u8string() : std::u8string(u8"; ")) + problem;
    };
    // An output is written whole or not at all: a failure leaves the earlier file as it was.
    const auto notWritten = [](const std::u8string& name, bool begun, bool existed,
                               std::error_code error) {
        if (!begun) return u8"kan inte skriva " + name + u8" (" + DescribeFileError(error) + u8")";
        return name + u8" skrevs inte (" + DescribeFileError(error) + u8")" +
               (existed ? u8"; den tidigare filen \u00e4r or\u00f6rd" : u8"");
    };
    if (summary.outputIsInput) {
        add(output + std::u8string(isInput));
    } else if (!summary.outputWritten) {
        add(notWritten(output, summary.outputOpened, summary.outputExisted,
                       summary.outputError));
    }
    if (exporting) {
        if (summary.notesIsInput) {
            add(notes + std::u8string(isInput));
        } else if (summary.notesIsOutput) {
            add(notes + u8" \u00e4r samma fil som " + output);
        } else if (!summary.notesWritten) {
            add(notWritten(notes, summary.notesOpened, summary.notesExisted, summary.notesError));
        }
    }
    // The export goes on without a notes file that could not even be begun: say that it did.
    if (!problems.empty() && exporting && summary.outputWritten) {
        const std::uint32_t count = summary.recordsWritten;
        add(output + u8" skrevs \u00e4nd\u00e5 (" + Number(count) +
            (count == 1 ? u8" post)" : u8" poster)"));
    }
    if (!problems.empty()) return {kOutputUnusable, std::u8string(kProgram) + problems};
    std::u8string message =
        std::u8string(kProgram) + RecordCount(summary.recordsWritten) + u8" till " + output;
    if (exporting) message += u8" och " + notes;
    // One report gives the line it always gave; "N poster" stays first for those who parse it.
    if (reports > 1) {
        message += u8" (" + Number(summary.repeatsLeftOut) +
                   (summary.repeatsLeftOut == 1 ? u8" upprepning utel\u00e4mnad"
                                                : u8" upprepningar utel\u00e4mnade") +
                   u8" ur " + Number(reports) + u8" rapporter)";
    }
    return {kConverted, message};
}

std::u8string VersionWarning(ReportVersion recognised, std::u8string_view report) {
    const bool sdb1 = recognised == ReportVersion::Sdb1;
    const std::u8string named =
        report.empty() ? std::u8string() : std::u8string(report) + std::u8string(u8" ");
    return std::u8string(kProgram) + u8"varning: rapporten " + named +
           u8"ser ut att komma fr\u00e5n " +
           (sdb1 ? u8"SDB1 men omvandlas som SDB2" : u8"SDB2 men omvandlas som SDB1") +
           u8"; ange " + (sdb1 ? u8"--sdb1" : u8"--sdb2") + u8" i st\u00e4llet";
}

}  // namespace vok::cli
