#pragma once
// What the charge catalogue window does, without widgets: the institution's catalogue read in
// pages, the keyword search and the filter, the item under the cursor with the ratios of its
// reimbursement class and its payment rules, deleting an item, and downloading the whole
// catalogue from the institution's centre.
//
// Call order: construct with the collaborators, Open, then any command. The window wires the
// production collaborators; tests pass their own, so every step runs without a display.
// Commands raise vx::VxError with the text the clerk sees.
#include "data/DataPort.h"
#include "memtable/MemTable.h"
#include "windows/WindowPorts.h"
#include "windows/catalogue/CatalogueSupport.h"
#include "windows/common/ClerkContext.h"

#include <map>
#include <memory>
#include <string>

namespace vx::catalogue {

/// The statement the list shows: the text the host formatted and the values bound to it.
struct KeptStatement {
    std::string text;
    std::map<std::string, Variant> params;
};

class CatalogueLogic {
public:
    /// `centre` and `data` must be set; the logic owns them for its lifetime.
    CatalogueLogic(windows::ClerkUi clerkUi, Ui ui,
                   std::unique_ptr<windows::InsuranceCentre> centre,
                   std::unique_ptr<data::DataPort> data);
    ~CatalogueLogic();
    CatalogueLogic(const CatalogueLogic&) = delete;
    CatalogueLogic& operator=(const CatalogueLogic&) = delete;

    void SetClerkUi(windows::ClerkUi ui) { m_clerkUi = std::move(ui); }
    void SetUi(Ui ui) { m_ui = std::move(ui); }

    /// Opening: the institutions, the first of them chosen.
    void Open();
    /// The institution box changed: the list, the paging numbers and the statement go, the
    /// institution's fee classes and payment types are read.
    void SetInstitution(int institution);
    int Institution() const { return m_institution; }

    /// 查询总记录: counts the institution's items and shows page 1.
    void CountAndShowFirstPage();
    /// 上一页, 下一页, 最后一页; nothing before counting.
    void PriorPage();
    void NextPage();
    void LastPage();
    /// 快速检索 with what the clerk typed.
    void QuickSearch(const std::string& keyword);
    /// 过滤: the filter dialog's statement.
    void Filter();

    /// 新增, 编辑, 复制新增: the edit dialog (the list is not read again).
    void Add();
    void Edit();
    void AddByCopy();
    /// 删除 of the current item, after asking.
    void Delete();
    /// 下载: the centre's catalogue, stored in batches.
    void Download();

    /// The list's current row changed: the ratios and payment rules of the item.
    void FollowCursor();

    int TotalRows() const { return m_totalRows; }
    int TotalPages() const { return m_totalPages; }
    int CurrentPage() const { return m_currentPage; }
    /// The institution the rows of the list belong to.
    int DataInstitution() const { return m_dataInstitution; }
    const KeptStatement& Statement() const { return m_statement; }
    /// "总记录:%d，页码:%d/%d".
    std::string PageText() const;

    windows::ClerkContext& Context() { return m_context; }
    data::DataPort& Data() { return *m_data; }

    MemTable kbmIAA1; ///< institutions (2251)
    /// The list: one page or one search result, with the names of its codes (CatalogueListRows).
    MemTable kbmIAH1;
    MemTable kbmIAF1;  ///< fee classes of the institution (2168)
    MemTable kbmIAE1;  ///< payment types of the institution (2167)
    MemTable kbmIAW1;  ///< reimbursement classes of the institution (2169), for their names
    MemTable kbmIAV1;  ///< ratios of the current item's reimbursement class (2177)
    MemTable kbmIBP1;  ///< payment rules of the current item (2500)
    MemTable kbmIAK25; ///< person classes: IAK25 and its text IAK25B (2263)

private:
    void CheckInstitution();
    void CheckCurrentItem();
    void ResetPaging();
    void LoadPage(int page);
    void OpenStatement();
    /// The rows just read, with the names of their codes, become the list.
    void ShowLoaded();
    /// Busy text shown until the end of the scope, the list's controls off and its scroll
    /// handler quiet; the handler runs once at the end.
    class ListLoad;
    void BusyText(const std::string& text);
    bool Editor(EditMode mode);

    windows::ClerkUi m_clerkUi;
    Ui m_ui;
    std::unique_ptr<windows::InsuranceCentre> m_centre;
    std::unique_ptr<data::DataPort> m_data;
    windows::ClerkContext m_context;
    int m_institution = 0;
    int m_dataInstitution = 0;
    int m_personClassesOf = -1; ///< the institution kbmIAK25 was read for
    int m_totalRows = 0, m_totalPages = 0, m_currentPage = 0;
    bool m_filling = false;
    KeptStatement m_statement;
    MemTable m_loaded; ///< a statement's rows before they become the list
};

} // namespace vx::catalogue
