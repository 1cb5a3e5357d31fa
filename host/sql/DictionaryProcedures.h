#pragma once
// Host procedures of the insurance base dictionaries:
//
//   exec Insur_IAX1_Delete IAX01   an extended category with all its items, or one item
//   exec Insur_IAG1_Delete IAG01   a fee class, the classes below it and the fee categories
//        filed under any of them (IAF1 rows of the class's institution whose IAG03 is one of
//        their codes)
//
// Each runs in the connection's transaction, or in one of its own: all or nothing, so a
// failure never leaves items without their category.
#include "db/Procedures.h"

namespace vx::host {

/// Registers the handlers; calling again is harmless.
void RegisterDictionaryProcedures(db::ProcedureRegistry& registry);

} // namespace vx::host
