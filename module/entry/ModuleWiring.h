#pragma once
// Where the module's folders meet. The lower ones know nothing above them: the bridge, the
// window registry and the base windows reach the data module, the services, the insurance
// manager and the windows only through the listeners and hooks given to them here.
#include <string>

namespace vx {

class TCasePackage;
class TVxApplication;

/// Creates the bridge when missing: registers the module's lifecycle listeners, in the order
/// they must be told, and installs the frame's hooks (data-module steps, window rights, window
/// mode).
TVxApplication& CreateAppBridge();
/// The full path of the module's own library file.
std::string ModuleFileName();
/// Hands the module's windows to the registry, in their documented order.
void RegisterModuleWindows(TCasePackage& package);

} // namespace vx
