#include "sql/InsuranceProcedures.h"

#include "db/Connection.h"
#include "db/Query.h"
#include "db/RowSet.h"
#include "errors/VxError.h"
#include "memtable/Field.h"
#include "sql/DocumentRows.h"
#include "sql/HostProcedures.h"
#include "tables/TIAD1Helper.h"
#include "tables/TIAH1Helper.h"
#include "tables/TIAQ1Helper.h"
#include "tables/TIAR1Helper.h"
#include "xml/DataSetXmlReader.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace vx::host {

namespace {

/// Columns of the helper that are no database columns.
bool IsLocalColumn(const std::string& name) {
    return name == "IAH1RecNo";
}

bool RowExists(db::Connection& connection, const std::string& table, const std::string& key,
               const Variant& id, const std::string& extraColumn = {},
               const Variant& extraValue = {}) {
    db::Query query(connection);
    std::string text = "select " + key + " from " + table + " where " + key + " = :ID";
    if (!extraColumn.empty())
        text += " and " + extraColumn + " = :EXTRA";
    query.SetText(text);
    query.SetParam("ID", id);
    if (!extraColumn.empty())
        query.SetParam("EXTRA", extraValue);
    query.Open();
    return query.Next();
}

/// Null values of these columns take the table's default rather than violating it.
Variant WithDefault(const std::string& table, const std::string& column, const Variant& value) {
    static const std::map<std::string, Variant> defaults = {
        {"IAR1.IAR32", Variant(0)}, {"IAD1.ENABL", Variant(1)}, {"IAQ1.IAQ02", Variant(0)}};
    if (!value.IsNull())
        return value;
    const auto found = defaults.find(table + "." + column);
    return found == defaults.end() ? value : found->second;
}

/// Inserts (`update` false) or updates by `key` the current row of `rows`, every column the
/// table has; the key column gets `id`.
void WriteRow(db::Connection& connection, const std::string& table, const std::string& key,
              const MemTable& rows, const Variant& id, bool update) {
    std::vector<std::string> columns;
    for (int i = 0; i < rows.FieldCount(); ++i) {
        const std::string& name = rows.Fields(i).Name();
        if (!IsLocalColumn(name) && name != key)
            columns.push_back(name);
    }
    std::string text;
    if (update) {
        text = "update " + table + " set ";
        for (std::size_t i = 0; i < columns.size(); ++i)
            text += (i ? ", " : "") + columns[i] + " = :" + columns[i];
        text += " where " + key + " = :" + key;
    } else {
        std::string names = key, values = ":" + key;
        for (const std::string& c : columns) {
            names += ", " + c;
            values += ", :" + c;
        }
        text = "insert into " + table + " (" + names + ") values (" + values + ")";
    }
    db::Query query(connection);
    query.SetText(text);
    query.SetParam(key, id);
    for (const std::string& c : columns)
        query.SetParam(c, WithDefault(table, c, rows.FieldByName(c).Value()));
    query.ExecSQL();
}

Variant NewKey(db::Connection& connection, const std::string& table, const std::string& key) {
    return Variant(NextKey(connection, table, key));
}

// --- catalogue item with its payment rules

void SavePaymentRules(db::Connection& connection, TIAH1Helper& item, int position,
                      const Variant& itemId, bool replaceWhenNone) {
    TIBP1Helper* rules = item.HasPaymentRules() ? &item.PaymentRules() : nullptr;
    const bool any = rules && !rules->IsEmpty();
    if (!any && !replaceWhenNone)
        return;
    db::Query remove(connection);
    remove.SetText("delete from IBP1 where IAH01 = :IAH01");
    remove.SetParam("IAH01", itemId);
    remove.ExecSQL();
    if (!any)
        return;
    MemTable& table = rules->Table();
    for (table.First(); !table.Eof(); table.Next()) {
        // Position 0: the document holds one item, and every rule in it is that item's
        // (the sender numbers them by its own table, not by the document).
        const Field& owner = table.FieldByName("IAH1RecNo");
        if (position > 0 && !owner.IsNull() && owner.AsInteger() != position)
            continue;
        table.Edit();
        table.SetFieldValue("IAH01", itemId);
        table.Post();
        WriteRow(connection, "IBP1", "IBP01", table, NewKey(connection, "IBP1", "IBP01"), false);
    }
}

/// The rows of one table written through prepared statements built once per document. New
/// rows go several to one insert statement and name only the columns some row of the document
/// fills (the others stay null either way); changed rows are written one by one with every
/// column, so a value the centre no longer sends is cleared. Finish writes what is pending.
class RowWriter {
public:
    static constexpr std::size_t ParamsPerInsert = 200;

