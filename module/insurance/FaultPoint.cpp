/*
 * Kills the process with SIGKILL when the environment variable VX_FAULT_POINT equals `point`.
 */
#include "insurance/FaultPoint.h"

#include <csignal>
#include <cstdlib>
#include <cstring>

namespace vx {

void FaultPoint(const char* point) {
    const char* armed = std::getenv("VX_FAULT_POINT");
    if (armed && std::strcmp(armed, point) == 0)
        std::raise(SIGKILL);
}

} // namespace vx
