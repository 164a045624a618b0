// The arguments of vok-convert: the report version, the two names as typed, or help.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "death_record.h"

namespace vok::cli {

enum class Action { Convert, ShowUsage, UsageError };

struct CommandLine {
    Action action = Action::UsageError;
    ReportVersion version = ReportVersion::Sdb2;
    std::filesystem::path inputName;
    std::filesystem::path outputName;
    std::u8string problem;  // what was wrong, for a usage error
};

// Reads "[--sdb1|--sdb2] INPUT OUTPUT" or "--help"; "--" ends the options.
CommandLine ParseCommandLine(const std::vector<std::string_view>& arguments);

// The usage text in Swedish, several lines, each ending in a line feed.
std::u8string_view UsageText();

}  // namespace vok::cli
