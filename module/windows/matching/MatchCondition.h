#pragma once
// The condition of "根据关联的中心项目信息查找医院项目": which centre items the hospital items
// are listed through. The statement holds the condition itself; what the clerk typed or chose
// reaches it only as bound values, never as SQL text.
#include "values/Variant.h"

#include <map>
#include <string>

namespace vx::matching {

/// The find dialog's choices; an empty box is not part of the condition.
struct CentreItemFind {
    std::string keyword;   ///< centre code, name or pinyin
    std::string repayKind; ///< IAW03 偿付费别
    std::string feeKind;   ///< IAF03 保险费别
    std::string payKind;   ///< IAE03 赔付类型
};

/// The combo boxes' last entry "未设置": the centre item has no value there.
inline constexpr const char* NotSetValue = "--";
inline constexpr const char* NotSetText = "未设置";

/// The values the statement binds: KeyLike (the keyword as a pattern, "" for none), IAW03,
/// IAF03, IAE03 ("" for none, "--" for not set, else the code). Raises "请设置查询条件！"
/// when every choice is empty.
std::map<std::string, vx::Variant> CentreItemCondition(const CentreItemFind& find);

/// `text` as a LIKE pattern that finds it anywhere; %, _ and the escape character itself are
/// escaped with LikeEscapeChar, which the statements name in their ESCAPE clause.
std::string ContainsPattern(const std::string& text);
inline constexpr char LikeEscapeChar = '!';

} // namespace vx::matching
