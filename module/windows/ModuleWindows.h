#pragma once
// The module's windows by command number, in the order the host lists them; the module's entry
// hands them to the window registry.
#include "frame/TCasePackage.h"

#include <vector>

namespace vx {

/// The documented windows, then the support windows outside the host's menu. A registration
/// without factory stands for a window this build does not provide.
const std::vector<TDllRegFormClass>& ModuleWindows();

} // namespace vx
