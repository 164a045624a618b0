// The one mapping from what was thrown to the reason a run tells.
#pragma once

#include <system_error>

namespace vok {

inline std::error_code OutOfMemory() { return std::make_error_code(std::errc::not_enough_memory); }

// Inside a catch handler only: what the system said (std::system_error), and otherwise memory
// running out, which is all else the engine's own code can throw.
inline std::error_code ReasonOfThrow() {
    try {
        throw;
    } catch (const std::system_error& error) {
        return error.code();
    } catch (...) {
        return OutOfMemory();
    }
}

}  // namespace vok
