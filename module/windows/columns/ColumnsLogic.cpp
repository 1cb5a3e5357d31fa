/*
 * Keeps the column definition list in two in-memory tables: kbmIAA1 holds the institutions,
 * kbmIAP1 the chosen institution's column rows. Open loads the institutions and chooses the first,
 * which loads its rows. NewRow and DeleteRow edit the list, Save checks every row before storing
 * any and writes each returned id back, and GenerateScript turns stored rows into script lines.
 * The Busy guard shows a wait text for one block and clears it on the way out, also when an
 * exception leaves the block.
 */
#include "windows/columns/ColumnsLogic.h"

#include "data/RowValues.h"
#include "errors/VxError.h"
#include "text/Format.h"
#include "text/Utf8.h"
#include "windows/common/Institutions.h"
#include "windows/registry/ScriptExport.h"

namespace vx::columns {

namespace {

// A null value counts as 0, so an unset IAP08 fails the precision check and a never-stored row
// reads IAP01 as 0.
int IntOf(const MemTable& table, const char* field) {
    const Variant value = table.FieldByName(field).Value();
    return value.IsNull() ? 0 : value.AsInt();
}

std::string TextOf(const MemTable& table, const char* field) {
    return table.FieldByName(field).Value().IsNull() ? std::string()
                                                     : table.FieldByName(field).AsString();
}

class Busy {
public:
    Busy(const std::function<void(const std::string&)>& show, const char* text) : m_show(show) {
        if (m_show)
            m_show(text);
    }
    ~Busy() {
        if (m_show)
            m_show({});
    }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

private:
    // Only a reference is kept, so the callback must outlive the guard; both uses here pass the
    // member m_ui.busyText.
    const std::function<void(const std::string&)>& m_show;
};

} // namespace

void CheckDevelopmentDatabase(const std::string& connectionText, const std::string& user) {
    // A plain substring test: a connection text holding "Initial Catalog=Vantorix_Development"
    // also passes, since it contains DevelopmentCatalog.
    if (connectionText.find(DevelopmentCatalog) == std::string::npos)
        throw VxError(Format("[%s]:没有权限操作[%s].", {user, std::string(Caption)}));
}

ColumnsLogic::ColumnsLogic(windows::ClerkUi clerkUi, Ui ui,
                           std::unique_ptr<windows::InsuranceCentre> centre,
                           std::unique_ptr<data::DataPort> data)
    : m_clerkUi(std::move(clerkUi)), m_ui(std::move(ui)), m_centre(std::move(centre)),
      m_data(std::move(data)), m_context(*m_data, *m_centre, m_clerkUi, Caption) {}

void ColumnsLogic::Open() {
    m_data->Rows(SqlInstitutions, {}, kbmIAA1);
    // Sub-institutions go before the first one is chosen, so the choice is one the box offers.
    windows::DropSubInstitutions(kbmIAA1);
    if (data::Loaded(kbmIAA1))
        ChooseInstitution(data::CurrentInt(kbmIAA1, "IAA01"));
}

void ColumnsLogic::ChooseInstitution(int institution) {
    // 0 means no institution: the loaded rows and m_institution stay as they were.
    if (institution == 0)
        return;
    m_institution = institution;
    const SqlArg args[] = {SqlArg(institution), SqlArg(std::string(ObjectName))};
    m_data->Rows(SqlColumns, args, kbmIAP1);
    // The list takes new rows and entries the statement's sizes would not allow.
    for (int i = 0; i < kbmIAP1.FieldCount(); ++i)
        kbmIAP1.Fields(i).SetReadOnly(false);
}

void ColumnsLogic::NewRow() {
    if (!kbmIAP1.Active() || m_institution == 0)
        return;
    // Counted before Append so the new row is not included: with 3 rows the new one gets ROWNR 4.
    const int order = kbmIAP1.RecordCount() + 1;
    kbmIAP1.Append();
    kbmIAP1.FieldByName("IAP01").SetValue(Variant(0));
    kbmIAP1.FieldByName("IAA01").SetValue(Variant(m_institution));
    kbmIAP1.FieldByName("ROWNR").SetValue(Variant(order));
    kbmIAP1.FieldByName("IAP04").SetValue(Variant(std::string(ObjectName)));
    // 2 is Numeric in the 1-based TypeNames.
    kbmIAP1.FieldByName("IAP07").SetValue(Variant(2));
    kbmIAP1.Post();
}

void ColumnsLogic::DeleteRow() {
    if (!data::Loaded(kbmIAP1))
        return;
    const int id = IntOf(kbmIAP1, "IAP01");
    // Id 0 is a row never stored, so only the list row goes; for a stored row the database delete
    // runs first, and if it raises the row stays in the list.
    if (id != 0)
        m_data->ExecuteText("Delete from IAP1 where IAP01 = " + std::to_string(id));
    kbmIAP1.Delete();
}

void ColumnsLogic::Refuse(const char* field, const char* message) {
    // Puts the failing row, which the check loop left current, into edit so the list can open the
    // offending cell.
    kbmIAP1.Edit();
    if (m_ui.editCell)
        m_ui.editCell(field);
    throw VxError(message);
}

void ColumnsLogic::Save() {
    // A pending edit is posted first so the checks below read what the clerk typed.
    if (kbmIAP1.State() == TableState::Edit || kbmIAP1.State() == TableState::Insert)
        kbmIAP1.Post();
    if (!data::Loaded(kbmIAP1))
        return;
    // All rows are checked before any is stored, so one bad row stores nothing. The scale check
    // only applies to Numeric rows, and 0 decimals passes.
    for (kbmIAP1.First(); !kbmIAP1.Eof(); kbmIAP1.Next()) {
        if (Trim(TextOf(kbmIAP1, "IAP05")).empty())
            Refuse("IAP05", "字段名不能为空！");
        if (Trim(TextOf(kbmIAP1, "IAP06")).empty())
            Refuse("IAP06", "字段中文名称不能为空！");
        if (IntOf(kbmIAP1, "IAP08") == 0)
            Refuse("IAP08", "请设置字段的精度（长度）！");
        if (IntOf(kbmIAP1, "IAP07") == 2 && IntOf(kbmIAP1, "IAP09") < 0)
            Refuse("IAP09", "请设置小数位数！");
    }
    {
        Busy busy(m_ui.busyText, "正在保存，请稍等....");
        MemTable stored;
        for (kbmIAP1.First(); !kbmIAP1.Eof(); kbmIAP1.Next()) {
            const auto text = [this](const char* field, std::size_t size) {
                // The statement's parameters are this long; a longer entry is cut as they cut it.
                return Variant(Utf8Left(TextOf(kbmIAP1, field), size));
            };
            // IAP01 goes along, 0 for a new row; the statement's returned IAP01 is written back so
            // a later Save or GenerateScript sees the row as stored.
            m_data->BoundRows(SqlSave,
                              {{"IAA01", Variant(IntOf(kbmIAP1, "IAA01"))},
                               {"ROWNR", Variant(IntOf(kbmIAP1, "ROWNR"))},
                               {"IAP04", text("IAP04", 10)},
                               {"IAP05", text("IAP05", 20)},
                               {"IAP06", text("IAP06", 30)},
                               {"IAP07", Variant(IntOf(kbmIAP1, "IAP07"))},
                               {"IAP08", Variant(IntOf(kbmIAP1, "IAP08"))},
                               {"IAP09", Variant(IntOf(kbmIAP1, "IAP09"))},
                               {"IAP10", text("IAP10", 50)},
                               {"IAP11", text("IAP11", 100)},
                               {"IAP01", Variant(IntOf(kbmIAP1, "IAP01"))}},
                              stored, Caption);
            // Rows before this one are already stored and keep their new ids.
            if (!data::Loaded(stored))
                throw VxError("保存数据列失败：没有返回IAP01。");
            kbmIAP1.Edit();
            kbmIAP1.FieldByName("IAP01").SetValue(Variant(data::CurrentInt(stored, "IAP01")));
            kbmIAP1.Post();
        }
    }
    // After the Busy scope, so the wait text is cleared before the message appears.
    m_context.Inform("保存完毕！");
}

void ColumnsLogic::GenerateScript() {
    // Cleared first, so an empty list or an early stop never leaves the previous script behind.
    m_script.clear();
    if (!data::Loaded(kbmIAP1))
        return;
    // The same lines the institution export writes for its columns, in the server's dialect.
    const auto dialect = registry::MakeScriptDialect(registry::ScriptTarget::SqlServer);
    {
        Busy busy(m_ui.busyText, "正在生成SQL脚本，请稍等....");
        for (kbmIAP1.First(); !kbmIAP1.Eof(); kbmIAP1.Next()) {
            if (IntOf(kbmIAP1, "IAP01") == 0)
                throw VxError("请先保存，再生成SQL脚本");
            // RecNo is 1 based while RowAt takes a 0-based index.
            m_script += dialect->Column(kbmIAP1.RowAt(kbmIAP1.RecNo() - 1));
        }
    }
    m_context.Inform("生成完毕！");
}

} // namespace vx::columns
