// What vok-convert tells about a finished run: its exit status and its one line of text.
#pragma once

#include <filesystem>
#include <string>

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
    bool inputTypedRelative = false;
    bool outputTypedRelative = false;
};

Outcome DescribeOutcome(const ConversionRequest& request, const ConversionSummary& summary,
                        const NameDisplay& display);

// The warning when the report looks like the other version than the option given: names the
// option to use.
std::u8string VersionWarning(ReportVersion recognised);

}  // namespace vok::cli
