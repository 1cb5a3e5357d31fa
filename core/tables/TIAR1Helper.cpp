/*
 * Declares the registration columns, saves the registration as one XML document, and reloads it by
 * registration id or by visit id. Save takes the id from the statement's result and writes it back
 * into the row, so a later save from the same helper sends it as :IAR01. Both loads take only the
 * first result row and copy just the columns the helper declares, matched by name.
 */
#include "tables/TIAR1Helper.h"

#include "errors/VxError.h"
#include "tables/TableRowCopy.h"
#include "tables/TableStore.h"

using vx::FieldType;

void TIAR1Helper::CreateFields() {
    AddFields({HInt("IAR01"),       HInt("ACF01"),      HInt("VAA01"),          HInt("VAA07"),
               HInt("IAA01"),       HText("IAB02", 10), HText("IAK04", 64),     HText("IAK05", 50),
               HText("IAK06", 50),  HText("IAR10", 64), HText("IAR11", 64),     HText("IAR12", 20),
               HText("IAR13", 64),  HText("IAR14", 10), HText("IAR15", 20),     HText("IAR16", 20),
               HText("IAR17", 20),  HText("IAR18", 2),  HText("IAR19", 20),     HText("IAR20", 2),
               HText("IAR21", 2),   HDate("IAR22"),     HText("IAI03", 10),     HText("IAR24", 64),
               HText("IAR25", 50),  HInt("IAR26"),      HText("IAR27", 50),     HText("IAR28", 50),
               HText("IAR29", 50),  HText("IAR30", 50), HText("IAR31", 50),     HInt("IAR32"),
               HCur("IAR33"),       HCur("IAR34"),      HCur("IAR35"),          HText("IAC02", 32),
               HText("IAC03", 64),  HText("IAD03", 32), HText("IAD04", 64),     HText("IAR40", 255),
               HText("IAR41", 255), HInt("IAK22"),      HText("IAR43", 40),     HText("IAR44", 50),
               HText("IAR45", 50),  HText("Memo", 500), HText("Cli_IAI03", 10), HText("IAR46", 128),
               HText("IAR47", 64),  HText("IAR48", 64), HInt("IAR49"),          HDate("IAR50")});
    // Two-digit names: IAR51 to IAR60 are currency, then text groups IAR61 to IAR63 (32), IAR64 to
    // IAR66 (64), IAR67 to IAR71 (128) and IAR72 to IAR75 (255).
    AddFieldRange("IAR", 51, 60, FieldType::Currency);
    AddFieldRange("IAR", 61, 63, FieldType::String, 32);
    AddFieldRange("IAR", 64, 66, FieldType::String, 64);
    AddFieldRange("IAR", 67, 71, FieldType::String, 128);
    AddFieldRange("IAR", 72, 75, FieldType::String, 255);
}

int TIAR1Helper::Save() {
    vx::core::ITableStore& store = vx::core::TableStore();
    // Memo is cleared before the row is posted and written out, so the document carries no memo
    // text.
    SetValue("Memo", vx::Variant());
    Post();
    vx::ComPtr<vx::hostapi::TVXXMLDocument> document = store.CreateXmlDocument();
    WriteXML(*document, NodePath);

    // The document travels as a bound value, never as statement text.
    vx::MemTable result;
    store.ExecuteNamed(SqlSave,
                       {{"IAR01", vx::Variant(GetIAR01()), FieldType::Integer, 0},
                        {"Document", vx::Variant(RootXml(*document)), FieldType::Memo, 0}},
                       &result, "保存保险登记信息");
    // No open result, no row or no IAR01 column each raise, rather than leaving the row without an
    // id.
    if (!result.Active() || result.IsEmpty() || !result.FindField("IAR01"))
        throw vx::VxError("保存保险登记信息失败：没有返回IAR01。");
    result.First();
    const int id = result.FieldByName("IAR01").AsInteger();
    // SetValue puts the browsing table back into edit state, so a second Post is needed to commit
    // the id.
    SetValue("IAR01", vx::Variant(id));
    Post();
    return id;
}

void TIAR1Helper::LoadByRegistration(int registrationId) {
    vx::MemTable rows;
    vx::core::TableStore().Open(SqlLoadByRegistration, {vx::Variant(registrationId)}, rows);
    vx::MemTable& table = Table();
    // An empty table gets a new row, and otherwise the current row is overwritten in place. When
    // the statement returns no row, the shared columns are set to null instead of keeping their
    // old values.
    if (table.IsEmpty())
        table.Append();
    else
        table.Edit();
    vx::core::CopyMatchingColumns(rows, table);
    table.Post();
}

void TIAR1Helper::LoadByVisit(int visitId) {
    // Emptied first, so that a failed or empty lookup never leaves another visit's row.
    EmptyTable();
    vx::MemTable rows;
    vx::core::TableStore().Open(SqlLoadByVisit, {vx::Variant(visitId)}, rows);
    // Unlike LoadByRegistration, nothing is appended here, so a visit without a registration
    // leaves the helper with no rows.
    if (!rows.Active() || rows.IsEmpty())
        return;
    vx::MemTable& table = Table();
    table.Append();
    vx::core::CopyMatchingColumns(rows, table);
    table.Post();
}