    RowWriter(db::Connection& connection, const std::string& table, const std::string& key,
              const MemTable& rows)
        : m_connection(connection), m_table(table), m_key(key), m_update(connection) {
        for (int i = 0; i < rows.FieldCount(); ++i) {
            const std::string& name = rows.Fields(i).Name();
            if (!IsLocalColumn(name) && name != key)
                m_all.push_back({i, name, WithDefault(table, name, Variant())});
        }
        std::vector<bool> filled(m_all.size(), false);
        for (int row = 0; row < rows.RecordCount(); ++row)
            for (std::size_t c = 0; c < m_all.size(); ++c)
                filled[c] = filled[c] || !rows.ValueAt(row, m_all[c].index).IsNull();
        for (std::size_t c = 0; c < m_all.size(); ++c)
            if (filled[c] || !m_all[c].fallback.IsNull())
                m_filled.push_back(m_all[c]);
        // A few rows per statement take most of the per-statement cost away; more would only
        // lengthen the binding of named parameters, which grows with their square.
        m_rowsPerInsert = std::max<std::size_t>(1, ParamsPerInsert / (m_filled.size() + 1));
    }

    /// The current row of `rows` under key `id`, inserted or updated.
    void Write(const MemTable& rows, const Variant& id, bool update) {
        if (!update) {
            m_pending.push_back(id);
            for (const Column& column : m_filled)
                m_pending.push_back(ValueOf(rows, column));
            if (m_pending.size() == m_rowsPerInsert * (m_filled.size() + 1))
                Flush();
            return;
        }
        // A row added earlier in the document must be there before it is changed.
        Flush();
        if (m_update.Text().empty()) {
            std::string sets;
            for (const Column& c : m_all)
                sets += (sets.empty() ? "" : ", ") + c.name + " = :" + c.name;
            m_update.SetText("update " + m_table + " set " + sets + " where " + m_key +
                             " = :" + m_key);
        }
        m_update.SetParam(m_key, id);
        std::vector<db::Parameter>& params = m_update.Parameters();
        for (std::size_t i = 0; i < m_all.size(); ++i)
            params[i].value = ValueOf(rows, m_all[i]);
        m_update.ExecSQL();
    }

    void Finish() { Flush(); }

private:
    struct Column {
        int index;
        std::string name;
        Variant fallback; ///< what a null becomes (WithDefault)
    };

    static Variant ValueOf(const MemTable& rows, const Column& column) {
        const Variant& value = rows.Fields(column.index).Value();
        return value.IsNull() ? column.fallback : value;
    }

    /// One insert of the pending rows.
    void Flush() {
        const std::size_t width = m_filled.size() + 1;
        const std::size_t count = m_pending.size() / width;
        if (count == 0)
            return;
        std::unique_ptr<db::Query>& query = count == m_rowsPerInsert ? m_fullInsert : m_lastInsert;
        if (!query || query->Parameters().size() != m_pending.size()) {
            std::string names = m_key;
            for (const Column& c : m_filled)
                names += ", " + c.name;
            std::string text = "insert into " + m_table + " (" + names + ") values ";
            for (std::size_t row = 0; row < count; ++row) {
                text += row ? ", (" : "(";
                for (std::size_t c = 0; c < width; ++c)
                    text += (c ? ", :P" : ":P") + std::to_string(row * width + c);
                text += ")";
            }
            query = std::make_unique<db::Query>(m_connection);
            query->SetText(text);
        }
        std::vector<db::Parameter>& params = query->Parameters();
        for (std::size_t i = 0; i < m_pending.size(); ++i)
            params[i].value = std::move(m_pending[i]);
        m_pending.clear();
        query->ExecSQL();
    }

