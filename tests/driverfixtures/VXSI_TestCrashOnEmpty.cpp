// A driver that dereferences what an empty request does not hold: it crashes the process.
#include "driver/DriverEntry.h"

#include <csignal>

namespace {
class CrashOnEmpty final : public vx::TVXSIBaseObj {
public:
    explicit CrashOnEmpty(vx::hostapi::IVxApplication* host)
        : TVXSIBaseObj("VXSI.CrashOnEmpty", host) {}

protected:
    int OnExecute(int code, int institution, std::string& xml) override {
        if (xml.empty())
            std::raise(SIGSEGV);
        return Dispatch(code, institution, xml);
    }
};
} // namespace

VX_DRIVER_ENTRY(CrashOnEmpty)
