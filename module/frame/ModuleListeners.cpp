#include "frame/ModuleListeners.h"

#include "data/TCoreDM.h"
#include "data/TRecordServices.h"
#include "frame/TVxApplication.h"
#include "frame/TVxRes.h"
#include "insurance/tables/ModuleTableStore.h"
#include "services/SharedServices.h"

#include <dlfcn.h>

void RegisterModuleListeners(TVxApplication& bridge) {
    // Order matters: resources, shared services, then the data module.
    bridge.AddListener(&VxResLifecycle);
    bridge.AddListener(&SharedServicesListener);
    bridge.AddListener(&CoreDMListener);
    // The table helpers reach the database through the data module from here on.
    bridge.AddListener(&TableStoreListener);
    // The exchange records' version, operator and payment-query access.
    bridge.AddListener(&RecordServicesListener);
}

std::string ModuleFileName() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&RegisterModuleListeners), &info) && info.dli_fname)
        return info.dli_fname;
    return {};
}
