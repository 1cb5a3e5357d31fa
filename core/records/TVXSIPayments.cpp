/*
 * Builds the insurance settlement record, whose columns are a fixed list followed by columns an
 * institution defines, and loads stored settlements through a query text kept per institution.
 * SetInstitution rebuilds the fields from FixedFields plus the helper's definitions for that
 * institution, keeping one tag per column (0 for fixed ones, IAP01 for defined ones).
 * SetDocumentColumns instead takes the extra columns from an incoming document's attributes.
 * QueryText needs a successful SetInstitution first. The helper caches the definition table and
 * the query texts it has read; a shared instance serves records built without one.
 */
#include "records/TVXSIPayments.h"

#include "errors/VxError.h"
#include "records/RecordFields.h"
#include "records/RecordServices.h"
#include "tables/TableRowCopy.h"
#include "tables/TableStore.h"
#include "text/Format.h"

using vx::Currency;
using vx::FieldType;
using vx::core::FieldSpec;
using vx::core::SetRowValue;

namespace {

// Forty-seven head fields; their order, then the generated ones, then the tail, is the order in
// which the columns are added.
constexpr FieldSpec kHeadFields[] = {
    {"IAS01", FieldType::Integer},    {"VAI01", FieldType::Integer},
    {"IAR01", FieldType::Integer},    {"ACF01", FieldType::Integer},
    {"IAA01", FieldType::Integer},    {"IAB02", FieldType::String, 10},
    {"IAI03", FieldType::String, 10}, {"IAK05", FieldType::String, 50},
    {"IAA04", FieldType::String, 40}, {"IAR24", FieldType::String, 64},
    {"IAR25", FieldType::String, 50}, {"IAS11", FieldType::String, 50},
    {"IAS12", FieldType::String, 50}, {"VAK01", FieldType::Integer},
    {"IAU03", FieldType::String, 50}, {"IAC02", FieldType::String, 32},
    {"IAC03", FieldType::String, 64}, {"IAD03", FieldType::String, 32},
    {"IAD04", FieldType::String, 64}, {"IAS19", FieldType::Integer},
    {"IAS20", FieldType::String, 50}, {"IAS21", FieldType::DateTime},
    {"IAS22", FieldType::Integer},    {"IAS23", FieldType::String, 32},
    {"IAS24", FieldType::String, 32}, {"IAS25", FieldType::Integer},
    {"IAS26", FieldType::Integer},    {"IAS27", FieldType::DateTime},
    {"IAS28", FieldType::DateTime},   {"IAS29", FieldType::DateTime},
    {"IAS30", FieldType::Integer},    {"IAS31", FieldType::Integer},
    {"IAS32", FieldType::Currency},   {"IAS33", FieldType::Currency},
    {"BCE01", FieldType::Integer},    {"BCE03", FieldType::String, 20},
    {"IAS36", FieldType::Currency},   {"IAS37", FieldType::Currency},
    {"IAS38", FieldType::Currency},   {"IAS39", FieldType::Currency},
    {"IAS40", FieldType::Currency},   {"IAS41", FieldType::Currency},
    {"IAS42", FieldType::Currency},   {"IAQ13", FieldType::Currency},
    {"IAQ12", FieldType::Currency},   {"IAS45", FieldType::Currency},
    {"IAS46", FieldType::Currency},
};

constexpr FieldSpec kTailFields[] = {
    {"IAS77", FieldType::String, 32},    {"IAS78", FieldType::String, 128},
    {"IAS79", FieldType::String, 255},   {"IAS80", FieldType::String, 1024},
    {"BillNOs", FieldType::String, 255},
};

// IAS47..IAS59, VAI01C, IsSuccess, IAS62..IAS76 sit between the head and the tail.
std::vector<FieldSpec> FixedFields() {
    // Built once and kept static because each FieldSpec below points into these strings through
    // c_str(), so the pointers must outlive every call.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (int i = 47; i <= 59; ++i)
            n.push_back("IAS" + std::to_string(i));
        for (int i = 62; i <= 76; ++i)
            n.push_back("IAS" + std::to_string(i));
        return n;
    }();
    std::vector<FieldSpec> fields(std::begin(kHeadFields), std::end(kHeadFields));
    // The first 13 names are IAS47..IAS59; VAI01C and IsSuccess then take the places of IAS60 and
    // IAS61, and the remaining 15 names, IAS62..IAS76, follow. With the 47 head and 5 tail fields
    // the fixed list has 82 columns.
    for (int i = 0; i < 13; ++i)
        fields.push_back({names[std::size_t(i)].c_str(), FieldType::Currency});
    fields.push_back({"VAI01C", FieldType::String, 255});
    fields.push_back({"IsSuccess", FieldType::Integer});
    for (std::size_t i = 13; i < names.size(); ++i)
        fields.push_back({names[i].c_str(), FieldType::Currency});
    fields.insert(fields.end(), std::begin(kTailFields), std::end(kTailFields));
    return fields;
}

