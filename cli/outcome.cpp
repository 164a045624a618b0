// Turns a run's summary into vok-convert's exit status and its Swedish message line.
#include "outcome.h"

#include <string_view>

namespace fs = std::filesystem;

namespace vok::cli {

namespace {

constexpr std::u8string_view kProgram = u8"vok-convert: ";

std::u8string Shown(const fs::path& name, bool typedRelative, const fs::path& currentFolder) {
    if (!typedRelative) return name.u8string();
    fs::path relative = name.lexically_relative(currentFolder);
    return (relative.empty() ? name : relative).u8string();
}

Outcome Failure(int status, std::u8string_view before, const std::u8string& name,
                std::u8string_view after = {}) {
    return {status, std::u8string(kProgram) + std::u8string(before) + name + std::u8string(after)};
}

std::u8string RecordCount(std::uint32_t count) {
    const std::string digits = std::to_string(count);
    std::u8string text(digits.begin(), digits.end());
    text += count == 1 ? u8" post skriven" : u8" poster skrivna";
    return text;
}

}  // namespace

Outcome DescribeOutcome(const ConversionRequest& request, const ConversionSummary& summary,
                        const NameDisplay& display) {
    const std::u8string input =
        Shown(request.inputName, display.inputTypedRelative, display.currentFolder);
    const std::u8string output =
        Shown(summary.outputName, display.outputTypedRelative, display.currentFolder);
    const std::u8string notes =
        Shown(summary.notesName, display.outputTypedRelative, display.currentFolder);
    const bool exporting = summary.kind == OutputKind::Export;
    constexpr std::u8string_view kIsInput = u8" \u00e4r samma fil som indatafilen";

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
        add(output + std::u8string(kIsInput));
    } else if (!summary.outputWritten) {
        add(notWritten(output, summary.outputOpened, summary.outputExisted,
                       summary.outputError));
    }
    if (exporting) {
        if (summary.notesIsInput) {
            add(notes + std::u8string(kIsInput));
        } else if (summary.notesIsOutput) {
            add(notes + u8" \u00e4r samma fil som " + output);
        } else if (!summary.notesWritten) {
            add(notWritten(notes, summary.notesOpened, summary.notesExisted, summary.notesError));
        }
    }
    if (!problems.empty()) return {kOutputUnusable, std::u8string(kProgram) + problems};
    std::u8string message =
        std::u8string(kProgram) + RecordCount(summary.recordsWritten) + u8" till " + output;
    if (exporting) message += u8" och " + notes;
    return {kConverted, message};
}

std::u8string VersionWarning(ReportVersion recognised) {
    const bool sdb1 = recognised == ReportVersion::Sdb1;
    return std::u8string(kProgram) + u8"varning: rapporten ser ut att komma fr\u00e5n " +
           (sdb1 ? u8"SDB1 men omvandlas som SDB2" : u8"SDB2 men omvandlas som SDB1") +
           u8"; ange " + (sdb1 ? u8"--sdb1" : u8"--sdb2") + u8" i st\u00e4llet";
}

}  // namespace vok::cli