    db::Connection& m_connection;
    std::string m_table, m_key;
    std::vector<Column> m_all, m_filled;
    std::size_t m_rowsPerInsert = 1;
    std::vector<Variant> m_pending; ///< key and filled columns of rows not yet inserted
    std::unique_ptr<db::Query> m_fullInsert, m_lastInsert;
    db::Query m_update;
};

/// An item of the catalogue: institution and code.
using ItemCode = std::pair<int, std::string>;

/// The ids of the items the catalogue already has among `codes` of one institution (the
/// smallest id when a code is there twice), looked up a few hundred codes per statement.
void FindItems(db::Connection& connection, int institution, const std::vector<std::string>& codes,
               std::map<ItemCode, Variant>& found) {
    constexpr std::size_t Chunk = 500;
    for (std::size_t first = 0; first < codes.size(); first += Chunk) {
        const std::size_t count = std::min(Chunk, codes.size() - first);
        std::string list;
        for (std::size_t i = 0; i < count; ++i)
            list += (i ? ", :C" : ":C") + std::to_string(i);
        db::Query query(connection);
        query.SetText("select IAH04, IAH01 from IAH1 where IAA01 = :IAA01 and IAH04 in (" + list +
                      ") order by IAH01");
        // By position: :IAA01 first, then the codes in order (a search by name per code would
        // cost the square of the list).
        std::vector<db::Parameter>& params = query.Parameters();
        params[0].value = Variant(institution);
        for (std::size_t i = 0; i < count; ++i)
            params[i + 1].value = Variant(codes[first + i]);
        query.Open();
        while (query.Next())
            found.try_emplace({institution, query.Value(0).AsText()}, query.Value(1));
    }
}

/// Downloaded items: each matched by institution and code, changed when the catalogue has it,
/// added otherwise; the new items' keys are taken in one step.
void SaveDownloadedItems(db::Connection& connection, TIAH1Helper& item) {
    MemTable& table = item.Table();
    const Field& institution = table.FieldByName("IAA01");
    const Field& code = table.FieldByName("IAH04");
    const std::size_t rowCount = static_cast<std::size_t>(table.RecordCount());
    // The same code twice in one document is one item: the later row changes it again.
    std::vector<ItemCode> codeOfRow;
    codeOfRow.reserve(rowCount);
    std::map<ItemCode, Variant> ids;
    std::map<int, std::vector<std::string>> wanted;
    for (table.First(); !table.Eof(); table.Next()) {
        codeOfRow.emplace_back(institution.AsInteger(), code.AsString());
        if (ids.try_emplace(codeOfRow.back()).second)
            wanted[codeOfRow.back().first].push_back(codeOfRow.back().second);
    }
    std::map<ItemCode, Variant> existing;
    for (const auto& [owner, codes] : wanted)
        FindItems(connection, owner, codes, existing);
    const std::int64_t added = static_cast<std::int64_t>(ids.size() - existing.size());
    std::int64_t nextKey = added > 0 ? ReserveKeys(connection, "IAH1", "IAH01", added) : 0;
    RowWriter writer(connection, "IAH1", "IAH01", table);
    const bool rules = item.HasPaymentRules() && !item.PaymentRules().IsEmpty();
    std::size_t row = 0;
    for (table.First(); !table.Eof(); table.Next(), ++row) {
        Variant& id = ids[codeOfRow[row]];
        bool update = !id.IsNull();
        if (!update) {
            const auto found = existing.find(codeOfRow[row]);
            update = found != existing.end();
            id = update ? found->second : Variant(nextKey++);
        }
        writer.Write(table, id, update);
        if (rules) {
            writer.Finish();
            SavePaymentRules(connection, item, table.RecordCount() == 1 ? 0 : table.RecNo(), id,
                             false);
        }
    }
    writer.Finish();
}

void SaveCatalogueItem(db::Connection& connection, db::ProcedureCall& call) {
    const std::string procedure = "Insur_IAH1_Save";
    const int operation = call.ArgCount() > 1 ? call.Arg(1).AsInt() : 0;
    if (operation < 1 || operation > 3)
        throw VxError(procedure + ": 未知的操作 " + std::to_string(operation));
    // The items and their payment rules, which travel beside them, from one parse.
    const Variant& text = call.Arg(0);
    if (text.IsNull() || text.AsText().empty())
        throw VxError(procedure + "需要一个XML文档参数");
    auto item = TVXSIDataSet::Create<TIAH1Helper>();
    item->Table().SetKeepsSums(false);
    try {
        const ComPtr<hostapi::TVXXMLDocument> document = core::ParseXmlText(text.AsText());
        item->ReadXML(*document, TIAH1Helper::NodePath);
        item->PaymentRules().ReadXML(*document, TIBP1Helper::NodePath);
    } catch (const VxError& e) {
        throw VxError(procedure + ": " + e.Message());
    }
    if (item->IsEmpty())
        throw VxError(procedure + ": 文档中没有收费项目");
    db::InTransaction(connection, [&] {
        if (operation == TIAH1Helper::OpDownload) {
            SaveDownloadedItems(connection, *item);
            return;
        }
        MemTable& table = item->Table();
        for (table.First(); !table.Eof(); table.Next()) {
            const int position = table.RecNo();
            const Variant institution = table.FieldByName("IAA01").Value();
            std::optional<Variant> existing;
            const Variant id = table.FieldByName("IAH01").Value();
            if (operation == TIAH1Helper::OpChange && !id.IsNull() &&
                RowExists(connection, "IAH1", "IAH01", id, "IAA01", institution))
                existing = id;
            if (operation == TIAH1Helper::OpDownload) {
                db::Query byCode(connection);
                byCode.SetText("select IAH01 from IAH1 where IAA01 = :IAA01 and IAH04 = :IAH04 "
                               "order by IAH01");
                byCode.SetParam("IAA01", institution);
                byCode.SetParam("IAH04", table.FieldByName("IAH04").Value());
                byCode.Open();
                if (byCode.Next())
                    existing = byCode.Value(0);
            }
            const Variant key = existing ? *existing : NewKey(connection, "IAH1", "IAH01");
            WriteRow(connection, "IAH1", "IAH01", table, key, existing.has_value());
            SavePaymentRules(connection, *item, table.RecordCount() == 1 ? 0 : position, key,
                             operation != TIAH1Helper::OpDownload);
        }
    });
}

// --- disease, insured visit, fee upload state

void SaveDisease(db::Connection& connection, db::ProcedureCall& call) {
    auto disease = ReadDocumentRows<TIAD1Helper>("Insur_IAD1_Save", call.Arg(0));
    db::InTransaction(connection, [&] {
        MemTable& table = disease->Table();
        for (table.First(); !table.Eof(); table.Next()) {
            const Variant id = table.FieldByName("IAD01").Value();
            const bool exists = !id.IsNull() && id.AsInt() > 0 &&
                                RowExists(connection, "IAD1", "IAD01", id, "IAA01",
                                          table.FieldByName("IAA01").Value());
            WriteRow(connection, "IAD1", "IAD01", table,
                     exists ? id : NewKey(connection, "IAD1", "IAD01"), exists);
        }
    });
}

void SaveInsuredVisits(db::Connection& connection, db::ProcedureCall& call) {
    const Variant asked = call.Arg(0);
    auto visits = ReadDocumentRows<TIAR1Helper>("Insur_IAR1_Save",
                                                call.ArgCount() > 1 ? call.Arg(1) : Variant());
    Variant result;
    bool matched = false;
    db::InTransaction(connection, [&] {
        MemTable& table = visits->Table();
        for (table.First(); !table.Eof(); table.Next()) {
            const Variant id = table.FieldByName("IAR01").Value();
            const bool exists =
                !id.IsNull() && id.AsInt() > 0 && RowExists(connection, "IAR1", "IAR01", id);
            const Variant key = exists ? id : NewKey(connection, "IAR1", "IAR01");
            WriteRow(connection, "IAR1", "IAR01", table, key, exists);
            // The caller's row is the one it named; without a name, the last row.
            const bool named = !asked.IsNull() && asked.AsInt() > 0;
            if (!named || !matched) {
                result = key;
                matched = named && !id.IsNull() && id.AsInt() == asked.AsInt();
            }
        }
    });
    db::RowSet rows({ColumnInfo{"IAR01", FieldType::Integer, 0}});
    rows.AddRow({Variant(static_cast<int>(result.AsInt64()))});
    call.SetRows(std::move(rows));
}

void SaveFeeUploadStates(db::Connection& connection, db::ProcedureCall& call) {
    auto states = ReadDocumentRows<TIAQ1Helper>("Insur_IAQ1_Save", call.Arg(0));
    db::InTransaction(connection, [&] {
        MemTable& table = states->Table();
        for (table.First(); !table.Eof(); table.Next()) {
            const Variant id = table.FieldByName("VAJ01").Value();
            if (id.IsNull() || id.AsInt() == 0)
                throw VxError("请设置VAJ01值！");
            WriteRow(connection, "IAQ1", "VAJ01", table, id,
                     RowExists(connection, "IAQ1", "VAJ01", id));
        }
    });
}

// --- reimbursement ratio and the small dictionaries

using NamedValues = std::vector<std::pair<std::string, Variant>>;

/// Updates the row of `rowKey` (`exists`) or inserts it, with the named values.
void WriteValues(db::Connection& connection, const std::string& table, const std::string& key,
                 const NamedValues& values, const Variant& rowKey, bool exists) {
    std::string text;
    if (exists) {
        text = "update " + table + " set ";
        for (std::size_t i = 0; i < values.size(); ++i)
            text += (i ? ", " : "") + values[i].first + " = :" + values[i].first;
        text += " where " + key + " = :" + key;
    } else {
        std::string names = key, marks = ":" + key;
        for (const auto& [name, value] : values) {
            names += ", " + name;
            marks += ", :" + name;
        }
        text = "insert into " + table + " (" + names + ") values (" + marks + ")";
    }
    db::Query query(connection);
    query.SetText(text);
    query.SetParam(key, rowKey);
    for (const auto& [name, value] : values)
        query.SetParam(name, value);
    query.ExecSQL();
}

/// One row of named values written by key: insert with a new key or update.
Variant StoreValues(db::Connection& connection, const std::string& table, const std::string& key,
                    const NamedValues& values, const Variant& id) {
    const bool exists = !id.IsNull() && id.AsInt64() > 0 && RowExists(connection, table, key, id);
    const Variant rowKey = exists ? id : NewKey(connection, table, key);
    WriteValues(connection, table, key, values, rowKey, exists);
    return rowKey;
}

// --- budget of an inpatient stay

/// VAE01, VBM08, VBM09, VBM10 and, where VBM2 has the columns, VBM15..VBM19: one row per stay,
/// inserted or updated. An older VBM2 without the detail columns takes the four alone.
void SaveBudget(db::Connection& connection, db::ProcedureCall& call) {
    const std::string procedure = "Insur_VBM2_Save";
    if (call.ArgCount() < 4)
        throw VxError(procedure + " 需要至少4个参数");
    const Variant stay = call.Arg(0);
    if (stay.IsNull() || stay.AsInt() <= 0)
        throw VxError(procedure + ": 无效的住院就诊ID");
    NamedValues values = {{"VBM08", call.Arg(1)}, {"VBM09", call.Arg(2)}, {"VBM10", call.Arg(3)}};
    const char* details[] = {"VBM15", "VBM16", "VBM17", "VBM18", "VBM19"};
    for (std::size_t i = 0; i < std::size(details); ++i) {
        if (connection.HasColumn("VBM2", details[i]))
            values.emplace_back(details[i], 4 + i < call.ArgCount() ? call.Arg(4 + i) : Variant());
    }
    db::InTransaction(connection, [&] {
        WriteValues(connection, "VBM2", "VAE01", values, stay,
                    RowExists(connection, "VBM2", "VAE01", stay));
    });
}

/// The ratio row of (institution, business kind, fee class, person category); null when
/// there is none.
Variant RatioOf(db::Connection& connection, const Variant& institution, const Variant& kind,
                const Variant& feeClass, const Variant& person) {
    db::Query query(connection);
    query.SetText("select IAV01 from IAV1 where IAA01 = :IAA01 and ACF01 = :ACF01 and "
                  "coalesce(IAW03, '') = :IAW03 and coalesce(IAK25, '') = :IAK25 "
                  "order by IAV01");
    query.SetParam("IAA01", institution);
    query.SetParam("ACF01", kind);
    query.SetParam("IAW03", Variant(feeClass.IsNull() ? std::string() : feeClass.AsText()));
    query.SetParam("IAK25", Variant(person.IsNull() ? std::string() : person.AsText()));
    query.Open();
    return query.Next() ? query.Value(0) : Variant();
}

/// A new ratio for a combination that already has one changes that row: one combination has
/// one ratio, whichever workstation adds it.
void SaveRatio(db::Connection& connection, db::ProcedureCall& call) {
    if (call.ArgCount() != 7)
        throw VxError("Insur_IAV1_Save 需要7个参数");
    db::InTransaction(connection, [&] {
        Variant id = call.Arg(6);
        if (id.IsNull() || id.AsInt64() <= 0)
            id = RatioOf(connection, call.Arg(5), call.Arg(0), call.Arg(2), call.Arg(1));
        StoreValues(connection, "IAV1", "IAV01",
                    {{"ACF01", call.Arg(0)},
                     {"IAK25", call.Arg(1)},
                     {"IAW03", call.Arg(2)},
                     {"IAV05", call.Arg(3)},
                     {"IAV06", call.Arg(4)},
                     {"IAA01", call.Arg(5)}},
                    id);
    });
}

struct DictionarySpec {
    const char* table;
    const char* key;
    std::vector<const char*> columns; ///< after Operation, in the statement's order
};

const std::vector<DictionarySpec>& Dictionaries() {
    static const std::vector<DictionarySpec> specs = {
        {"IAX1",
         "IAX01",
         {"IAX01A", "IAA01", "IAX04", "IAX05", "ABBRP", "ABBRW", "ROWNR", "IAX09", "IAX11", "IAX12",
          "IAX13", "IAX10", "IAX01"}},
        {"IAI1", "IAI01", {"IAI01", "IAA01", "IAI03", "IAI04", "ACF01", "ISDEF"}},
        {"IAG1",
         "IAG01",
         {"IAG01", "IAA01", "IAG03", "IAG04", "ABBRP", "ABBRW", "IAG01A", "LVLNR"}},
        {"IAE1", "IAE01", {"IAE01", "IAA01", "IAE03", "IAE04", "IAE05"}},
        {"IAW1", "IAW01", {"IAW01", "IAA01", "IAW03", "IAW04"}},
        {"IAF1", "IAF01", {"IAF01", "IAA01", "IAF03", "IAF04", "ABBRP", "ABBRW", "IAG03"}},
        {"IAY1", "IAY01", {"IAY01", "IAA01", "IAY03", "IAY04"}},
        {"IAB1", "IAB01", {"IAB01", "IAB02", "IAB03", "IAA01"}},
        {"IAP1",
         "IAP01",
         {"IAP01", "IAA01", "ROWNR", "IAP04", "IAP05", "IAP06", "IAP07", "IAP08", "IAP09", "IAP10",
          "IAP11"}},
    };
    return specs;
}

void SaveDictionaryRow(const DictionarySpec& spec, db::Connection& connection,
                       db::ProcedureCall& call) {
    const std::string procedure = std::string("Insur_") + spec.table + "_Save";
    if (call.ArgCount() != spec.columns.size() + 1)
        throw VxError(procedure + " 需要" + std::to_string(spec.columns.size() + 1) + "个参数");
    const int operation = call.Arg(0).AsInt();
    std::vector<std::pair<std::string, Variant>> values;
    Variant id;
    for (std::size_t i = 0; i < spec.columns.size(); ++i) {
        if (std::string(spec.columns[i]) == spec.key)
            id = call.Arg(i + 1);
        else
            values.emplace_back(spec.columns[i], call.Arg(i + 1));
    }
    Variant key = id;
    db::InTransaction(connection, [&] {
        if (operation == 3) {
            db::Query remove(connection);
            remove.SetText(std::string("delete from ") + spec.table + " where " + spec.key +
                           " = :ID");
            remove.SetParam("ID", id);
            remove.ExecSQL();
        } else if (operation == 1 || operation == 2) {
            key = StoreValues(connection, spec.table, spec.key, values, id);
        } else {
            throw VxError(procedure + ": 未知的操作 " + std::to_string(operation));
        }
    });
    db::RowSet rows({ColumnInfo{spec.key, FieldType::Integer, 0}});
    rows.AddRow({key.IsNull() ? Variant() : Variant(static_cast<int>(key.AsInt64()))});
    call.SetRows(std::move(rows));
}

} // namespace

void RegisterInsuranceProcedures(db::ProcedureRegistry& registry) {
    registry.RegisterProcedure("Insur_IAH1_Save", SaveCatalogueItem);
    registry.RegisterProcedure("Insur_IAD1_Save", SaveDisease);
    registry.RegisterProcedure("Insur_IAR1_Save", SaveInsuredVisits);
    registry.RegisterProcedure("Insur_IAQ1_Save", SaveFeeUploadStates);
    registry.RegisterProcedure("Insur_IAV1_Save", SaveRatio);
    registry.RegisterProcedure("Insur_VBM2_Save", SaveBudget);
    for (const DictionarySpec& spec : Dictionaries()) {
        registry.RegisterProcedure(std::string("Insur_") + spec.table + "_Save",
                                   [&spec](db::Connection& connection, db::ProcedureCall& call) {
                                       SaveDictionaryRow(spec, connection, call);
                                   });
    }
}

} // namespace vx::host