// Strips only spaces, tabs, CR and LF at both ends: " AB\t" gives "AB", and text made only of
// those characters gives an empty string.
std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

/// IAP07 1 Int, 3 Varchar, 4 DateTime (travels as text); 2 Numeric or anything else: money
/// up to four decimals, a float beyond.
vx::FieldDef ExtraFieldDef(const std::string& name, int dataType, int decimals) {
    // For example IAP07 2 with 2 decimals gives currency, 4 decimals is still currency and 6 gives
    // a float; text and date columns get width 255, the others no width.
    vx::FieldDef def;
    def.name = name;
    switch (dataType) {
    case 1:
        def.type = FieldType::Integer;
        break;
    case 3:
    case 4:
        def.type = FieldType::String;
        def.size = 255;
        break;
    default:
        def.type = decimals < 5 ? FieldType::Currency : FieldType::Float;
        break;
    }
    return def;
}

// Created by the first PaymentsHelper call and dropped by ResetPaymentsHelper; a record without
// its own helper asks for the current one on each use, so it sees a new instance after a reset.
std::unique_ptr<TVXSIPayments_Helper> g_helper;

} // namespace

// --- TVXSIPayments

TVXSIPayments::TVXSIPayments(TVXSIPayments_Helper* helper)
    : TVXSIDataSet(NodePath), m_helper(helper) {}

// A helper passed to the constructor wins; otherwise the shared one is fetched at every call.
TVXSIPayments_Helper& TVXSIPayments::Helper() const {
    return m_helper ? *m_helper : PaymentsHelper();
}

std::vector<std::string> TVXSIPayments::FixedFieldNames() {
    std::vector<std::string> names;
    for (const FieldSpec& f : FixedFields())
        names.emplace_back(f.name);
    return names;
}

void TVXSIPayments::SetInstitution(int institution) {
    // Asking for the institution already built costs nothing: no fields change and no query runs.
    if (institution == m_institution)
        return;
    vx::MemTable& table = Table();
    // Until the build below succeeds the record belongs to no institution, so a failed build
    // is done again by the next call with the same id.
    m_institution = -1;
    m_hasExtraColumns = false;
    table.Close();
    table.ClearFields();
    m_tags.clear();

    // Fixed fields come first, each with tag 0; only sized text types pass their width.
    for (const FieldSpec& spec : FixedFields()) {
        table.AddField(spec.name, spec.type, vx::IsSizedText(spec.type) ? spec.size : 0);
        m_tags.push_back(0);
    }
    // Fetched outside the try, so a failure here leaves the table closed with only the fixed
    // fields and the institution unset.
    vx::MemTable& definitions = Helper().ColumnDefinitions(institution);
    m_hasExtraColumns = !definitions.IsEmpty();
    try {
        for (definitions.First(); !definitions.Eof(); definitions.Next()) {
            const std::string name = Trimmed(definitions.FieldByName("IAP05").AsString());
            // A defined name matching a fixed column (say IAS37) or an earlier definition aborts
            // the whole build.
            if (table.FindField(name))
                throw vx::VxError(vx::Format("重复列定义，保险数据表已存在字段名为%s的列", {name}));
            table.AddField(ExtraFieldDef(name, definitions.FieldByName("IAP07").AsInteger(),
                                         definitions.FieldByName("IAP09").AsInteger()));
            // One tag is pushed for each added field, keeping m_tags aligned with field indexes;
            // defined columns are tagged with their IAP01.
            m_tags.push_back(definitions.FieldByName("IAP01").AsInteger());
        }
    } catch (...) {
        // All fields go, fixed ones too, so after a failure the table is closed and holds no
        // fields until the next build.
        table.ClearFields();
        m_tags.clear();
        m_hasExtraColumns = false;
        throw;
    }
    table.Open();
    // Set last, so the early return above only ever skips a build that finished.
    m_institution = institution;
}

