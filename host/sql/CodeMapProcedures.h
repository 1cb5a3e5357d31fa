#pragma once
// Host procedures of the generic code mapping (mapping categories ZAL1, mappings ZAM1):
//
//   exec ZAL1_UPDATE :ZAL01, :ZAL02, :ZAL03, :ABBRP, :ABBRW, :ZAL06, :ZAL07, :ZAL01A, :ZAL09,
//        :ZAL10, :ROWNR, :EAA01, :ZAL13, :ZAL14, :ZAL15, :NewZAL01 output
//        updates the category ZAL01, or adds one when ZAL01 is null or unknown; the id stored
//        goes to NewZAL01 and comes back as a one-row result (NewZAL01) as well
//   exec ZAM1_UPDATE :ZAL01, :ZAM03, :ZAM04, :ZAM05, :ZAM06, :ZAM08, :ZAM07, :NewZAM01 output
//        the mapping of one hospital record (category and key) is written and marked mapped
//        (ZAM13 1), replacing an earlier one of the same record; the id likewise
namespace vx::db {
class ProcedureRegistry;
}

namespace vx::host {

void RegisterCodeMapProcedures(db::ProcedureRegistry& registry);

} // namespace vx::host
