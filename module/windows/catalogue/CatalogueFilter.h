#pragma once
// The filter of the catalogue list (dialog 过滤设置), without widgets: the update dates and the
// three class boxes turned into the statement the list opens.
#include "data/DataPort.h"
#include "values/DateTime.h"
#include "windows/common/ClerkContext.h"

#include <optional>
#include <string>

namespace vx::catalogue {

/// The value of a class box that asks for items without that class (the entry "未设置").
inline constexpr const char* NotSet = "--";

struct FilterChoice {
    std::optional<DateTime> from, to; ///< 更新日期; empty when the clerk cleared the box
    std::string repayClass;           ///< IAW03: "" any, "--" none, else the code
    std::string feeClass;             ///< IAF03
    std::string payType;              ///< IAE03
};

/// The condition the boxes add to the statement: " and IsNull(IAH1.IAW03, '') = ''" for
/// "--", " and IAH1.IAW03 = 'code'" (quotes doubled) for a code, nothing for an empty box;
/// then IAF03, then IAE03.
std::string FilterCondition(const FilterChoice& choice);

/// The statement of 确定: the institution's items updated from `from` to `to` (whole days)
/// that meet the condition. Raises "请选择保险收费项目更新的起止日期" with the empty date box
/// focused ("edtDate1", "edtDate2").
std::string FilterStatement(const windows::ClerkContext& context, int institution,
                            const FilterChoice& choice);

} // namespace vx::catalogue
