// The exported entry points of libVXSI_Demo.so; everything else stays hidden.
#include "DemoDriver.h"

extern "C" __attribute__((visibility("default"))) vx::HRESULT
CreateInstance(vx::hostapi::IVXExtention** extension, vx::hostapi::IVxApplication* application) {
    if (!extension) return vx::E_POINTER;
    *extension = nullptr;
    try {
        auto* driver = new vx::demo::DemoDriver(application);
        driver->AddRef();
        *extension = driver;
        return vx::S_OK;
    } catch (...) {
        return vx::E_UNEXPECTED;
    }
}

extern "C" __attribute__((visibility("default"))) int ReleaseInstance() { return 0; }
