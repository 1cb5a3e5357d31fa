#pragma once
// Host procedures of the charge item and disease matching:
//
//   exec Insur_IAM1_Save :Document        "/Root/IAM1" rows: each stored match (by IAM01, else
//        the match of the same item and centre item, else the item's first match, else a new
//        one) also goes into the history IAM2 as it now is
//   exec Insur_IBO1_Save :Document        "/Root/IBO1" disease matches, by IBO01, else by
//        institution and hospital disease
//   exec Insur_AutoMatch_Diag IAA01, BCE01, 'BCE03'
//        matches every enabled hospital disease without a match at the institution to the
//        valid catalogue disease whose code or ICD code is the disease's code (the smallest
//        IAD01 where several are); rows BAK02, BAK04, BAK05, IAD03, IAD04 of the new pairs
//   exec Insur_IAM1_Delete IAM01          the match goes; the history keeps it as deleted
//        (IAM06 4) with the time of deletion appended to its note
//   exec Insur_IAM1_AutoMatch IAA01       matches every enabled hospital item without a match at
//        the institution to the valid centre item listed under its standard code (BBY10 =
//        IAH04; the smallest IAH01 when several are), in a few set-based statements; the
//        history gets the new matches; rows BBY04, BBY05, IAH04, IAH05, IAH06 of the pairs
//        matched in this run
//   exec Insur_MatchByGYZZ IAA01, BCE01, 'BCE03'
//        matches the institution's unmatched hospital drugs (western and patent drugs with an
//        approval number, BCT15) to the valid centre drug with the same approval number
//        (IAH36), the first by IAH01 where the number repeats; the operator is recorded; rows
//        BBY04, BBY05, BAG15, IAH04, IAH05, IAH06
//
// Each runs in the connection's transaction, or in one of its own: all or nothing.
#include "db/Procedures.h"

namespace vx::host {

/// Registers the handlers; calling again is harmless.
void RegisterMatchingProcedures(db::ProcedureRegistry& registry);

} // namespace vx::host
