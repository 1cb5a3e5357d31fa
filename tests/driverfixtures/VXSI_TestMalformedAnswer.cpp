// A driver that answers 1 to reading a card with text the module cannot read.
#include "driver/DriverEntry.h"

namespace {
class MalformedAnswer final : public vx::TVXSIBaseObj {
public:
    explicit MalformedAnswer(vx::hostapi::IVxApplication* host)
        : TVXSIBaseObj("VXSI.MalformedAnswer", host) {
        AddCommand(100210, [](int, std::string& xml) {
            xml = "<Root><PersonInfo><Ie PtName=\"张三\"></Root>";
            return vx::Execute_Run_OK;
        });
    }
};
} // namespace

VX_DRIVER_ENTRY(MalformedAnswer)
