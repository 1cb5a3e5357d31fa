#pragma once
// The staff and department code matches of an institution as host procedures: the hospital's
// employee (IAN1) or department (IAO1) and the code the centre gave it.
//
//   exec Insur_IAN1_Save :IAA01, :IAN01, :BCE01, :IAN04, :IAN05, :IAN06
//   exec Insur_IAO1_Save :IAA01, :IAO01, :BCK01, :IAO04, :IAO05, :IAO06
//        one match: the row of the id when it exists, else the institution's match of the same
//        employee or department (a window that did not yet know the id never doubles it), else
//        a new row. One row back with the match id.
//
//   exec Insur_IAN1_Delete :IAN01
//   exec Insur_IAO1_Delete :IAO01
//        removes the match; one row back: Deleted, the number of rows removed (0 when the id
//        names no match).
#include "db/Procedures.h"

namespace vx::host {

/// Registers the handlers; calling again is harmless.
void RegisterCodeMatchProcedures(db::ProcedureRegistry& registry);

} // namespace vx::host
