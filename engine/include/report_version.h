// Telling an SDB1 report from an SDB2 report by the shapes of its entries.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string_view>

#include "death_record.h"

namespace vok {

// How much of a report's start is looked at.
inline constexpr std::size_t kVersionSampleSize = 64 * 1024;

// The version whose entries the start of a report shows: SDB2 entries close with a sources
// heading ("Källor:") on a line of its own and the source after it, carry registration lines
// that begin "Kyrkobokförd" or "Folkbokförd", and stand on pages with heads; SDB1 entries close
// with a source line "Källa: ..." and carry "Kyrkobokf." lines. Nothing when the start shows
// neither, or both alike.
std::optional<ReportVersion> RecogniseReportVersion(std::string_view reportStart);

// The same for the start of a file; nothing when it cannot be read.
std::optional<ReportVersion> RecogniseReportVersionOfFile(const std::filesystem::path& name);

}  // namespace vok
