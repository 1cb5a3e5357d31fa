#include "frame/ModuleApplication.h"

namespace vx {

// One instance, created on first call and kept until the program ends.
ModuleApplication& ModuleApplication::Instance() {
    static ModuleApplication instance;
    return instance;
}

} // namespace vx