void TVXSIPayments::SetDocumentColumns(vx::hostapi::TVXXMLDocument& document,
                                       const std::string& path) {
    vx::MemTable& table = Table();
    // Leaves the record tied to no institution, so QueryText throws until SetInstitution succeeds
    // again.
    m_institution = -1;
    m_hasExtraColumns = false;
    table.Close();
    table.ClearFields();
    m_tags.clear();
    for (const FieldSpec& spec : FixedFields()) {
        table.AddField(spec.name, spec.type, vx::IsSizedText(spec.type) ? spec.size : 0);
        m_tags.push_back(0);
    }
    const std::string nodePath = path.empty() ? XmlPath() : path;
    const pugi::xml_node node =
        document.Native().first_element_by_path(nodePath.c_str() + (nodePath[0] == '/' ? 1 : 0));
    for (const pugi::xml_node row : node.children()) {
        for (const pugi::xml_attribute attribute : row.attributes()) {
            const std::string name = attribute.name();
            // Attributes from every row are gathered, so rows with different attributes give the
            // union; RecordID and names already present add nothing.
            if (name == "RecordID" || table.FindField(name))
                continue;
            // Every added column is a memo with tag 0, whatever its text holds.
            table.AddField(name, vx::FieldType::Memo);
            m_tags.push_back(0);
            m_hasExtraColumns = true;
        }
    }
    table.Open();
}

int TVXSIPayments::FieldTag(std::string_view fieldName) const {
    const int index = Table().FieldIndex(fieldName);
    // Unknown names and any index past the tags give 0, just as fixed and document columns do.
    return index < 0 || std::size_t(index) >= m_tags.size() ? 0 : m_tags[std::size_t(index)];
}

std::string TVXSIPayments::QueryText(int settlementId) const {
    if (m_institution < 0)
        throw vx::VxError("查询保险结算记录前，请先设置保险机构！");
    const std::string text = Helper().PaymentQueryText(m_institution);
    // Whitespace-only text counts as no text.
    if (Trimmed(text).empty())
        throw vx::VxError(vx::Format(
            "保险机构(IAA01=%d)没有设置结算记录查询语句(SQL 2190)，无法查询保险结算记录！",
            {m_institution}));
    // Settlement 57 gives the stored text followed by " AND IAS1.IAS01 = 57", so the stored text
    // has to end where another condition can be added.
    return text + " AND IAS1.IAS01 = " + std::to_string(settlementId);
}

void TVXSIPayments::Query(int settlementId, vx::MemTable& target) {
    // Fills the caller's table and leaves the record's own rows alone.
    vx::core::RecordServices().OpenText(QueryText(settlementId), target);
}

void TVXSIPayments::LoadStored(int settlementId) {
    vx::MemTable rows;
    // The query runs before the table is emptied, so a query error leaves the rows already held.
    vx::core::RecordServices().OpenText(QueryText(settlementId), rows);
    vx::MemTable& table = Table();
    vx::ControlsOff controlsOff(table);
    table.EmptyTable();
    if (!rows.Active())
        return;
    try {
        for (rows.First(); !rows.Eof(); rows.Next()) {
            table.Append();
            vx::core::CopyCurrentColumns(rows, table);
            table.Post();
        }
    } catch (...) {
        // A failed copy cancels the half-written row and empties the table, so no partial set of
        // settlements remains.
        table.Cancel();
        table.EmptyTable();
        throw;
    }
    table.First();
}

Currency TVXSIPayments::IAS37() const {
    return FieldByName("IAS37").AsCurrency();
}
Currency TVXSIPayments::IAS40() const {
    return FieldByName("IAS40").AsCurrency();
}
Currency TVXSIPayments::IAS45() const {
    return FieldByName("IAS45").AsCurrency();
}
Currency TVXSIPayments::IAS46() const {
    return FieldByName("IAS46").AsCurrency();
}

void TVXSIPayments::SetACF01(int v) {
    SetRowValue(*this, "ACF01", v);
}
void TVXSIPayments::SetBCE01(int v) {
    SetRowValue(*this, "BCE01", v);
}
void TVXSIPayments::SetIAS26(int v) {
    SetRowValue(*this, "IAS26", v);
}
void TVXSIPayments::SetIAS31(int v) {
    SetRowValue(*this, "IAS31", v);
}
void TVXSIPayments::SetIsSuccess(int v) {
    SetRowValue(*this, "IsSuccess", v);
}
void TVXSIPayments::SetVAI01(int v) {
    SetRowValue(*this, "VAI01", v);
}
void TVXSIPayments::SetBCE03(const std::string& v) {
    SetRowValue(*this, "BCE03", v);
}
void TVXSIPayments::SetVAI01C(const std::string& v) {
    vx::core::SetRowText(*this, "VAI01C", v);
}
void TVXSIPayments::SetValue(std::string_view field, const vx::Variant& value) {
    SetRowValue(*this, field, value);
}
void TVXSIPayments::SetIAQ13(Currency v) {
    SetRowValue(*this, "IAQ13", v);
}
void TVXSIPayments::SetIAS32(Currency v) {
    SetRowValue(*this, "IAS32", v);
}
void TVXSIPayments::SetIAS33(Currency v) {
    SetRowValue(*this, "IAS33", v);
}
void TVXSIPayments::SetIAS37(Currency v) {
    SetRowValue(*this, "IAS37", v);
}
void TVXSIPayments::SetIAS38(Currency v) {
    SetRowValue(*this, "IAS38", v);
}
void TVXSIPayments::SetIAS39(Currency v) {
    SetRowValue(*this, "IAS39", v);
}
void TVXSIPayments::SetIAS40(Currency v) {
    SetRowValue(*this, "IAS40", v);
}
void TVXSIPayments::SetIAS41(Currency v) {
    SetRowValue(*this, "IAS41", v);
}
void TVXSIPayments::SetIAS42(Currency v) {
    SetRowValue(*this, "IAS42", v);
}

