#pragma once
// The insurance module's save statements as host procedures. Documents arrive as one bound
// value (never statement text), are read with the table helpers' own field lists and written
// with prepared statements; new keys come from Core_NewID's counter. Each call runs in the
// connection's transaction, or in one of its own, so a document is stored whole or not at all.
//
//   exec Insur_IAH1_Save :Document, :Operation     catalogue item with its payment rules;
//        1 new item, 2 changed item (by IAH01), 3 downloaded items (by institution and code,
//        as many as the document holds: a download stores its items a batch per call);
//        the rules of the item are replaced by the document's (operation 3: only when it
//        brings any)
//   exec Insur_IAD1_Save :Document                 disease, by IAD01 within its institution
//   exec Insur_IAR1_Save :IAR01, :Document         insured visits by IAR01; one row IAR01
//   exec Insur_IAQ1_Save :Document                 fee upload states by VAJ01
//   exec Insur_IAV1_Save :ACF01, :IAK25, :IAW03, :IAV05, :IAV06, :IAA01, :IAV01
//                                                  one ratio: IAV01 0 changes the row of the
//        same (IAA01, ACF01, IAW03, IAK25) or adds one, else changes that row
//   exec Insur_<TABLE>_Save :Operation, :columns   the dictionaries IAB1, IAE1, IAF1, IAG1,
//        IAI1, IAW1, IAX1, IAY1 and the column definitions IAP1 with their columns in the
//        statement's order; 1 and 2 store (a missing or unknown id adds a row), 3 deletes; one row
//        with the id comes back
#include "db/Procedures.h"

namespace vx::host {

/// Registers the handlers; calling again is harmless.
void RegisterInsuranceProcedures(db::ProcedureRegistry& registry);

} // namespace vx::host
