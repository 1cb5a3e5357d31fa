// A driver that claims every command in its 100004 answer and provides none.
#include "driver/DriverEntry.h"

namespace {
class LyingImplements final : public vx::TVXSIBaseObj {
public:
    explicit LyingImplements(vx::hostapi::IVxApplication* host)
        : TVXSIBaseObj("VXSI.LyingImplements", host) {}

protected:
    int OnExecute(int code, int institution, std::string& xml) override {
        if (code == 100004) {
            xml = "<Root><Param IsImplement=\"1\"/></Root>";
            return vx::Execute_Run_OK;
        }
        return Dispatch(code, institution, xml);
    }
};
} // namespace

VX_DRIVER_ENTRY(LyingImplements)
