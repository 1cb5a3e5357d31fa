#pragma once
// The money-request journal's inserts as host procedures, so that their keys come from the
// key counter like every other table's:
//
//   exec Insur_IBJ1_Open :IAA01, :IBJ02, :IBJ03, :VAA07, :IAR01, :IBJ05, :BCE03
//        a new entry in state 0 (sent, no answer yet) stamped with the current time; one row
//        back with IBJ01.
//   exec Insur_IBJ2_Add :IBJ01, :IBJ13, :IBJ14, :BCE03
//        one step of an entry's resolution, stamped with the current time; one row back with
//        IBJ21.
#include "db/Procedures.h"

namespace vx::host {

/// Registers the handlers; calling again is harmless.
void RegisterJournalProcedures(db::ProcedureRegistry& registry);

} // namespace vx::host
