// libFuzzer target: arbitrary bytes read as an SDB1 report, to a table and to an export pair.
#include <cstddef>
#include <cstdint>

#include "report_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vok::fuzz::CheckReport(data, size, vok::ReportVersion::Sdb1);
    return 0;
}
