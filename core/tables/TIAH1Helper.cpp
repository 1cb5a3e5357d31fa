/*
 * Defines the fee-item catalogue's fields and saves items as XML documents sent to one named
 * statement, together with the payment rules held in a child TIBP1Helper made on first use. Rule
 * rows are matched to an item by comparing their IAH1RecNo with the item's row position.
 * LoadPaymentRules replaces the current item's rules from the database; SaveCurrentRow sends one
 * item with its matching rules; SaveRows repeats that per row when rules exist, or else sends the
 * whole batch in one document.
 */
#include "tables/TIAH1Helper.h"

#include "errors/VxError.h"
#include "memtable/Field.h"
#include "tables/TableStore.h"
#include "xml/DataSetXmlWriter.h"

#include <algorithm>

using vx::FieldType;

TIAH1Helper::~TIAH1Helper() = default;

void TIAH1Helper::CreateFields() {
    AddFields(
        {HInt("IAH01"),        HInt("IAG01"),        HInt("IAA01"),        HText("IAH04", 128),
         HText("IAH05", 128),  HText("IAH06", 128),  HText("IAH07", 128),  HText("IAF03", 10),
         HText("IAE03", 10),   HText("ABBRP", 30),   HText("ABBRW", 30),   HText("ABBRPA", 30),
         HText("ABBRWA", 30),  HText("IAH14", 1024), HText("IAH15", 20),   HText("IAH16", 30),
         HCur("IAH17"),        HCur("IAH18"),        HCur("IAH19"),        HCur("IAH20"),
         HCur("IAH21"),        HCur("IAH22"),        HInt("IAH23"),        HCur("IAH25"),
         HInt("IAH26"),        HText("IAH27", 2),    HInt("IAH28"),        HInt("IAH29"),
         HInt("IAH30"),        HInt("IAH31"),        HText("IAH32", 64),   HText("IAH33", 128),
         HText("IAH34", 128),  HText("IAH35", 128),  HText("IAH36", 255),  HText("IAH37", 10),
         HText("IAH38", 10),   HInt("ACF01"),        HText("IAH40", 2),    HText("IAH41", 1024),
         HText("IAH42", 1024), HText("IAH43", 1024), HText("IAH44", 1024), HDate("IAH45"),
         HDate("IAH46"),       HText("IAW03", 10),   HText("IAH48", 64),   HInt("IAH24"),
         HDate("IAH49"),       HText("IAH50", 64),   HText("IAH51", 1024)});
    // After the listed fields come numbered IAH runs: currency from 52 up to 61, then text of 255
    // and 1024 characters.
    AddFieldRange("IAH", 52, 61, FieldType::Currency);
    AddFields({HInt("IAH62"), HText("IAH63", 128), HText("IAH64", 128), HText("IAH65", 128)});
    AddFieldRange("IAH", 66, 77, FieldType::String, 255);
    AddFieldRange("IAH", 78, 80, FieldType::String, 1024);
}

// The position rule rows carry in IAH1RecNo: the current RecNo, or RecordCount + 1 while inserting
// or when RecNo is not positive; e.g. appending to 4 rows gives 5.
int TIAH1Helper::CurrentPosition() const {
    const vx::MemTable& table = Table();
    // A row being appended has no position yet: it will be the next one.
    if (table.State() == vx::TableState::Insert || table.RecNo() <= 0)
        return table.RecordCount() + 1;
    return table.RecNo();
}

TIBP1Helper& TIAH1Helper::PaymentRules() {
    // The callback captures this, so the rules helper reads the item's position afresh each time
    // it calls it.
    if (!m_rules) {
        m_rules = TVXSIDataSet::Create<TIBP1Helper>();
        m_rules->SetOwnerPosition([this] { return CurrentPosition(); });
    }
    return *m_rules;
}

