#pragma once
// The two exported functions of a driver library, for a class derived from TVXSIBaseObj:
//
//     VX_DRIVER_ENTRY(TVXSIObject)
//
// in one source file of the driver. The class needs a constructor taking the host
// (vx::hostapi::IVxApplication*). CreateInstance constructs it, records which hooks it
// overrides (what 100004 answers) and runs OnCreate; a failure there answers E_UNEXPECTED and no
// object. ReleaseInstance has nothing left to do: the object went with its last reference.
// Build the library with hidden visibility (vx_add_driver in CMake does): only these two are
// exported.
#include "com/ComPtr.h"
#include "driver/DriverHooks.h"
#include "driver/TVXSIBaseObj.h"

#include <type_traits>

namespace vx::driver {

/// The hooks `Driver` (or a class between it and the base) declares itself: taking a hook's
/// address names the class that declared it, which is the base when nobody overrode it.
template <class Driver> constexpr std::uint64_t OverriddenHooks() {
    static_assert(std::is_base_of_v<TVXSIBaseObj, Driver>, "a driver derives from TVXSIBaseObj");
    std::uint64_t mask = 0;
#define VX_DRIVER_HOOK_OVERRIDDEN(name, code)                                                      \
    if constexpr (!std::is_same_v<decltype(&Driver::name), decltype(&TVXSIBaseObj::name)>)         \
        mask |= HookBit(Hook::name);
    VX_DRIVER_HOOKS(VX_DRIVER_HOOK_OVERRIDDEN)
#undef VX_DRIVER_HOOK_OVERRIDDEN
    return mask;
}

template <class Driver>
HRESULT CreateDriver(hostapi::IVXExtention** extension, hostapi::IVxApplication* application) {
    if (!extension)
        return E_POINTER;
    *extension = nullptr;
    return CallGuarded([&] {
        ComPtr<Driver> driver(new Driver(application));
        driver->Start(OverriddenHooks<Driver>());
        ComPtr<hostapi::IVXExtention> component(static_cast<hostapi::IVXExtention*>(driver.Get()));
        *extension = component.Detach();
        return S_OK;
    });
}

} // namespace vx::driver

#define VX_DRIVER_ENTRY(DriverClass)                                                               \
    extern "C" __attribute__((visibility("default"))) vx::HRESULT CreateInstance(                  \
        vx::hostapi::IVXExtention** extension, vx::hostapi::IVxApplication* application) {         \
        return vx::driver::CreateDriver<DriverClass>(extension, application);                      \
    }                                                                                              \
    extern "C" __attribute__((visibility("default"))) int ReleaseInstance() {                      \
        return 0;                                                                                  \
    }
