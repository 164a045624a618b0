// libFuzzer target: arbitrary bytes read as an SDB2 report, to a table and to an export pair.
#include <cstddef>
#include <cstdint>

#include "report_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vok::fuzz::CheckReport(data, size, vok::ReportVersion::Sdb2);
    return 0;
}
