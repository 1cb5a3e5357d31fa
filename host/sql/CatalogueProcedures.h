#pragma once
// Host procedures of the charge catalogue window:
//
//   exec Core_PageQuery 'TABLE', 'COLUMNS', 'CONDITION', 'ORDER', page, pageSize, countOnly
//        one page of a table's rows (page from 1), or with countOnly 1 one row TotalCount and
//        TotalPageCount. The texts are the module's own, never the clerk's: the table and the
//        columns must exist, the condition is "COLUMN = integer" terms joined by "and", the
//        order "COLUMN [ASC|DESC]" terms joined by commas; anything else is refused, so no
//        text becomes SQL that is not a checked name or a number.
//   exec Insur_IAH1_Delete IAH01
//        one catalogue item and its payment rules, all or nothing.
#include "db/Procedures.h"

#include <string>

namespace vx::host {

/// The statement text Core_PageQuery runs for its arguments; VxError when one is refused.
/// `countOnly` gives the count statement.
std::string PageQueryText(const std::string& table, const std::string& columns,
                          const std::string& condition, const std::string& order, int page,
                          int pageSize, bool countOnly);

/// Registers the handlers; calling again is harmless.
void RegisterCatalogueProcedures(db::ProcedureRegistry& registry);

} // namespace vx::host
