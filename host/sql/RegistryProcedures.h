#pragma once
// The institution window's save and its import from the host's component registry as host
// procedures:
//
//   exec Insur_IAA1_Save :IAA01, :IAA02, :IAA03, :IAA04, :IAA05, :IAA06, :IAA07, :IAA08,
//        :IAA09, :ROWNR, :ENABL, :RONLY, :IAA01A
//        one institution, added or changed by IAA01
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
