// What vok-convert tells about a finished run: its exit status and its one line of text.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "conversion.h"

namespace vok::cli {

enum ExitStatus : int {
    kConverted = 0,
    kInputUnusable = 1,
    kUsageError = 2,
    kOutputUnusable = 3,
};

struct Outcome {
    int exitStatus = kConverted;
    std::u8string message;  // one line, without its line end
};

// Names that were typed relative to the current folder are shown relative to it again.
struct NameDisplay {
    std::filesystem::path currentFolder;
    std::vector<bool> reportTypedRelative;  // one for each report, in the request's order
    bool outputTypedRelative = false;
};

// A name as the messages show it: relative to currentFolder when it was typed so.
std::u8string ShownName(const std::filesystem::path& name, bool typedRelative,
                        const std::filesystem::path& currentFolder);

// A missing or unreadable report is named (the one the summary's reportIndex points at); with
// several reports the line of a finished run also tells how many repeats were left out.
Outcome DescribeOutcome(const ConversionRequest& request, const ConversionSummary& summary,
                        const NameDisplay& display);

// The warning when a report looks like the other version than the option given: names the
// option to use, and the report when it is given (a run of several reports).
std::u8string VersionWarning(ReportVersion recognised, std::u8string_view report = {});

}  // namespace vok::cli
