#pragma once
// The rows of the catalogue list as the grid shows them: the statement's rows with the names
// of their codes beside them, so that every column of the grid is a field of the list.
//
//   IAF04    the fee class of IAF03        IAE04   the payment type of IAE03
//   IAW04    the reimbursement class of IAW03
//   ACF03    the business of ACF01 (1 门诊, 2 住院, 3 综合)
//   ChildOnly / ResidentOnly   1 when IAH24 is exactly 1 / 2, 0 otherwise
#include "memtable/MemTable.h"

namespace vx::catalogue {

/// The names the list adds to rows of IAH1.
struct CodeLists {
    const MemTable& feeClasses;   ///< IAF03, IAF04
    const MemTable& payTypes;     ///< IAE03, IAE04
    const MemTable& repayClasses; ///< IAW03, IAW04
};

/// Replaces `list` with the rows of `rows` and the names of their codes. Columns the rows
/// already have are kept as they are.
void FillList(MemTable& rows, const CodeLists& lists, MemTable& list);

/// The business name of ACF01; "" for anything else.
std::string BusinessName(const Variant& acf01);

} // namespace vx::catalogue
