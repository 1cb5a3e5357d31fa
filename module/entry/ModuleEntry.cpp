#include "entry/ModuleEntry.h"

#include "com/Boundary.h"
#include "entry/ModuleWiring.h"
#include "frame/TVxApplication.h"
#include "insurance/TVXSIManager.h"
#include "services/TLogWriter.h"

namespace vx::module {

HRESULT CreateInstance(hostapi::IVXExtention** extension, hostapi::IVxApplication* application) {
    if (!extension)
        return E_POINTER;
    *extension = nullptr;
    ComPtr<TVXSIManager> manager;
    const HRESULT status = CallGuarded([&] {
        TVxApplication& bridge = CreateAppBridge();
        bridge.BindHost(application);
        manager = ComPtr<TVXSIManager>(new TVXSIManager());
        manager->SetLookAppliedHook(PublishHostLook);
        ShowGridErrorsThroughTheGuard();
        manager->Construct("Vx.Insurance", "Vantorix", 0);
        SetSIManager(manager.Get());
        RegisterModuleWindows(*manager);
        *extension = manager.Detach();
    });
    // After a failure the half-made object goes with `manager`; nobody may reach it any more.
    if (manager && SIManager() == manager.Get())
        SetSIManager(nullptr);
    return status;
}

int ReleaseInstance() {
    DestroyAppBridge();
    // A module loaded again starts with the host's folders of that time.
    DestroyLogWriter();
    return 0;
}

} // namespace vx::module
