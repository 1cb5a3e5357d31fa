#pragma once
// The connection object a host hands to the module: it shares the connection itself.
#include "com/ComPtr.h"
#include "db/Connection.h"

#include <memory>

namespace vx::core {

ComPtr<IUnknown> MakeDbConnectionObject(std::shared_ptr<db::Connection> connection);

} // namespace vx::core
