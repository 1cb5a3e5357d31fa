#pragma once
// The institution window's import from the host's component registry as a host procedure:
//
//   exec Insur_IAA1_Import :ComponentID1, :ComponentID2
//        every insurance driver component (ProductID 700) with an ID in the range becomes an
//        institution: ID and order above the highest existing IAA01, offset by the component's
//        distance from the first ID; code, name, driver file and version from the component;
//        interface on, read-only off, no parent (0), enabled. Refused as a whole when the range
//        holds no insurance component or one whose code or file an institution already has.
//        One row back: Imported, the number of institutions created.
#include "db/Procedures.h"

namespace vx::host {

/// Registers the handler; calling again is harmless.
void RegisterRegistryProcedures(db::ProcedureRegistry& registry);

} // namespace vx::host
