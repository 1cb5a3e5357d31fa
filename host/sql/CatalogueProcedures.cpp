/*
 * Turns the arguments of Core_PageQuery into SQL built only from checked names, integers and fixed
 * keywords, and runs it. The same registry call also adds Insur_IAH1_Delete. PageQuery checks the
 * table against the connection, then passes the remaining texts to PageQueryText. PageQueryText
 * runs them through CheckedCondition, CheckedColumns and CheckedOrder, each throwing a VxError
 * through Refuse on the first part it cannot read. The count form answers one computed row instead
 * of the query's rows.
 */
#include "sql/CatalogueProcedures.h"

#include "db/Connection.h"
#include "db/Query.h"
#include "db/RowSet.h"
#include "errors/VxError.h"
#include "text/Utf8.h"

#include <cctype>
#include <string_view>
#include <vector>

namespace vx::host {

namespace {

constexpr const char* PageProcedure = "Core_PageQuery";

// One to 64 characters: letter or underscore first, digits allowed after; "A1_b" passes, "1A",
// "A-B" and "" are refused.
bool IsName(std::string_view name) {
    if (name.empty() || name.size() > 64)
        return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (!(std::isalpha(c) || c == '_' || (i > 0 && std::isdigit(c))))
            return false;
    }
    return true;
}

// At most 18 digits after an optional minus, so the value fits a signed 64-bit integer; "-" alone
// and "+5" are refused.
bool IsInteger(std::string_view text) {
    if (!text.empty() && text.front() == '-')
        text.remove_prefix(1);
    if (text.empty() || text.size() > 18)
        return false;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

/// The words of `text` split at blanks.
std::vector<std::string> Words(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            if (!word.empty())
                words.push_back(std::move(word));
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty())
        words.push_back(std::move(word));
    return words;
}

/// `text` split at `separator`, each part trimmed.
std::vector<std::string> Parts(std::string_view text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        // With no separator left, end is npos and substr takes the rest; empty segments are kept,
        // so "A,,B" gives "A", "" and "B" and "" gives one empty part, which the callers' name
        // checks refuse.
        const std::size_t end = text.find(separator, start);
        parts.push_back(Trim(std::string(text.substr(start, end - start))));
        if (end == std::string_view::npos)
            return parts;
        start = end + 1;
    }
}

[[noreturn]] void Refuse(const std::string& what, const std::string& text) {
    throw VxError(std::string(PageProcedure) + ": 不接受的" + what + " " + text);
}

// Only a lone "*" passes unchecked; otherwise each comma part must be a name, rejoined with ", ",
// so " a ,b" becomes "a, b".
std::string CheckedColumns(const std::string& columns) {
    if (Trim(columns) == "*")
        return "*";
    std::string checked;
    for (const std::string& column : Parts(columns, ',')) {
        if (!IsName(column))
            Refuse("列", columns);
        checked += (checked.empty() ? "" : ", ") + column;
    }
    return checked;
}

/// "A = 1 and B = -2" (spaces around "=" optional) as checked SQL.
std::string CheckedCondition(const std::string& condition) {
    if (Trim(condition).empty())
        return "1 = 1";
    std::vector<std::string> words;
    for (const std::string& word : Words(condition)) {
        // "A=1" and "A =1" read as "A = 1".
        std::size_t start = 0;
        while (start < word.size()) {
            const std::size_t equals = word.find('=', start);
            if (equals == std::string::npos) {
                words.push_back(word.substr(start));
                break;
            }
            if (equals > start)
                words.push_back(word.substr(start, equals - start));
            words.emplace_back("=");
            start = equals + 1;
        }
    }
    // The tokens must form triples of name, "=" and integer, joined by "and". For example, "A=1
    // and B = -2" splits to A,=,1,and,B,=,-2 and yields "A = 1 and B = -2". A trailing "and" or
    // "A==1" fails the triple check.
    std::string checked;
    std::size_t i = 0;
    while (true) {
        if (i + 3 > words.size() || !IsName(words[i]) || words[i + 1] != "=" ||
            !IsInteger(words[i + 2]))
            Refuse("条件", condition);
        checked += words[i] + " = " + words[i + 2];
        i += 3;
        if (i == words.size())
            return checked;
        if (AsciiUpper(words[i]) != "AND")
            Refuse("条件", condition);
        checked += " and ";
        ++i;
    }
}

