/*
 * Declares the fee-detail upload columns, checks that every row has a fee detail id, and stores
 * all rows as one XML document in a single statement. SaveAll runs the check before it builds the
 * document, so an invalid row raises before anything is sent.
 */
#include "tables/TIAQ1Helper.h"

#include "errors/VxError.h"
#include "tables/TableStore.h"

using vx::FieldType;

void TIAQ1Helper::CreateFields() {
    AddFields({HInt("VAJ01"), HInt("IAQ02"), HText("IAQ03", 50), HText("IAQ04", 50),
               HText("IAH04", 50), HInt("IAQ06")});
    // Two-digit names: IAQ07 through IAQ14, eight currency columns.
    AddFieldRange("IAQ", 7, 14, FieldType::Currency);
    AddFields({HInt("IAQ15"), HText("IAF03", 30), HText("IAQ17", 3), HText("IAQ18", 3),
               HText("IAQ19", 512), HInt("IAS01"), HText("IAE04", 20), HInt("IAQ22"), HInt("IAQ23"),
               HInt("IAQ24"), HText("IAQ25", 255), HText("IAQ26", 255)});
}

void TIAQ1Helper::CheckRows() {
    // A pending edit is posted first, so the row being typed is among the rows the loop checks.
    PostIfEditing();
    vx::MemTable& table = Table();
    const int column = table.FieldIndex("VAJ01");
    for (int row = 0; row < table.RecordCount(); ++row) {
        if (table.ValueAt(row, column).AsInt() == 0)
            throw vx::VxError("请设置VAJ01值！");
    }
}

void TIAQ1Helper::SaveAll(bool emptyAfterwards) {
    CheckRows();
    vx::core::ITableStore& store = vx::core::TableStore();
    vx::ComPtr<vx::hostapi::TVXXMLDocument> document = store.CreateXmlDocument();
    WriteXML(*document, NodePath);
    store.ExecuteNamed(SqlSave, {{"Document", vx::Variant(RootXml(*document)), FieldType::Memo, 0}},
                       nullptr, "保存费用上传状态");
    PostIfEditing();
    if (emptyAfterwards)
        EmptyTable();
}
