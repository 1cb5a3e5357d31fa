/*
 * Runs the charge catalogue window without widgets, over DataPort statements and MemTables that
 * the grids display. An institution must be chosen first: Open picks one, and SetInstitution
 * reloads its code lists. Paging, the quick search and the filter all read rows into m_loaded, and
 * ShowLoaded turns them into kbmIAH1 with code names added. FollowCursor then reads the current
 * item's ratios and payment rules. ListLoad and m_filling keep FollowCursor quiet during a refill;
 * it runs once when the refill ends.
 */
#include "windows/catalogue/CatalogueLogic.h"

#include "data/RowValues.h"
#include "data/SqlArg.h"
#include "errors/VxError.h"
#include "memtable/Field.h"
#include "text/Format.h"
#include "text/Utf8.h"
#include "windows/catalogue/CatalogueDownload.h"
#include "windows/catalogue/CatalogueListRows.h"

namespace vx::catalogue {

namespace {

constexpr const char* InstitutionBox = "cmbIAA01";
constexpr const char* LastPageText = "已是最后一页！ ";

/// No rows; a table never opened stays closed.
void Empty(MemTable& table) {
    // Calling EmptyTable on a table that was never opened is avoided, so it stays closed and
    // columnless.
    if (table.Active())
        table.EmptyTable();
}

/// The keyword as a LIKE pattern that finds it anywhere, its own wildcards matched literally
/// (the statement escapes with "!").
std::string ContainsPattern(const std::string& keyword) {
    // Each wildcard character is prefixed with the escape character. For example, "a_b" becomes
    // "%a!_b%", so the underscore matches only itself.
    std::string pattern = "%";
    for (const char c : keyword) {
        if (c == '%' || c == '_' || c == '!' || c == '[')
            pattern += '!';
        pattern += c;
    }
    return pattern + "%";
}

} // namespace

/// While the list is refilled: the busy text stays up, the grid does not follow every row and
/// the scroll handler keeps quiet, however the load ends. The caller runs the handler once
/// for the row the list ends on.
class CatalogueLogic::ListLoad {
public:
    /// An empty `busy` keeps the busy text the caller showed.
    ListLoad(CatalogueLogic& logic, const std::string& busy) : m_logic(logic) {
        if (!busy.empty())
            m_logic.BusyText(busy);
        m_logic.kbmIAH1.DisableControls();
        m_logic.m_filling = true;
    }
    // The destructor runs on success and on a thrown error alike, so the busy text, the controls
    // and m_filling are always restored.
    ~ListLoad() {
        m_logic.m_filling = false;
        m_logic.BusyText({});
        m_logic.kbmIAH1.EnableControls();
    }
    ListLoad(const ListLoad&) = delete;
    ListLoad& operator=(const ListLoad&) = delete;

private:
    CatalogueLogic& m_logic;
};

// m_context is built from *m_data and *m_centre; it is constructed after them because it is
// declared after them.
CatalogueLogic::CatalogueLogic(windows::ClerkUi clerkUi, Ui ui,
                               std::unique_ptr<windows::InsuranceCentre> centre,
                               std::unique_ptr<data::DataPort> data)
    : m_clerkUi(std::move(clerkUi)), m_ui(std::move(ui)), m_centre(std::move(centre)),
      m_data(std::move(data)), m_context(*m_data, *m_centre, m_clerkUi, Caption) {
    // Moving through the list reads the item's ratios and rules. The window wraps this handler
    // afterwards.
    kbmIAH1.Handlers().afterScroll = [this](MemTable&) { FollowCursor(); };
}

CatalogueLogic::~CatalogueLogic() {
    // The handler captures this. Clearing it first keeps it from running once members start going
    // away.
    kbmIAH1.Handlers().afterScroll = nullptr;
}

void CatalogueLogic::BusyText(const std::string& text) {
    if (m_ui.busyText)
        m_ui.busyText(text);
}

void CatalogueLogic::Open() {
    m_statement = {};
    m_data->Rows(SqlInstitutions, {}, kbmIAA1);
    ResetPaging();
    // With no institutions, nothing is chosen and m_institution keeps its value, which is 0 on a
    // new logic.
    if (!kbmIAA1.IsEmpty()) {
        kbmIAA1.First();
        SetInstitution(kbmIAA1.FieldByName("IAA01").AsInteger());
    }
}

void CatalogueLogic::ResetPaging() {
    m_totalRows = m_totalPages = m_currentPage = 0;
}

void CatalogueLogic::SetInstitution(int institution) {
    m_institution = institution;
    ResetPaging();
    // The list, ratios and rules belong to the previous institution, so they are cleared. kbmIAK25
    // is not cleared; FollowCursor rereads it when the data institution differs.
    for (MemTable* table : {&kbmIAH1, &kbmIAV1, &kbmIBP1})
        Empty(*table);
    m_statement = {};
    const SqlArg args[] = {institution};
    m_data->Rows(SqlPayTypes, args, kbmIAE1);
    m_data->Rows(SqlFeeClasses, args, kbmIAF1);
    m_data->Rows(SqlRepayClasses, args, kbmIAW1);
}

void CatalogueLogic::CheckInstitution() {
    // Institution 0 means none is chosen. Focus moves to the box before the error reaches the
    // clerk.
    if (m_institution != 0)
        return;
    m_context.Focus(InstitutionBox);
    throw VxError("请先选择保险机构！");
}

void CatalogueLogic::CheckCurrentItem() {
    CheckInstitution();
    if (!kbmIAH1.Active() || kbmIAH1.IsEmpty())
        throw VxError("当前没有数据可以操作！");
}

void CatalogueLogic::CountAndShowFirstPage() {
    CheckInstitution();
    MemTable count;
    // Unlike LoadPage, this call passes 1 as the last argument, and the TotalCount and
    // TotalPageCount fields are read from its first row. An empty result sets both counts to 0,
    // but page 1 is still loaded.
    const SqlArg args[] = {"IAH1",   "*", Format("IAA01 = %d", {m_institution}), "IAH01 ASC", 1,
                           PageSize, 1};
    m_data->Rows(SqlPage, args, count);
    m_totalRows = count.IsEmpty() ? 0 : count.FieldByName("TotalCount").AsInteger();
    m_totalPages = count.IsEmpty() ? 0 : count.FieldByName("TotalPageCount").AsInteger();
    m_currentPage = 1;
    LoadPage(1);
}

void CatalogueLogic::LoadPage(int page) {
    {
        ListLoad load(*this, "正在查询中......");
        const SqlArg args[] = {
            "IAH1", "*", Format("IAA01 = %d", {m_institution}), "IAH01 ASC", page, PageSize, 0};
        m_data->Rows(SqlPage, args, m_loaded);
        ShowLoaded();
        m_dataInstitution = m_institution;
        m_currentPage = page;
    }
    FollowCursor();
}

void CatalogueLogic::PriorPage() {
    // A page count of 0 means nothing was counted yet, so the command does nothing and asks
    // nothing.
    if (m_totalPages <= 0)
        return;
    if (m_currentPage <= 1) {
        m_context.Inform("已是第一页！ ");
        return;
    }
    LoadPage(m_currentPage - 1);
}

void CatalogueLogic::NextPage() {
    if (m_totalPages <= 0)
        return;
    if (m_currentPage >= m_totalPages) {
        m_context.Inform(LastPageText);
        return;
    }
    LoadPage(m_currentPage + 1);
}

void CatalogueLogic::LastPage() {
    if (m_totalPages <= 0)
        return;
    if (m_currentPage >= m_totalPages) {
        m_context.Inform(LastPageText);
        return;
    }
    // This jumps straight to the last page; for example, from page 2 of 5 it loads page 5.
    LoadPage(m_totalPages);
}

std::string CatalogueLogic::PageText() const {
    return Format("总记录:%d，页码:%d/%d", {m_totalRows, m_currentPage, m_totalPages});
}

void CatalogueLogic::QuickSearch(const std::string& keyword) {
    CheckInstitution();
    const std::string wanted = Trim(keyword);
    // A blank or all-space keyword leaves the list and the kept statement as they were.
    if (wanted.empty()) {
        m_context.Inform("请输入检索内容！");
        return;
    }
    // What the clerk typed stays a bound value; the statement names it :TextLike.
    m_statement.text = m_data->StatementText(SqlKeywordSearch, {});
    m_statement.params = {{"IAA01", Variant(m_institution)},
                          {"TextLike", Variant(ContainsPattern(wanted))}};
    OpenStatement();
}

void CatalogueLogic::Filter() {
    CheckInstitution();
    std::string text;
    if (!m_ui.filter || !m_ui.filter(m_institution, text))
        return;
    m_statement = {text, {}};
    // The busy text is shown here, and OpenStatement's ListLoad gets an empty text so it keeps
    // this one; it hides when loading ends.
    BusyText("正在查找，请稍等...");
    OpenStatement();
}

void CatalogueLogic::OpenStatement() {
    {
        ListLoad load(*this, {});
        // Paging numbers are left as they were, so PageText still shows the last count after a
        // search.
        m_data->BoundTextRows(m_statement.text, m_statement.params, m_loaded, Caption);
        ShowLoaded();
        m_dataInstitution = m_institution;
    }
    FollowCursor();
}

void CatalogueLogic::ShowLoaded() {
    FillList(m_loaded, CodeLists{kbmIAF1, kbmIAE1, kbmIAW1}, kbmIAH1);
    // The rows are copied into kbmIAH1, so the read buffer is closed.
    m_loaded.Close();
}

void CatalogueLogic::FollowCursor() {
    if (m_filling || kbmIAH1.ControlsDisabled() || !kbmIAH1.Active() || kbmIAH1.IsEmpty())
        return;
    // m_personClassesOf starts at -1, so the first call always reads. After that, the person
    // classes are reread only when the list's institution changes.
    if (m_dataInstitution != m_personClassesOf) {
        const SqlArg args[] = {m_dataInstitution};
        m_data->Rows(SqlPersonClasses, args, kbmIAK25);
        m_personClassesOf = m_dataInstitution;
    }
    const Field* repayClass = kbmIAH1.FindField("IAW03");
    const std::string code = repayClass ? repayClass->AsString() : std::string();
    // With no IAW03 field or an empty code, the ratios table is emptied rather than keeping the
    // previous item's rows.
    if (!code.empty()) {
        m_data->BoundRows(SqlRatios,
                          {{"ACF01", Variant(0)},
                           {"IAA01", Variant(m_dataInstitution)},
                           {"IAK25", Variant(std::string())},
                           {"IAW03", Variant(code)}},
                          kbmIAV1, "报销比例");
    } else {
        Empty(kbmIAV1);
    }
    const SqlArg args[] = {kbmIAH1.FieldByName("IAH01").AsInteger()};
    m_data->Rows(SqlPaymentRules, args, kbmIBP1);
}

bool CatalogueLogic::Editor(EditMode mode) {
    // Returns false when the window gave no edit dialog.
    return m_ui.editItem && m_ui.editItem(mode);
}

void CatalogueLogic::Add() {
    CheckInstitution();
    // A list never opened has no columns yet: the edit dialog copies from them.
    if (kbmIAH1.FieldCount() == 0) {
        // The same from and to date is used to read the list's structure only, so the edit dialog
        // has columns to copy from.
        const SqlArg args[] = {m_institution, "1899-01-01", "1899-01-01"};
        m_data->Rows(SqlByUpdateDate, args, m_loaded);
        ShowLoaded();
    }
    Editor(EditMode::Add);
}

void CatalogueLogic::Edit() {
    CheckCurrentItem();
    Editor(EditMode::Edit);
}

void CatalogueLogic::AddByCopy() {
    CheckCurrentItem();
    Editor(EditMode::AddByCopy);
}

void CatalogueLogic::Delete() {
    CheckCurrentItem();
    if (!m_context.Confirm(
            Format("您确定要删除项目(%s)？", {kbmIAH1.FieldByName("IAH05").AsString()})))
        return;
    // The item is removed from the database first; the row leaves kbmIAH1 only after Execute
    // returns without throwing.
    const SqlArg args[] = {kbmIAH1.FieldByName("IAH01").AsInteger()};
    m_data->Execute(SqlDeleteItem, args);
    kbmIAH1.Delete();
    m_context.Inform("删除成功！");
}

void CatalogueLogic::Download() {
    CheckInstitution();
    // Only the paging numbers are reset; the rows shown stay in the list.
    ResetPaging();
    CatalogueDownload(m_context, m_ui).Run(m_institution);
}

} // namespace vx::catalogue
