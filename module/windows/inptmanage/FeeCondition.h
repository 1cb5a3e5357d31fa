#pragma once
// The conditions of the fee list: the query by booking time and the panel's choices, and the
// search by item code or name. Each is a piece of a where clause made only of fixed texts; what
// the clerk chose or typed travels as named parameters bound beside it.
#include "values/DateTime.h"
#include "values/Variant.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vx::inptmanage {

/// A where-clause piece and the values of its `:name` parameters.
struct SqlCondition {
    std::string text;
    std::map<std::string, Variant> params;
};

/// The fee query panel as the clerk filled it in; an empty text is a choice not made.
struct FeeQuery {
    DateTime begin;
    DateTime end;
    std::string repayKind;     ///< 偿付类别 code (BBY1.AAS01)
    std::string receiptKind;   ///< 收据费别 code (BBY1.ABF01)
    std::string payKind;       ///< 赔付类型 value (IAH1.IAE03)
    std::string insuranceKind; ///< 保险费别 value (IAH1.IAF03)
    std::string ownPay;        ///< 自费特性 choice text
    std::string extra;         ///< 附加查询条件 choice text
};

/// The items of the 自费特性 list, in order.
const std::vector<std::string>& OwnPayChoices();
/// The items of the 附加查询条件 list, in order.
const std::vector<std::string>& ExtraChoices();

/// 费用查询: booking time between begin and end (bound to the second), then each choice made.
SqlCondition FeeQueryCondition(const FeeQuery& query);

/// 检索: valid fee rows whose item name (when the text holds a non-ASCII byte) or item code
/// starts with the trimmed text; % and _ in the text match themselves.
SqlCondition ItemSearchCondition(std::string_view typed);

/// The fee rows set not to be uploaded (设置费用上传); it has no parameters.
std::string NotUploadedCondition();

} // namespace vx::inptmanage
