#include "frame/ModuleListeners.h"

#include "data/TCoreDM.h"
#include "frame/TVxApplication.h"
#include "frame/TVxRes.h"

#include <dlfcn.h>

void RegisterModuleListeners(TVxApplication& bridge) {
    // Order matters: resources, shared services, then the data module.
    bridge.AddListener(&VxResLifecycle);
    bridge.AddListener(&CoreDMListener);
}

std::string ModuleFileName() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&RegisterModuleListeners), &info) && info.dli_fname)
        return info.dli_fname;
    return {};
}
