// A driver that answers the transaction query without telling what became of the request.
#include "driver/DriverEntry.h"

namespace {
class QueryWithoutState final : public vx::TVXSIBaseObj {
public:
    explicit QueryWithoutState(vx::hostapi::IVxApplication* host)
        : TVXSIBaseObj("VXSI.QueryWithoutState", host) {
        AddCommand(100700, [](int, std::string& xml) {
            xml = "<Root><TransInfo><Ie RecordID=\"1\"/></TransInfo></Root>";
            return vx::Execute_Run_OK;
        });
    }
};
} // namespace

VX_DRIVER_ENTRY(QueryWithoutState)
