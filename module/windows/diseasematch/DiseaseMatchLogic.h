#pragma once
// What the disease matching window does, without widgets: the institutions, the hospital
// disease lists and their filter, the matched catalogue disease that follows the cursor,
// the matching dialog, deleting matches and the automatic matching.
//
// Call order: construct with the collaborators, Open, then any command. Every command but the
// search and the filter checks the institution first.
#include "memtable/MemTable.h"
#include "windows/common/ClerkContext.h"
#include "windows/diseasematch/DiseaseMatchSupport.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vx::diseasematch {

/// The window side the logic calls beyond the clerk's common answers; unset: nothing shown.
struct DiseaseMatchUi {
    /// Record numbers (from 1) of the chosen rows of the disease grid, in grid order.
    std::function<std::vector<int>()> selectedRows;
    std::function<void()> selectCurrent, clearSelection;
    /// The busy text; empty hides it.
    std::function<void(const std::string& text)> busy;
    /// The data browse window showing `list`.
    std::function<void(vx::MemTable& list, const std::string& title)> showList;
    /// The matching dialog over the disease list, modal.
    std::function<void(int institution, vx::MemTable& diseases, vx::MemTable& institutions)>
        editMatch;
    /// The operator: Empid and EmpName.
    std::function<int()> operatorId;
    std::function<std::string()> operatorName;
};

class DiseaseMatchLogic {
public:
    /// `centre` and `data` must be set; the logic owns them.
    DiseaseMatchLogic(windows::ClerkUi clerkUi, DiseaseMatchUi ui,
                      std::unique_ptr<windows::InsuranceCentre> centre,
                      std::unique_ptr<data::DataPort> data);
    ~DiseaseMatchLogic();
    DiseaseMatchLogic(const DiseaseMatchLogic&) = delete;
    DiseaseMatchLogic& operator=(const DiseaseMatchLogic&) = delete;

    void SetClerkUi(windows::ClerkUi ui) { m_clerkUi = std::move(ui); }
    void SetUi(DiseaseMatchUi ui) { m_ui = std::move(ui); }

    /// The top-level institutions, the first one chosen; no base list yet.
    void Open();
    int Institution() const { return m_institution; }
    void SetInstitution(int institution);

    /// Diseases whose code, name or input codes hold `keyword` (bound, never SQL text).
    void Search(const std::string& keyword);
    /// Opening by the host with a "FindKey=" line: the diseases found by it, without a message.
    void OpenWithText(const std::string& text);
    void QueryUnmatched();
    void QueryMatched();
    void QueryNotUploaded();
    void QueryUploaded();
    void QueryStopped();
    /// The last base list narrowed to codes, names and pinyin holding `keyword`.
    void Filter(const std::string& keyword);
    const std::string& BaseQuery() const { return m_baseQuery; }

    /// The disease under the cursor changed: its match is loaded.
    void DiseaseScrolled();

    void Match();
    void DeleteMatches();
    void AutoMatch();

    windows::ClerkContext& Context() { return m_context; }
    data::DataPort& Data() { return *m_data; }

    vx::MemTable kbmIAA1, kbmDiagnose, kbmIAD1;
    /// The pairs of the last automatic matching.
    vx::MemTable autoMatched;

private:
    int CheckInstitution();
    void Fill(const std::function<void(vx::MemTable&)>& load, bool quietly = false);
    /// A base list: statement `sqlNumber` with `args`, kept for the filter.
    void FillBase(int sqlNumber, const std::vector<int>& args);
    void LoadMatchOf(int disease);
    void Busy(const std::string& text);

    windows::ClerkUi m_clerkUi;
    DiseaseMatchUi m_ui;
    std::unique_ptr<windows::InsuranceCentre> m_centre;
    std::unique_ptr<data::DataPort> m_data;
    windows::ClerkContext m_context;
    int m_institution = 0;
    std::string m_baseQuery;
    bool m_filling = false;
};

} // namespace vx::diseasematch
