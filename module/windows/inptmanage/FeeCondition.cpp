/*
 * Builds the SQL condition text and bound parameters for the fee list and for the item search.
 * FeeQueryCondition starts with the fee-time range and adds one clause per non-empty code from
 * CodeClauses. It then adds an own-pay clause and exactly one clause from ExtraClauses, or the
 * valid-rows clause. The lists of choices shown to the user are built from the same constants that
 * the clauses are chosen by, so each choice string and its clause stay paired.
 */
#include "windows/inptmanage/FeeCondition.h"

#include "db/SqlLiteral.h"
#include "text/Utf8.h"

#include <algorithm>
#include <iterator>

namespace vx::inptmanage {

namespace {

const char* const OwnPayOnly = "自费项目";
const char* const OwnPayNone = "非自费项目";

struct ExtraClause {
    const char* choice;
    const char* text;
};

// The valid-rows clause stands alone for no choice or one not in the list.
const char* const ValidRows = " and VAJ1.VAJ05 < 3";

// Most clauses repeat VAJ05 < 3 because an entry replaces ValidRows. The uploaded and
// not-to-upload clauses select by upload state alone.
const ExtraClause ExtraClauses[] = {
    {"未对码的费用明细", " and IsNull(IAM1.IAH01, 0) = 0 and VAJ1.VAJ05 < 3"},
    {"已对码的费用明细", " and IAM1.IAH01 > 0 and VAJ1.VAJ05 < 3"},
    {"已上传至中心的费用明细", " and IAQ1.IAQ02 = 1"},
    {"未上传至中心的费用明细", " and IsNull(IAQ1.IAQ02, 0) = 0 and VAJ1.VAJ05 < 3"},
    {"上传后更改过对码信息的费用明细",
     " and IAQ1.IAQ02 = 1 and IsNull(IAQ1.IAH04, '') <> '' and IAQ1.IAH04 <> IAH1.IAH04"},
    {"已设置不上传的费用明细", " and IAQ1.IAH04 = '不上传'"},
    {"婴儿费", " and VAJ1.VAJ27 > 0"},
};

/// A choice that narrows by a code or value: its clause and parameter.
struct CodeClause {
    // A pointer to member lets one loop check each FeeQuery code field.
    std::string FeeQuery::*value;
    const char* text;
    const char* param;
};

const CodeClause CodeClauses[] = {
    {&FeeQuery::repayKind, " and BBY1.AAS01 = :RepayKind", "RepayKind"},
    {&FeeQuery::receiptKind, " and BBY1.ABF01 = :ReceiptKind", "ReceiptKind"},
    {&FeeQuery::payKind, " and IAH1.IAE03 = :PayKind", "PayKind"},
    {&FeeQuery::insuranceKind, " and IAH1.IAF03 = :InsuranceKind", "InsuranceKind"},
};

/// The statement compares against times written to the second.
DateTime WholeSeconds(DateTime time) {
    const std::int64_t ms = time.UnixMs();
    // Rounds down to the second, negatives included: -1500 ms has a rest of -500, corrected to
    // 500, giving -2000; 1500 ms gives 1000.
    std::int64_t rest = ms % 1000;
    if (rest < 0)
        rest += 1000;
    return DateTime::FromUnixMs(ms - rest);
}

// The item clauses name the data layer's escape character; the bound pattern uses it too.
static_assert(db::LikeEscape == '!');

std::string LiteralPrefix(std::string_view text) {
    std::string pattern;
    for (char c : text) {
        // Wildcards and the escape character itself are escaped and the trailing '%' makes a
        // prefix match: "A_1" becomes "A!_1%".
        if (c == '%' || c == '_' || c == '[' || c == db::LikeEscape)
            pattern += db::LikeEscape;
        pattern += c;
    }
    return pattern + '%';
}

} // namespace

const std::vector<std::string>& OwnPayChoices() {
    static const std::vector<std::string> choices{OwnPayOnly, OwnPayNone,
                                                  "所有项目（包含以上两者）"};
    return choices;
}

const std::vector<std::string>& ExtraChoices() {
    static const std::vector<std::string> choices = [] {
        std::vector<std::string> list;
        for (const ExtraClause& clause : ExtraClauses)
            list.emplace_back(clause.choice);
        return list;
    }();
    return choices;
}

SqlCondition FeeQueryCondition(const FeeQuery& query) {
    SqlCondition condition;
    condition.text = "VAJ46 Between :FeeBegin and :FeeEnd";
    condition.params["FeeBegin"] = WholeSeconds(query.begin);
    condition.params["FeeEnd"] = WholeSeconds(query.end);
    for (const CodeClause& clause : CodeClauses) {
        const std::string& value = query.*clause.value;
        if (value.empty())
            continue;
        condition.text += clause.text;
        condition.params[clause.param] = value;
    }
    // The third choice, or any other text, adds no own-pay clause.
    if (query.ownPay == OwnPayOnly)
        condition.text += " and VAJ1.VAJ39 = 1";
    else if (query.ownPay == OwnPayNone)
        condition.text += " and VAJ1.VAJ39 = 0";
    const auto extra = std::find_if(std::begin(ExtraClauses), std::end(ExtraClauses),
                                    [&](const ExtraClause& c) { return query.extra == c.choice; });
    // An empty or unknown choice gets only the valid-rows clause.
    condition.text += extra == std::end(ExtraClauses) ? ValidRows : extra->text;
    return condition;
}

SqlCondition ItemSearchCondition(std::string_view typed) {
    // After trimming, empty input gives the pattern "%", which matches every valid row by code.
    const std::string text = Trim(typed);
    // A Chinese name has bytes of 0x80 and above; codes are plain ASCII.
    const bool byName = std::any_of(text.begin(), text.end(),
                                    [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    SqlCondition condition;
    condition.text = byName ? "VAJ1.VAJ05 < 3 AND BBY1.BBY05 like :ItemLike ESCAPE '!'"
                            : "VAJ1.VAJ05 < 3 AND BBY1.BBY04 like :ItemLike ESCAPE '!'";
    condition.params["ItemLike"] = LiteralPrefix(text);
    return condition;
}

std::string NotUploadedCondition() {
    // The text starts with a space and no "and", so the caller joins it to its own condition.
    return " IAQ1.IAH04 = '不上传'";
}

} // namespace vx::inptmanage
