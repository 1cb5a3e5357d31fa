// The exported entry points of libVXSI_Demo.so; everything else stays hidden.
// The loader calls CreateInstance once and owns the reference it gets; ReleaseInstance follows
// the release of that reference. Neither lets an exception out.
#include "DemoDriver.h"

#include "com/ComPtr.h"

extern "C" __attribute__((visibility("default"))) vx::HRESULT
CreateInstance(vx::hostapi::IVXExtention** extension, vx::hostapi::IVxApplication* application) {
    if (!extension)
        return vx::E_POINTER;
    *extension = nullptr;
    return vx::CallGuarded([&] {
        vx::ComPtr<vx::hostapi::IVXExtention> driver(new vx::demo::DemoDriver(application));
        *extension = driver.Detach();
        return vx::S_OK;
    });
}

extern "C" __attribute__((visibility("default"))) int ReleaseInstance() {
    return 0;
}
