/*
 * Maps the SQL numbers of document statements to C++ handlers, registered as procedures named
 * Host_Document_<number>. For 2187 the statement text is "exec Host_Document_2187 :Document". The
 * registered wrapper requires exactly one non-null argument and hands its text to the handler.
 * SaveInterfaceParameters, the handler of 2187, parses the document with pugixml before any
 * transaction is opened. It then reads each element under Root/IAJ1 into a ParameterRow, validates
 * it, and updates or inserts one IAJ1 row per element. A row that fails validation throws inside
 * the transaction that holds the rows written before it.
 */
#include "sql/DocumentStatements.h"

#include "db/Connection.h"
#include "db/Procedures.h"
#include "db/Query.h"
#include "errors/VxError.h"

#include <pugixml.hpp>

#include <charconv>
#include <optional>

namespace vx::host {

namespace {

constexpr int ParametersStatement = 2187;

/// One IAJ1 row as the document gives it; absent attributes are nulls.
struct ParameterRow {
    // Empty when the document gives no IAJ01 or an empty one; such a row is then matched by
    // institution, category and name only.
    std::optional<std::int64_t> key;
    Variant institution, category, name, value, order, kind, description;
};

// Row numbers count from 1 over the element children of IAJ1, the same count ApplyParameters
// keeps.
std::string RowLabel(int row) {
    return "接口参数文档第" + std::to_string(row) + "行";
}

Variant TextOf(const pugi::xml_node& item, const char* name) {
    const pugi::xml_attribute attribute = item.attribute(name);
    // An absent attribute becomes null, while a present but empty one stays an empty string.
    return attribute ? Variant(std::string(attribute.value())) : Variant();
}

/// Null for an absent or empty attribute; throws for text that is not a whole number.
std::optional<std::int64_t> NumberOf(const pugi::xml_node& item, const char* name, int row) {
    const pugi::xml_attribute attribute = item.attribute(name);
    const std::string_view text = attribute ? attribute.value() : "";
    if (text.empty())
        return std::nullopt;
    std::int64_t value = 0;
    // from_chars takes no leading spaces or plus sign, and the whole text must be consumed. So
    // "12" passes while " 12", "+12" and "12a" throw, and a value outside int64 throws too.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        throw VxError(RowLabel(row) + "的" + name + "不是整数: " + std::string(text));
    return value;
}

Variant Nullable(const std::optional<std::int64_t>& value) {
    return value ? Variant(*value) : Variant();
}

ParameterRow ReadRow(const pugi::xml_node& item, int row) {
    ParameterRow result;
    result.key = NumberOf(item, "IAJ01", row);
    const auto institution = NumberOf(item, "IAA01", row);
    // The institution is required because the name lookup in ExistingKey matches on it.
    if (!institution)
        throw VxError(RowLabel(row) + "没有保险机构(IAA01)");
    result.institution = Variant(*institution);
    result.category = TextOf(item, "IAJ03");
    result.name = TextOf(item, "IAJ04");
    if (result.category.AsText().empty() || result.name.AsText().empty())
        throw VxError(RowLabel(row) + "没有参数分类(IAJ03)或参数名(IAJ04)");
    result.value = TextOf(item, "IAJ05");
    result.order = Nullable(NumberOf(item, "ROWNR", row));
    // The table's own default: a global parameter.
    result.kind = Variant(NumberOf(item, "RONLY", row).value_or(2));
    result.description = TextOf(item, "IAJ08");
    return result;
}

/// The key of the row to update: the document's key when that row exists, else the row with
/// the same institution, category and name; nullopt for a new row.
std::optional<std::int64_t> ExistingKey(db::Connection& connection, const ParameterRow& row) {
    // A key found in IAJ1 wins. A key that is given but missing falls through to the name lookup.
    // For example, IAJ01=90 is absent while (IAA01 3, IAJ03 A, IAJ04 B) sits under key 12, so row
    // 12 is updated and 90 is dropped.
    if (row.key) {
        db::Query byKey(connection);
        byKey.SetText("select IAJ01 from IAJ1 where IAJ01 = :IAJ01");
        byKey.SetParam("IAJ01", Variant(*row.key));
        byKey.Open();
        if (byKey.Next())
            return *row.key;
    }
    db::Query byName(connection);
    byName.SetText("select IAJ01 from IAJ1 where IAA01 = :IAA01 and IAJ03 = :IAJ03 "
                   "and IAJ04 = :IAJ04 order by IAJ01");
    byName.SetParam("IAA01", row.institution)
        .SetParam("IAJ03", row.category)
        .SetParam("IAJ04", row.name);
    byName.Open();
    if (byName.Next())
        return byName.Value(0).AsInt64();
    return std::nullopt;
}

void BindColumns(db::Query& query, const ParameterRow& row, std::int64_t key) {
    query.SetParam("IAJ01", Variant(key))
        .SetParam("IAA01", row.institution)
        .SetParam("IAJ03", row.category)
        .SetParam("IAJ04", row.name)
        .SetParam("IAJ05", row.value)
        .SetParam("ROWNR", row.order)
        .SetParam("RONLY", row.kind)
        .SetParam("IAJ08", row.description);
}

/// The next IAJ1 key from the database's own procedure, as every writer of IAJ1 draws it.
std::int64_t NewKey(db::Connection& connection) {
    db::Query draw(connection);
    draw.SetText("exec Core_NewID 'IAJ1', 'IAJ01', :NewID output");
    draw.ExecSQL();
    // Core_NewID writes the key into the output parameter NewID, which is read back after the
    // statement runs.
    return draw.Param("NewID").value.AsInt64();
}

void WriteRow(db::Connection& connection, const ParameterRow& row) {
    db::Query write(connection);
    if (const auto existing = ExistingKey(connection, row)) {
        write.SetText("update IAJ1 set IAA01 = :IAA01, IAJ03 = :IAJ03, IAJ04 = :IAJ04, "
                      "IAJ05 = :IAJ05, ROWNR = :ROWNR, RONLY = :RONLY, IAJ08 = :IAJ08 "
                      "where IAJ01 = :IAJ01");
        BindColumns(write, row, *existing);
    } else {
        // A key the document brings and nobody holds stays; new rows draw one.
        const std::int64_t key = row.key ? *row.key : NewKey(connection);
        write.SetText("insert into IAJ1 (IAJ01, IAA01, IAJ03, IAJ04, IAJ05, ROWNR, RONLY, IAJ08) "
                      "values (:IAJ01, :IAA01, :IAJ03, :IAJ04, :IAJ05, :ROWNR, :RONLY, :IAJ08)");
        BindColumns(write, row, key);
    }
    write.ExecSQL();
}

void ApplyParameters(db::Connection& connection, const pugi::xml_document& document) {
    const pugi::xml_node list = document.child("Root").child("IAJ1");
    if (!list)
        throw VxError("接口参数文档中没有Root/IAJ1节点");
    int row = 0;
    for (const pugi::xml_node item : list.children()) {
        if (item.type() != pugi::node_element)
            continue;
        // The pre-increment numbers only element nodes, so comments and text between items do not
        // shift the row labels in error messages.
        WriteRow(connection, ReadRow(item, ++row));
    }
}

} // namespace

std::string DocumentProcedureName(int sqlNumber) {
    return "Host_Document_" + std::to_string(sqlNumber);
}

std::string DocumentStatementText(int sqlNumber) {
    return "exec " + DocumentProcedureName(sqlNumber) + " :Document";
}

void RegisterDocumentStatement(int sqlNumber, DocumentHandler handler) {
    db::ProcedureRegistry::Global().RegisterProcedure(
        DocumentProcedureName(sqlNumber), [sqlNumber, handler = std::move(handler)](
                                              db::Connection& connection, db::ProcedureCall& call) {
            // sqlNumber is captured only for this message; the handler receives nothing but the
            // document text.
            if (call.ArgCount() != 1 || call.Arg(0).IsNull())
                throw VxError("语句" + std::to_string(sqlNumber) + "需要一个XML文档参数");
            handler(connection, call.Arg(0).AsText());
        });
}

void RegisterDocumentStatements() {
    RegisterDocumentStatement(ParametersStatement, SaveInterfaceParameters);
}

void SaveInterfaceParameters(db::Connection& connection, const std::string& document) {
    pugi::xml_document parsed;
    const pugi::xml_parse_result result = parsed.load_string(document.c_str());
    if (!result)
        throw VxError("接口参数文档不是有效的XML: " + std::string(result.description()));
    // Parsing happens outside the transaction, so malformed XML throws before one is opened.
    db::InTransaction(connection, [&] { ApplyParameters(connection, parsed); });
}

} // namespace vx::host
