// The exported entry points of libVXInsurance.so; everything else stays hidden. The host finds
// them by name, so they keep C linkage outside the module's namespace.
#include "entry/ModuleEntry.h"
#include "entry/ModuleWiring.h"
#include "insurance/TVXSIAdapter.h"

namespace vx {
namespace {
/// The bridge exists from the moment the library is loaded, before any host call.
struct LoadTimeBridge {
    LoadTimeBridge() { CreateAppBridge(); }
} g_loadTimeBridge;

/// The windows' insurance adapter lives exactly as long as the library stays loaded.
struct LoadTimeAdapter {
    LoadTimeAdapter() { CreateSIAdapter(); }
    ~LoadTimeAdapter() { DestroySIAdapter(); }
} g_loadTimeAdapter;
} // namespace
} // namespace vx

extern "C" __attribute__((visibility("default"))) vx::HRESULT
CreateInstance(vx::hostapi::IVXExtention** extension, vx::hostapi::IVxApplication* application) {
    return vx::module::CreateInstance(extension, application);
}

extern "C" __attribute__((visibility("default"))) int ReleaseInstance() {
    return vx::module::ReleaseInstance();
}