void TIAH1Helper::LoadPaymentRules(int itemId) {
    vx::MemTable rows;
    // The rules are read into a local table before anything is deleted, so a database error leaves
    // the existing rules in place.
    vx::core::TableStore().Open(SqlPaymentRules, {vx::Variant(itemId)}, rows);
    TIBP1Helper& rules = PaymentRules();
    vx::MemTable& table = rules.Table();
    const int position = CurrentPosition();
    // Clears the filter SaveCurrentRow leaves behind, so the scan sees every item's rules.
    table.ClearFilter();
    // The current item's rules are replaced; other items' rules stay.
    table.First();
    while (!table.Eof()) {
        // The loop relies on Delete leaving the cursor on the following row; only the else branch
        // advances.
        if (table.FieldByName("IAH1RecNo").AsInteger() == position)
            table.Delete();
        else
            table.Next();
    }
    rules.AppendRowsFrom(rows);
    // Rows at this position with no IAH01 get the item id; e.g. loading item 37 at position 2 sets
    // IAH01 to 37 on those rows.
    for (table.First(); !table.Eof(); table.Next()) {
        if (table.FieldByName("IAH1RecNo").AsInteger() == position &&
            table.FieldByName("IAH01").IsNull()) {
            table.Edit();
            table.SetFieldValue("IAH01", vx::Variant(itemId));
            table.Post();
        }
    }
    table.First();
}

void TIAH1Helper::SaveCurrentRow(int operation) {
    // Checked before anything is posted or written; a zero IAA01 throws VxError.
    if (GetIAA01() == 0)
        throw vx::VxError("保存保险目录前，请先设置保险机构ID！");
    PostIfEditing();
    vx::core::ITableStore& store = vx::core::TableStore();
    vx::ComPtr<vx::hostapi::TVXXMLDocument> document = store.CreateXmlDocument();

    // With a rules helper, its table is filtered to this row's RecNo and those rules go into the
    // same document under their own node path, ahead of the item; an empty match adds nothing, and
    // the filter stays set afterwards.
    if (m_rules) {
        vx::MemTable& rules = m_rules->Table();
        const int position = Table().RecNo();
        rules.SetFilter([position, column = rules.FieldIndex("IAH1RecNo")](const vx::RowRef& row) {
            return row[column].AsInt() == position;
        });
        if (!rules.IsEmpty())
            m_rules->WriteXML(*document, TIBP1Helper::NodePath);
    }

    vx::core::DataSetXmlOptions options;
    // One row is written and the cursor moves on, which is what lets SaveRows loop by repeated
    // calls.
    options.rowLimit = 1;
    options.advance = true;
    vx::core::WriteDataSetXML(Table(), *document, NodePath, options);

    store.ExecuteNamed(SqlSave,
                       {{"Document", vx::Variant(RootXml(*document)), FieldType::Memo, 0},
                        {"Operation", vx::Variant(operation), FieldType::Integer, 0}},
                       nullptr, "保存保险收费目录");
}

int TIAH1Helper::SaveRows(int operation, int count) {
    PostIfEditing();
    vx::MemTable& table = Table();
    if (table.Eof() || count < 1)
        return 0;
    // When rules are loaded each row is saved on its own, since SaveCurrentRow attaches one item's
    // rules per document; the loop ends after count rows or at Eof.
    if (m_rules && !m_rules->IsEmpty()) {
        int saved = 0;
        while (saved < count && !table.Eof()) {
            SaveCurrentRow(operation);
            ++saved;
        }
        return saved;
    }
    // Every row of the batch must name its institution before any of them is sent.
    const int first = table.RecNo();
    // Clamped to the table end; e.g. 10 rows, current row 8 and count 5 give rows 8 to 10.
    const int last = std::min(table.RecordCount(), first + count - 1);
    const int institution = table.FieldIndex("IAA01");
    for (int row = first; row <= last; ++row) {
        const vx::Variant& value = table.ValueAt(row - 1, institution);
        if (value.IsNull() || value.AsInt() == 0)
            throw vx::VxError("保存保险目录前，请先设置保险机构ID！");
    }
    vx::core::ITableStore& store = vx::core::TableStore();
    vx::ComPtr<vx::hostapi::TVXXMLDocument> document = store.CreateXmlDocument();
    vx::core::DataSetXmlOptions options;
    options.rowLimit = last - first + 1;
    options.advance = true;
    const int written = vx::core::WriteDataSetXML(table, *document, NodePath, options);
    store.ExecuteNamed(SqlSave,
                       {{"Document", vx::Variant(RootXml(*document)), FieldType::Memo, 0},
                        {"Operation", vx::Variant(operation), FieldType::Integer, 0}},
                       nullptr, "保存保险收费目录");
    return written;
}
