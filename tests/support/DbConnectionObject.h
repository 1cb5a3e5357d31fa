#pragma once
// A host connection object over a database connection, as the host shares it.
#include "com/ComPtr.h"
#include "db/Connection.h"

#include <memory>

namespace vx::test {

ComPtr<IUnknown> MakeDbConnectionObject(std::shared_ptr<db::Connection> connection);

} // namespace vx::test
