#pragma once
// Host procedures of the inpatient management window:
//
//   exec Insur_VAJ1_OwnPay :Document          own-pay flags of fee rows: "/Root/VAJ1/Ie" rows
//        with VAJ01 and IsOwnPay ("0"/"1") set VAJ39 of those rows, in-use or archived
//   exec Insur_Inpatient_Clear IAR01, VAE01, VAA01
//        the stay no longer counts as insured: its IAR1 rows, the upload flags of its fees and
//        its pre-checkout amounts go; refused when the stay has a settlement in force
//
// Each runs in the connection's transaction, or in one of its own: all or nothing.
#include "db/Procedures.h"

namespace vx::host {

/// Registers the handlers; calling again is harmless.
void RegisterInpatientProcedures(db::ProcedureRegistry& registry);

} // namespace vx::host
