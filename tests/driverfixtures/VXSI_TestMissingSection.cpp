// A driver whose settlement answer lacks the payment the module stores.
#include "driver/DriverEntry.h"

namespace {
class MissingSection final : public vx::TVXSIBaseObj {
public:
    explicit MissingSection(vx::hostapi::IVxApplication* host)
        : TVXSIBaseObj("VXSI.MissingSection", host) {
        AddCommand(100407, [](int, std::string& xml) {
            xml = "<Root><IAR1><Ie RecordID=\"1\"/></IAR1></Root>";
            return vx::Execute_Run_OK;
        });
    }
};
} // namespace

VX_DRIVER_ENTRY(MissingSection)
