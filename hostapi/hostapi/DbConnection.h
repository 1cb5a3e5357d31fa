#pragma once
// The database connection the host shares with the module (connection mode 1), and the
// read-only second connection. Both sides are built from this tree, so the object hands out
// the connection itself.
#include "com/Com.h"

#include <memory>

namespace vx::db {
class Connection;
}

namespace vx::hostapi {

class IVXDbConnection : public IUnknown {
public:
    virtual std::shared_ptr<vx::db::Connection> Connection() = 0;
};

} // namespace vx::hostapi

VX_INTERFACE_ID(vx::hostapi::IVXDbConnection, "{00000550-0000-0010-8000-00AA006D2EA4}");
