/*
 * Checks the SQL text scanner's helpers: finding :name parameters, renumbering them into
 * positional markers, splitting a script at semicolons, and unquoting literals and quoted names.
 * Each case pairs an input with its exact expected result, so together they record which quote,
 * comment and dollar-quote forms hide a colon or a semicolon.
 */
#include "db/SqlText.h"

#include <gtest/gtest.h>

namespace vx::db::sql {
namespace {

// Tags output-marked parameters with +out, so a single vector comparison checks both names and
// marks.
std::vector<std::string> Names(std::string_view text) {
    std::vector<std::string> names;
    for (const auto& ref : ScanParameters(text))
        names.push_back(ref.name + (ref.markedOutput ? "+out" : ""));
    return names;
}

TEST(ScanParameters, FindsParametersOutsideLiteralsAndComments) {
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"select * from T where a = :a and b=:B_2", {"a", "B_2"}},
        {"select ':no', \"x:no\", [y:no] from T where a = :a", {"a"}},
        {"select 'it''s :no' || :yes", {"yes"}},
        {"select a::int, b :: text from T where c = :c", {"c"}},
        {"-- :no\nselect /* :no /* nested :no */ still :no */ :yes", {"yes"}},
        {"select $$ :no $$, $tag$ :no $tag$, :yes", {"yes"}},
        {"select arr[1:2], '12:30', :时间", {"时间"}},
        {"exec P :a, :b output, :c OUT, :d", {"a", "b+out", "c+out", "d"}},
        {"select :a, :A, :a", {"a", "A", "a"}},
        {"select E'\\' :no', :yes", {"yes"}},
        {"select 'unterminated :no", {}},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(Names(text), expected) << text;
}

TEST(NumberParameters, NumbersEachNameOnceCaseBlind) {
    std::vector<std::string> names;
    // Names are matched case-blind, so :A reuses $1. The names list holds each distinct name once,
    // in first-use order and spelt as first seen.
    EXPECT_EQ(NumberParameters("select :a, :b, ':a', :A, a::int", '$', names),
              "select $1, $2, ':a', $1, a::int");
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b"}));
}

TEST(SplitStatements, SplitsAtTopLevelSemicolonsOnly) {
    // Empty statements between semicolons are dropped. Whitespace and comments before a statement
    // stay with it, and a trailing comment-only piece becomes nothing.
    EXPECT_EQ(
        SplitStatements("insert into T values ('a;b'); -- c;\n"
                        "select \"x;y\" /* ; */ ;;  ; update T set a = $$;$$"),
        (std::vector<std::string>{"insert into T values ('a;b')", " -- c;\nselect \"x;y\" /* ; */ ",
                                  " update T set a = $$;$$"}));
    EXPECT_TRUE(SplitStatements(" ; -- nothing\n").empty());
    // Text made only of whitespace, semicolons and comments is blank; a real statement after them
    // is not.
    EXPECT_TRUE(IsBlank("  ;/* x */ -- y"));
    EXPECT_FALSE(IsBlank("; select 1"));
}

TEST(StringValue, UnquotesEveryLiteralForm) {
    EXPECT_EQ(StringValue("'it''s'"), "it's");
    EXPECT_EQ(StringValue("N'中文'"), "中文");
    // E'' strings process backslash escapes, while plain strings keep backslashes literally.
    EXPECT_EQ(StringValue("E'a\\'b\\n'"), "a'b\n");
    EXPECT_EQ(StringValue("'back\\slash'"), "back\\slash");
    EXPECT_EQ(QuotedNameValue("[a]]b]"), "a]b");
    EXPECT_EQ(QuotedNameValue("\"a\"\"b\""), "a\"b");
}

} // namespace
} // namespace vx::db::sql
