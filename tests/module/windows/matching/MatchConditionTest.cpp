// The condition of the find dialog: the clerk's choices as bound values.
#include "windows/matching/MatchCondition.h"

#include "module/windows/WindowFixture.h"

#include <gtest/gtest.h>

namespace vx::test {
namespace {

using matching::CentreItemFind;

// Each case gives the find as keyword, IAW03, IAF03 and IAE03 and the values bound for them. The
// keyword is wrapped in % signs, and its %, _ and ! are escaped with !, so "5%_[!" binds
// "%5!%!_[!!%" while [ stays as it is. Quotes, markup and statement-like text pass through
// unchanged, and NotSetValue binds "--".
TEST(MatchConditionTest, EachChoiceIsOneBoundValueAndNothingOfItBecomesStatementText) {
    struct Case {
        const char* what;
        CentreItemFind find;
        std::map<std::string, std::string> params; ///< KeyLike, IAW03, IAF03, IAE03
    };
    const auto values = [](std::string key, std::string iaw, std::string iaf, std::string iae) {
        return std::map<std::string, std::string>{
            {"KeyLike", key}, {"IAW03", iaw}, {"IAF03", iaf}, {"IAE03", iae}};
    };
    const Case cases[] = {
        {"keyword only", {"阿莫西林", "", "", ""}, values("%阿莫西林%", "", "", "")},
        {"wildcards and the escape character are literal",
         {"5%_[!", "", "", ""},
         values("%5!%!_[!!%", "", "", "")},
        {"quotes and markup stay in the value",
         {"O'Neil\"&<", "", "", ""},
         values("%O'Neil\"&<%", "", "", "")},
        {"one box", {"", "01", "", ""}, values("", "01", "", "")},
        {"not set", {"", "", matching::NotSetValue, ""}, values("", "", "--", "")},
        {"every choice",
         {"青霉素", "--", "甲", "' or 1=1 --"},
         values("%青霉素%", "--", "甲", "' or 1=1 --")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::map<std::string, std::string> params;
        // Every bound parameter is collected by name as text, so an extra or missing parameter
        // fails the comparison.
        for (const auto& [name, value] : matching::CentreItemCondition(c.find))
            params[name] = value.AsText();
        EXPECT_EQ(params, c.params);
    }
}

TEST(MatchConditionTest, NoChoiceAtAllIsRefused) {
    // An empty find raises the message instead of binding nothing.
    EXPECT_EQ(Outcome([] { matching::CentreItemCondition({}); }), "请设置查询条件！");
}

} // namespace
} // namespace vx::test
