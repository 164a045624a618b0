// What every conversion must give, whatever bytes it reads: the checks the fuzz targets share.
#pragma once

#include <cstddef>
#include <cstdint>

#include "death_record.h"

namespace vok::fuzz {

// Converts data as a report of the given version, to a table and to an export pair, each with
// the bytes in one piece and in small pieces, and aborts when any result breaks a rule that
// holds for every input.
void CheckReport(const std::uint8_t* data, std::size_t size, ReportVersion version);

}  // namespace vok::fuzz
