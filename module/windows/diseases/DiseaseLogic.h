#pragma once
// What the disease catalogue window does, without widgets: the institution's diseases by
// keyword or by update date, the edit dialog in its three modes, deleting a disease and
// downloading the centre's catalogue.
//
// Call order: construct with the collaborators, Open, then any command. Commands raise
// vx::VxError with the text the clerk sees.
#include "data/DataPort.h"
#include "memtable/MemTable.h"
#include "windows/WindowPorts.h"
#include "windows/common/BatchedDownload.h"
#include "windows/common/ClerkContext.h"
#include "windows/diseases/DiseaseSupport.h"

#include <memory>
#include <string>

namespace vx::diseases {

class DiseaseLogic {
public:
    /// `centre` and `data` must be set; the logic owns them for its lifetime.
    DiseaseLogic(windows::ClerkUi clerkUi, Ui ui, std::unique_ptr<windows::InsuranceCentre> centre,
                 std::unique_ptr<data::DataPort> data);
    DiseaseLogic(const DiseaseLogic&) = delete;
    DiseaseLogic& operator=(const DiseaseLogic&) = delete;

    void SetClerkUi(windows::ClerkUi ui) { m_clerkUi = std::move(ui); }
    void SetUi(Ui ui) { m_ui = std::move(ui); }

    /// Opening: the institutions without their sub-institutions, the first of them chosen; the
    /// list stays empty.
    void Open();
    /// The institution box changed: the list goes (its rows are another institution's), nothing
    /// is read.
    void SetInstitution(int institution);
    int Institution() const { return m_institution; }

    /// 刷新: every disease of the institution.
    void Refresh();
    /// 快速检索 with what the clerk typed: diseases whose code, name or input codes hold it.
    void QuickSearch(const std::string& keyword);
    /// 查询: diseases updated from `from` to `to` ("YYYY-MM-DD", both included); an empty date
    /// focuses its box ("dtpFrom", "dtpTo").
    void QueryByDate(const std::string& from, const std::string& to);

    /// 新增, 编辑, 复制新增: the edit dialog; after a new disease was saved the list is read
    /// again as by 刷新.
    void Add();
    void Edit();
    void AddByCopy();
    /// 删除 of the current disease, after asking.
    void Delete();
    /// 下载: the centre's disease catalogue, stored in batches; the list is not read again.
    windows::DownloadOutcome Download();

    windows::ClerkContext& Context() { return m_context; }

    MemTable kbmIAA1; ///< institutions (2251)
    MemTable kbmIAD1; ///< the list (2196, 2197)

private:
    void CheckInstitution();
    void CheckCurrent();
    void Search(const std::string& pattern);
    void BusyText(const std::string& text);
    bool Editor(EditMode mode);

    windows::ClerkUi m_clerkUi;
    Ui m_ui;
    std::unique_ptr<windows::InsuranceCentre> m_centre;
    std::unique_ptr<data::DataPort> m_data;
    windows::ClerkContext m_context;
    int m_institution = 0;
};

/// The keyword as a LIKE pattern that finds it anywhere, its own wildcards matched literally
/// (the statements escape with "!"); an empty keyword finds everything.
std::string ContainsPattern(const std::string& keyword);

} // namespace vx::diseases