// Each comma part is one name with an optional direction, upper-cased: "name desc" gives "name
// DESC"; three words or an empty part are refused.
std::string CheckedOrder(const std::string& order) {
    std::string checked;
    for (const std::string& part : Parts(order, ',')) {
        const std::vector<std::string> words = Words(part);
        if (words.empty() || words.size() > 2 || !IsName(words[0]))
            Refuse("排序", order);
        std::string term = words[0];
        if (words.size() == 2) {
            const std::string direction = AsciiUpper(words[1]);
            if (direction != "ASC" && direction != "DESC")
                Refuse("排序", order);
            term += " " + direction;
        }
        checked += (checked.empty() ? "" : ", ") + term;
    }
    return checked;
}

// Arguments by position: table, columns, condition, order, page, page size, count flag.
void PageQuery(db::Connection& connection, db::ProcedureCall& call) {
    const std::string table = call.Arg(0).AsText();
    if (!IsName(table) || !connection.HasTable(table))
        Refuse("表", table);
    const int page = call.Arg(4).AsInt();
    const int pageSize = call.Arg(5).AsInt();
    const bool countOnly = call.Arg(6).AsInt() != 0;
    const std::string text = PageQueryText(table, call.Arg(1).AsText(), call.Arg(2).AsText(),
                                           call.Arg(3).AsText(), page, pageSize, countOnly);
    db::Query query(connection);
    query.SetText(text);
    query.Open();
    if (!countOnly) {
        call.SetRows(db::RowSet::ReadAll(query));
        return;
    }
    // An empty result counts as 0 rows.
    const std::int64_t total = query.Next() ? query.Value(0).AsInt64() : 0;
    db::RowSet rows({ColumnInfo{"TotalCount", FieldType::Integer, 0},
                     ColumnInfo{"TotalPageCount", FieldType::Integer, 0}});
    // Rounds up: 45 rows at 20 per page gives (45 + 19) / 20 = 3; pageSize is at least 1 here
    // because PageQueryText already refused smaller values.
    const std::int64_t pages = (total + pageSize - 1) / pageSize;
    rows.AddRow({Variant(static_cast<int>(total)), Variant(static_cast<int>(pages))});
    call.SetRows(std::move(rows));
}

void DeleteCatalogueItem(db::Connection& connection, db::ProcedureCall& call) {
    const Variant id(call.Arg(0).AsInt());
    // Both deletes share one transaction, with the IBP1 payment rules removed before the IAH1
    // item.
    const auto run = [&] {
        for (const char* text :
             {"delete from IBP1 where IAH01 = :IAH01", "delete from IAH1 where IAH01 = :IAH01"}) {
            db::Query query(connection);
            query.SetText(text);
            query.SetParam("IAH01", id);
            query.ExecSQL();
        }
    };
    db::InTransaction(connection, run);
}

} // namespace

std::string PageQueryText(const std::string& table, const std::string& columns,
                          const std::string& condition, const std::string& order, int page,
                          int pageSize, bool countOnly) {
    // The name is checked again here because PageQueryText can be called without PageQuery's
    // checks.
    if (!IsName(table))
        Refuse("表", table);
    if (pageSize < 1)
        Refuse("每页行数", std::to_string(pageSize));
    const std::string where = " where " + CheckedCondition(condition);
    // The count statement ignores page, columns and order, so a page below 1 is refused only for
    // the row form.
    if (countOnly)
        return "select count(*) from " + table + where;
    if (page < 1)
        Refuse("页码", std::to_string(page));
    std::string text = "select " + CheckedColumns(columns) + " from " + table + where;
    if (!Trim(order).empty())
        text += " order by " + CheckedOrder(order);
    // The offset is computed in 64 bits: page 3 with 20 rows gives "limit 20 offset 40".
    return text + " limit " + std::to_string(pageSize) + " offset " +
           std::to_string(static_cast<std::int64_t>(page - 1) * pageSize);
}

void RegisterCatalogueProcedures(db::ProcedureRegistry& registry) {
    registry.RegisterProcedure(PageProcedure, PageQuery);
    registry.RegisterProcedure("Insur_IAH1_Delete", DeleteCatalogueItem);
}

} // namespace vx::host