// --- TVXSIPayments_Helper

vx::MemTable& TVXSIPayments_Helper::ColumnDefinitions(int institution) {
    // The definition table is loaded once per helper, with SupplementObject as its parameter;
    // m_definitionLoads counts these loads.
    if (!m_definitions) {
        auto table = std::make_unique<vx::MemTable>();
        ++m_definitionLoads;
        vx::core::TableStore().Open(ColumnDefinitionsSql, {vx::Variant(SupplementObject)}, *table);
        m_definitions = std::move(table);
        m_filtered = false;
    }
    // The filter is replaced only when the institution changes, and the same table object is
    // returned every time, so a later call for another institution changes what an earlier caller
    // iterates.
    if (!m_filtered || m_filteredInstitution != institution) {
        const int column = m_definitions->FieldIndex("IAA01");
        if (column < 0)
            throw vx::VxError("字段名称 IAA01 不存在.");
        m_definitions->SetFilter([column, institution](const vx::RowRef& row) {
            // Rows with a null IAA01 never pass; for institution 3 only rows whose IAA01 is 3
            // remain.
            return !row[column].IsNull() && row[column].AsInt() == institution;
        });
        m_filtered = true;
        m_filteredInstitution = institution;
    }
    return *m_definitions;
}

std::string TVXSIPayments_Helper::PaymentQueryText(int institution) {
    // An entry with empty text is not a hit: the loop stops at it, the statement runs again and
    // another entry is added.
    for (const TQuerySQl& entry : m_queryTexts) {
        if (entry.institution == institution) {
            if (!entry.text.empty())
                return entry.text;
            break;
        }
    }
    ++m_queryTextLoads;
    vx::MemTable rows;
    vx::core::TableStore().Open(PaymentQuerySql, {vx::Variant(institution)}, rows);
    // The AText column must exist even when no row comes back.
    const vx::Field* column = rows.FindField("AText");
    if (!column)
        throw vx::VxError("字段名称 AText 不存在.");
    std::string text;
    // With no row the empty text is cached and returned, and QueryText then throws its
    // missing-statement error.
    if (rows.Active() && !rows.IsEmpty()) {
        rows.First();
        text = column->AsString();
    }
    m_queryTexts.push_back({institution, text});
    return text;
}

void TVXSIPayments_Helper::FillFromRegistration(TVXSIPayments& payments,
                                                const TVXSIDataSet& registration) {
    static constexpr const char* kCopied[] = {"IAR01", "IAA01", "IAB02", "IAI03", "IAK05", "IAR24",
                                              "IAR25", "IAC02", "IAC03", "IAD03", "IAD04"};
    // The current user is fetched before WriteRow starts, so a failure here leaves the row
    // untouched.
    const vx::core::RecordUser user = vx::core::RecordServices().CurrentUser();
    // Copies the eleven registration fields by name into the current payments row, then stamps
    // BCE01 and BCE03 with the user's employee id and name; the registration has to carry every
    // name in the list.
    vx::core::WriteRow(payments.Table(), [&](vx::MemTable& table) {
        for (const char* name : kCopied)
            table.SetFieldValue(name, registration.FieldByName(name).Value());
        table.SetFieldValue("BCE01", user.employeeId);
        table.SetFieldValue("BCE03", user.name);
    });
}

TVXSIPayments_Helper& PaymentsHelper() {
    if (!g_helper)
        g_helper = std::make_unique<TVXSIPayments_Helper>();
    return *g_helper;
}

// After a reset the next PaymentsHelper call builds a fresh helper, so the definitions and query
// texts are loaded again.
void ResetPaymentsHelper() {
    g_helper.reset();
}
