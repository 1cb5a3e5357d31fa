// A driver that answers 3 to reading a card without saying why.
#include "driver/DriverEntry.h"
#include "records/TPersonalInfo.h"
#include "tables/TIAR1Helper.h"

namespace {
class SilentFailure final : public vx::TVXSIBaseObj {
public:
    explicit SilentFailure(vx::hostapi::IVxApplication* host)
        : TVXSIBaseObj("VXSI.SilentFailure", host) {}

protected:
    int OnExecute(int code, int institution, std::string& xml) override {
        if (code == 100210)
            return vx::Execute_Run_Error;
        return Dispatch(code, institution, xml);
    }

public:
    // Declared so that 100004 says the card is read here.
    int OnGetPersonalInfo(TPersonalInfo&, TIAR1Helper&) override { return vx::Execute_Run_Error; }
};
} // namespace

VX_DRIVER_ENTRY(SilentFailure)
