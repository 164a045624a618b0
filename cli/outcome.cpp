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
    if (summary.outputIsInput) return Failure(kOutputUnusable, {}, output, kIsInput);
    if (!summary.outputWritten) return Failure(kOutputUnusable, u8"kan inte skriva ", output);
    if (exporting) {
        if (summary.notesIsInput) return Failure(kOutputUnusable, {}, notes, kIsInput);
        if (summary.notesIsOutput) {
            return Failure(kOutputUnusable, {}, notes, u8" \u00e4r samma fil som " + output);
        }
        if (!summary.notesWritten) return Failure(kOutputUnusable, u8"kan inte skriva ", notes);
    }
    std::u8string message =
        std::u8string(kProgram) + RecordCount(summary.recordsWritten) + u8" till " + output;
    if (exporting) message += u8" och " + notes;
    return {kConverted, message};
}

}  // namespace vok::cli
