#pragma once
// Command results in failed checks by name and number rather than as raw bytes.
#include "commands/InsuranceCommands.h"

#include <ostream>

namespace vx::core {

inline void PrintTo(CommandResult result, std::ostream* out) {
    static constexpr const char* Names[] = {"NotProvided", "Done", "NotHandled", "Failed"};
    const int value = static_cast<int>(result);
    *out << (value >= 0 && value < 4 ? Names[value] : "?") << " (" << value << ")";
}

} // namespace vx::core
