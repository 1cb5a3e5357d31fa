/*
 * Checks a mapping category's draft, stores it through the ZAL1_UPDATE procedure, and turns the
 * category list into an insert script. CheckCategory works as a gate: StoreCategory calls it
 * before anything reaches the database, and IsSqlName is shared with the record statements that
 * are later built from the stored names. The script is built from a MemTable row by row, using the
 * unnamed helpers that render each column as a literal.
 */
#include "windows/codematch/CodeMatchCategory.h"

#include "data/RowValues.h"
#include "db/SqlLiteral.h"
#include "errors/VxError.h"
#include "text/Format.h"

#include <cctype>

namespace vx::codematch {

namespace {

// A bare name: not empty, does not start with a digit, and uses only letters, digits and
// underscores. For example "ZAL01" passes, while "1abc" and "a-b" fail.
bool IsNamePart(const std::string& text) {
    if (text.empty() || std::isdigit(static_cast<unsigned char>(text[0])))
        return false;
    for (const char c : text)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
            return false;
    return true;
}

// Strips spaces, tabs and line breaks at both ends. For example "  ab \n" has first = 2 and last =
// 3, so substr(2, 2) gives "ab". Text made only of blanks gives an empty string.
std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// An empty text is stored as NULL rather than as an empty string.
Variant TextOrNull(const std::string& text) {
    return text.empty() ? Variant() : Variant(text);
}

/// A column of the current category row as a quoted literal, NULL when empty.
std::string Quoted(const MemTable& table, int row, const char* name) {
    // A column the table lacks reads as NULL, the same as an empty value.
    const int column = table.FieldIndex(name);
    const Variant value = column < 0 ? Variant() : table.ValueAt(row, column);
    return value.IsNull() ? "NULL" : db::QuoteText(value.AsText());
}

// Empty text counts as NULL too, so AsInt64 is never asked to read "".
std::string Integer(const MemTable& table, int row, const char* name) {
    const int column = table.FieldIndex(name);
    const Variant value = column < 0 ? Variant() : table.ValueAt(row, column);
    // Typed, so that every server takes it for the integer column.
    return value.IsNull() || value.AsText().empty() ? "cast(NULL as integer)"
                                                    : db::NumberLiteral(value.AsInt64());
}

} // namespace

// Only the first dot splits the text, so "a.b.c" is split into "a" and "b.c". The second part
// holds a dot, which fails IsNamePart. "ZAL1.ZAL01" passes only when `qualified` is true.
bool IsSqlName(const std::string& text, bool qualified) {
    const auto dot = text.find('.');
    if (dot == std::string::npos)
        return IsNamePart(text);
    return qualified && IsNamePart(text.substr(0, dot)) && IsNamePart(text.substr(dot + 1));
}

// Checks run in a fixed order, and the first failure raises and ends the check: empty required
// rows first, then the table name, then the column names, then the SELECT head.
void CheckCategory(const CategoryDraft& draft) {
    const struct {
        const std::string& value;
        const char* missing;
    } required[] = {
        {draft.ZAL02, "请输入HIS对照表名"},          {draft.ZAL03, "请输入分类名称"},
        {draft.ZAL06, "请输入HIS对照表主键列名"},    {draft.ZAL07, "请输入HIS对照字段-编码列名"},
        {draft.ZAL13, "请输入HIS对照字段-名称列名"}, {draft.ZAL15, "请输入HIS对照记录数据集SQL"}};
    // A row holding only blanks counts as empty here. The other checks below still look at the
    // untrimmed value.
    for (const auto& r : required)
        if (Trimmed(r.value).empty())
            throw VxError(r.missing);
    // The table name is also the alias of the record statement: a plain name.
    if (!IsSqlName(draft.ZAL02, false))
        throw VxError("HIS对照表名只能由字母、数字和下划线组成，且不能以数字开头！");
    // ZAL14 is the one optional column, so its check is skipped when it is empty.
    const struct {
        const std::string& value;
        const char* caption;
    } columns[] = {{draft.ZAL06, "HIS对照表主键列名"},
                   {draft.ZAL07, "HIS对照字段-编码列名"},
                   {draft.ZAL13, "HIS对照字段-名称列名"},
                   {draft.ZAL14, "HIS对照字段-说明列名"}};
    for (const auto& c : columns)
        if (!c.value.empty() && !IsSqlName(c.value, true))
            throw VxError(
                Format("%s只能写作“列名”或“表名.列名”（字母、数字、下划线，不以数字开头）！",
                       {Variant(c.caption)}));
    // Takes the first six characters after trimming and compares them in lower case. "  SELECT *
    // from T" gives "select" and passes. "sel" or "update x" fail.
    std::string head = Trimmed(draft.ZAL15).substr(0, 6);
    for (char& c : head)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    if (head != "select")
        throw VxError("HIS对照记录数据集SQL必须是一条SELECT语句！");
}

// The draft is checked before any call is made, so a refused draft never reaches the procedure.
int StoreCategory(data::DataPort& data, const CategoryDraft& draft, const Variant& id,
                  const Variant& parent, int platform) {
    CheckCategory(draft);
    MemTable answer;
    data.BoundTextRows(
        "exec ZAL1_UPDATE :ZAL01, :ZAL02, :ZAL03, :ABBRP, :ABBRW, :ZAL06, :ZAL07, :ZAL01A, :ZAL09, "
        ":ZAL10, :ROWNR, :EAA01, :ZAL13, :ZAL14, :ZAL15, :NewZAL01 output",
        {{"ZAL01", id},
         {"ZAL02", Variant(draft.ZAL02)},
         {"ZAL03", Variant(draft.ZAL03)},
         {"ABBRP", Variant()},
         {"ABBRW", Variant()},
         {"ZAL06", Variant(draft.ZAL06)},
         {"ZAL07", Variant(draft.ZAL07)},
         {"ZAL01A", parent},
         {"ZAL09", Variant()},
         {"ZAL10", Variant()},
         {"ROWNR", Variant()},
         {"EAA01", Variant(platform)},
         {"ZAL13", Variant(draft.ZAL13)},
         {"ZAL14", TextOrNull(draft.ZAL14)},
         {"ZAL15", Variant(draft.ZAL15)},
         {"NewZAL01", Variant()}},
        answer, "保存对照分类");
    // A zero or missing NewZAL01 falls back to the id that was passed in, which covers an edit
    // that reports no new id. A new category with no answer returns 0, and callers read 0 as
    // nothing stored.
    const int stored = data::CurrentInt(answer, "NewZAL01");
    return stored != 0 ? stored : (id.IsNull() ? 0 : id.AsInt());
}

// An empty or unloaded list raises before any text is built.
std::string CategoryScript(const MemTable& categories) {
    if (!data::Loaded(categories))
        throw VxError("对照分类为空，不能生成SQL脚本！");
    std::string script = "Insert into ZAL1(ZAL01, ZAL02, ZAL03, ABBRP, ABBRW, ZAL06, ZAL07, "
                         "ZAL01A, ZAL09, ZAL10, ROWNR, EAA01, ZAL13, ZAL14, ZAL15)\r\n";
    // Each row becomes one SELECT, and the SELECTs are joined by "union all". Each carries a
    // not-exists guard on its own ZAL01, which uses the same literal twice.
    for (int row = 0; row < categories.RecordCount(); ++row) {
        if (row > 0)
            script += "union all\r\n";
        const std::string id = Integer(categories, row, "ZAL01");
        script += "select " + id + ", " + Quoted(categories, row, "ZAL02") + ", " +
                  Quoted(categories, row, "ZAL03") + ", NULL, NULL, " +
                  Quoted(categories, row, "ZAL06") + ", " + Quoted(categories, row, "ZAL07") +
                  ", " + Integer(categories, row, "ZAL01A") +
                  ", NULL, NULL, cast(NULL as integer), " + Integer(categories, row, "EAA01") +
                  ", " + Quoted(categories, row, "ZAL13") + ", " +
                  Quoted(categories, row, "ZAL14") + ", " + Quoted(categories, row, "ZAL15") +
                  " where not exists (select 1 from ZAL1 where ZAL01 = " + id + ")\r\n";
    }
    return script;
}

} // namespace vx::codematch
