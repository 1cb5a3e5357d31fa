// A driver that forgets ReleaseInstance: the loader must refuse it.
#include "driver/TVXSIBaseObj.h"

#include "com/ComPtr.h"

namespace {
class NoRelease final : public vx::TVXSIBaseObj {
public:
    explicit NoRelease(vx::hostapi::IVxApplication* host) : TVXSIBaseObj("VXSI.NoRelease", host) {}
};
} // namespace

extern "C" __attribute__((visibility("default"))) vx::HRESULT
CreateInstance(vx::hostapi::IVXExtention** extension, vx::hostapi::IVxApplication* application) {
    vx::ComPtr<vx::hostapi::IVXExtention> driver(new NoRelease(application));
    *extension = driver.Detach();
    return vx::S_OK;
}
