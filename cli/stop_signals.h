// Ctrl+C, SIGTERM and a closed console window stop a conversion instead of killing it midway.
#pragma once

#include <atomic>

namespace vok::cli {

// From here on the first Ctrl+C, SIGTERM (or, on Windows, Ctrl+Break and closing the console
// window) sets the flag returned, which the conversion reads to stop, remove its temporary files
// and say so. A second Ctrl+C ends the program at once.
const std::atomic<bool>& StopOnSignals();

// Tells a closing console window (Windows) that the run has cleaned up, so that the program
// may be ended; nothing elsewhere.
void ConversionFinished();

}  // namespace vok::cli
