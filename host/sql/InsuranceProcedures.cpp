#include "sql/InsuranceProcedures.h"

#include "db/Connection.h"
#include "db/Query.h"
#include "db/RowSet.h"
#include "errors/VxError.h"
#include "memtable/Field.h"
#include "sql/HostProcedures.h"
#include "tables/TIAD1Helper.h"
#include "tables/TIAH1Helper.h"
#include "tables/TIAQ1Helper.h"
#include "tables/TIAR1Helper.h"
#include "xml/DataSetXmlReader.h"

#include <map>
#include <optional>
#include <vector>

namespace vx::host {

namespace {

/// Columns of the helper that are no database columns.
bool IsLocalColumn(const std::string& name) {
    return name == "IAH1RecNo";
}

/// Runs `work` in the connection's transaction, or in one of its own.
template <class Work> void InTransaction(db::Connection& connection, Work&& work) {
    if (connection.InTransaction()) {
        work();
        return;
    }
    db::Transaction transaction(connection);
    work();
    transaction.Commit();
}

/// The rows of the document under the record's node; an unreadable document names the
/// statement's procedure.
template <class Helper>
std::unique_ptr<Helper> ReadRows(const std::string& procedure, const Variant& document) {
    if (document.IsNull() || document.AsText().empty())
        throw VxError(procedure + "需要一个XML文档参数");
    auto helper = TVXSIDataSet::Create<Helper>();
    try {
        helper->ReadXMLText(document.AsText(), Helper::NodePath);
    } catch (const VxError& e) {
        throw VxError(procedure + ": " + e.Message());
    }
    return helper;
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

void SaveCatalogueItem(db::Connection& connection, db::ProcedureCall& call) {
    const std::string procedure = "Insur_IAH1_Save";
    auto item = ReadRows<TIAH1Helper>(procedure, call.Arg(0));
    const int operation = call.ArgCount() > 1 ? call.Arg(1).AsInt() : 0;
    if (operation < 1 || operation > 3)
        throw VxError(procedure + ": 未知的操作 " + std::to_string(operation));
    // The item's payment rules travel beside it.
    {
        const ComPtr<hostapi::TVXXMLDocument> document = core::ParseXmlText(call.Arg(0).AsText());
        TIBP1Helper& rules = item->PaymentRules();
        rules.ReadXML(*document, TIBP1Helper::NodePath);
    }
    if (item->IsEmpty())
        throw VxError(procedure + ": 文档中没有收费项目");
    InTransaction(connection, [&] {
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
    auto disease = ReadRows<TIAD1Helper>("Insur_IAD1_Save", call.Arg(0));
    InTransaction(connection, [&] {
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
    auto visits =
        ReadRows<TIAR1Helper>("Insur_IAR1_Save", call.ArgCount() > 1 ? call.Arg(1) : Variant());
    Variant result;
    bool matched = false;
    InTransaction(connection, [&] {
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
    auto states = ReadRows<TIAQ1Helper>("Insur_IAQ1_Save", call.Arg(0));
    InTransaction(connection, [&] {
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
    InTransaction(connection, [&] {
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
    InTransaction(connection, [&] {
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
    InTransaction(connection, [&] {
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
