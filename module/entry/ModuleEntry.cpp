#include "entry/ModuleEntry.h"

#include "frame/TVxApplication.h"
#include "insurance/TVXSIManager.h"
#include "services/TLogWriter.h"

namespace vx::module {

HRESULT CreateInstance(hostapi::IVXExtention** extension, hostapi::IVxApplication* application) {
    if (!extension) return E_POINTER;
    *extension = nullptr;
    try {
        TVxApplication& bridge = CreateAppBridge();
        bridge.BindHost(application);
        auto* manager = new TVXSIManager();
        manager->AddRef();
        manager->Construct("Vx.Insurance", "Vantorix", 0);
        SetSIManager(manager);
        RegisterModuleWindows(*manager);
        *extension = manager;
        return S_OK;
    } catch (...) {
        return E_UNEXPECTED;
    }
}

int ReleaseInstance() {
    DestroyAppBridge();
    // A module loaded again starts with the host's folders of that time.
    DestroyLogWriter();
    return 0;
}

} // namespace vx::module
