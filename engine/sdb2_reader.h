// The reader of version 2 reports.
#pragma once

#include "conversion_job.h"

namespace vok {

void ReadSdb2Report(ConversionJob& job);

}  // namespace vok
