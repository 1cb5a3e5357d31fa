// A driver as a fresh project starts: hooks overridden only to call the base. It provides
// nothing, and says so once a hook has run.
#include "driver/DriverEntry.h"
#include "records/TInptRegInfo.h"
#include "records/TPersonalInfo.h"
#include "tables/TIAR1Helper.h"

namespace {
class BaseOnlyHooks final : public vx::TVXSIBaseObj {
public:
    explicit BaseOnlyHooks(vx::hostapi::IVxApplication* host)
        : TVXSIBaseObj("VXSI.BaseOnlyHooks", host) {}

    int OnGetPersonalInfo(TPersonalInfo& personalInfo, TIAR1Helper& iar1) override {
        return TVXSIBaseObj::OnGetPersonalInfo(personalInfo, iar1);
    }
    int OnInptRegister(TInptRegInfo& regInfo, TIAR1Helper& iar1) override {
        return TVXSIBaseObj::OnInptRegister(regInfo, iar1);
    }
};
} // namespace

VX_DRIVER_ENTRY(BaseOnlyHooks)
