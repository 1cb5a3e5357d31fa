/*
 * Turns the find dialog's choices into the values the centre-item statement binds, and refuses a
 * search where every choice is empty.
 */
#include "windows/matching/MatchCondition.h"

#include "errors/VxError.h"

namespace vx::matching {

std::string ContainsPattern(const std::string& text) {
    std::string pattern = "%";
    for (const char c : text) {
        // Each wildcard or escape character gets the escape character before it, so "a_b%" becomes
        // "%a!_b!%%" and matches those characters literally.
        if (c == '%' || c == '_' || c == LikeEscapeChar)
            pattern += LikeEscapeChar;
        pattern += c;
    }
    return pattern + "%";
}

std::map<std::string, Variant> CentreItemCondition(const CentreItemFind& find) {
    if (find.keyword.empty() && find.repayKind.empty() && find.feeKind.empty() &&
        find.payKind.empty())
        throw VxError("请设置查询条件！");
    return {{"KeyLike", find.keyword.empty() ? std::string() : ContainsPattern(find.keyword)},
            {"IAW03", find.repayKind},
            {"IAF03", find.feeKind},
            {"IAE03", find.payKind}};
}

} // namespace vx::matching
