/*
 * Joins the module's parts at start. Creating the bridge registers the lifecycle listeners and
 * installs the frame's hooks for data-module steps, window rights and window mode. The window list
 * is handed to a package for registration, and the library's own path is found through the dynamic
 * loader.
 */
#include "entry/ModuleWiring.h"

#include "data/TCoreDM.h"
#include "entry/CoreDataWiring.h"
#include "frame/DataModuleHooks.h"
#include "frame/TVxApplication.h"
#include "frame/TVxRes.h"
#include "frame/forms/TCForm.h"
#include "insurance/TVXSIManager.h"
#include "insurance/tables/ModuleTableStore.h"
#include "services/SharedServices.h"
#include "services/TRecordServices.h"
#include "services/TVXPrivileges.h"
#include "windows/ModuleWindows.h"

#include <dlfcn.h>

namespace vx {

namespace {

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

// The command right is checked against the window caption before the action privileges are applied
// to the window.
void CheckRightsOf(TVxForm& window, int command) {
    CheckWindowRight(command, window.Caption());
    VxPrivileges().ApplyActionPrivileges(window);
}

int ExtensionWindowMode() {
    const TVXSIManager* manager = SIManager();
    // Gives 0 while no insurance manager is set.
    return manager ? manager->WindowMode() : 0;
}

void InstallFrameHooks() {
    SetDataModuleHooks(&CoreDataModuleHooks());
    TVxForm::SetRightCheck(&CheckRightsOf);
    SetWindowModeSource(&ExtensionWindowMode);
}

} // namespace

TVxApplication& CreateAppBridge() {
    // An existing bridge is returned as it is, so listeners and hooks are installed only once.
    if (TVxApplication* bridge = AppBridgePtr())
        return *bridge;
    TVxApplication& bridge = InstallAppBridge(ModuleFileName());
    RegisterModuleListeners(bridge);
    InstallFrameHooks();
    return bridge;
}

std::string ModuleFileName() {
    Dl_info info{};
    // dladdr on a function inside this library yields the library's path; when it fails the path
    // is empty.
    if (dladdr(reinterpret_cast<void*>(&RegisterModuleListeners), &info) && info.dli_fname)
        return info.dli_fname;
    return {};
}

void RegisterModuleWindows(TCasePackage& package) {
    for (const TDllRegFormClass& w : ModuleWindows())
        package.RegisterForm(w.Id, w.FormClass, w.Factory, w.Caption, w.ShowInMenu, w.Hint);
}

} // namespace vx
