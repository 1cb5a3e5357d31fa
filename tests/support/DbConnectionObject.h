#pragma once
// Tests reach the host's connection object under their own namespace too.
#include "connection/DbConnectionObject.h"

namespace vx::test {
using core::MakeDbConnectionObject;
}
