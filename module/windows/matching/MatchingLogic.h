#pragma once
// What the charge item matching window does, without widgets: the institutions, the three
// hospital item lists and the queries that fill them, the centre items and ratios that follow
// the cursor, manual and automatic matching, deleting matches, the driver operations and the
// match history.
//
// Call order: construct with the collaborators, Open, then any command. Every command checks
// the institution first. The window wires the production collaborators; tests pass their own.
#include "memtable/MemTable.h"
#include "windows/common/ClerkContext.h"
#include "windows/matching/MatchBatch.h"
#include "windows/matching/MatchCondition.h"
#include "windows/matching/MatchingSupport.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vx::matching {

/// The window side the logic calls beyond the clerk's common answers; unset answers: nothing
/// chosen, nothing shown.
struct MatchingUi {
    /// Record numbers (from 1) of the chosen rows of the active hospital grid, in grid order.
    std::function<std::vector<int>()> selectedRows;
    std::function<void()> selectCurrent, selectAll, clearSelection;
    /// A question with three buttons: the index of the button pressed, -1 when closed.
    std::function<int(const std::string& text, const std::string& title,
                      const std::string& buttons)>
        ask3;
    /// A yes/no question with its own title; true for Yes.
    std::function<bool(const std::string& text, const std::string& title)> askTitled;
    /// The busy text; empty hides it.
    std::function<void(const std::string& text)> busy;
    /// The data browse window showing `list`.
    std::function<void(vx::MemTable& list, const std::string& title)> showList;
    /// The data browse window choosing a row of `list`; true when one was chosen (the list's
    /// cursor on it).
    std::function<bool(vx::MemTable& list, const std::string& title, const std::string& caption,
                       const std::string& layout)>
        chooseFromList;
    /// The matching editor over the hospital list.
    std::function<void(int institution, vx::MemTable& hospital, ItemType type,
                       vx::MemTable& institutions)>
        editMatch;
    /// The find dialog: false when cancelled.
    std::function<bool(int institution, CentreItemFind& find)> askFind;
    /// The match history of one item.
    std::function<void(int institution, int item, const std::string& name, bool allowDelete)>
        showHistory;
    /// Whether the user may delete history rows (act_IAM2_Del is shown).
    std::function<bool()> historyDeletable;
    /// The operator: Empid and EmpName.
    std::function<int()> operatorId;
    std::function<std::string()> operatorName;
};

class MatchingLogic {
public:
    static constexpr const char* Caption = matching::Caption;

    /// `centre` and `data` must be set; the logic owns them for its lifetime.
    MatchingLogic(windows::ClerkUi clerkUi, MatchingUi ui,
                  std::unique_ptr<windows::InsuranceCentre> centre,
                  std::unique_ptr<data::DataPort> data, BatchRecordMaker makeRecord);
    ~MatchingLogic();
    MatchingLogic(const MatchingLogic&) = delete;
    MatchingLogic& operator=(const MatchingLogic&) = delete;

    void SetClerkUi(windows::ClerkUi ui) { m_clerkUi = std::move(ui); }
    void SetUi(MatchingUi ui) { m_ui = std::move(ui); }
    const MatchingUi& Ui() const { return m_ui; }

    /// The top-level institutions, the first one chosen; what the drivers offer.
    void Open();
    bool OffersReport() const { return m_offersReport; }
    bool OffersUndoReport() const { return m_offersUndoReport; }

    int Institution() const { return m_institution; }
    void SetInstitution(int institution);
    ItemType Page() const { return m_page; }
    void SetPage(ItemType page);
    /// The hospital list of the active page.
    vx::MemTable& Hospital();
    /// The grid name of the active page's list (GridMedDBV …).
    std::string HospitalGridName() const;

    // Queries into the hospital list; each ends with "查询完毕！".
    void Search(const std::string& keyword);
    /// Opening by the host with "Page=" (1 drugs, 2 charge items, 3 materials) and "FindKey="
    /// lines: the page shown and its items found by the keyword, without a message.
    void OpenWithText(const std::string& text);
    void QueryUnmatched();
    void QueryMatched();
    void QueryInState(MatchState state);
    void QueryUploaded();
    void QueryWrong();
    void QueryStopped();
    void QueryByCentreItem();

    /// The cursor of a hospital list / of the centre items moved.
    void HospitalScrolled();
    void CentreScrolled();

    void Match();
    void AutoMatch();
    void MatchByApproval();
    void DeleteMatches();
    BatchOutcome RunBatch(BatchKind kind);
    void ShowHistory();

    windows::ClerkContext& Context() { return m_context; }
    data::DataPort& Data() { return *m_data; }

    vx::MemTable kbmIAA1, kbmMed, kbmTar, kbmMaterial, kbmCenterItem, kbmRate;
    /// Lists the window builds: the matched pairs of the automatic matchings, the duplicates
    /// of one item to choose from.
    vx::MemTable autoMatched, approvalMatched, duplicates;

private:
    int CheckInstitution();
    void Fill(const std::function<void(vx::MemTable&)>& load);
    void FillFormatted(int sqlNumber, std::vector<SqlArg> args);
    /// Moves the hospital list to `recNo` (its events paused by the caller) and loads that
    /// item's centre rows.
    void LoadItem(int recNo);
    void EmptyCentre();
    void Busy(const std::string& text);
    std::vector<int> ChosenRows();
    void UndoCentreSide(int institution);

    windows::ClerkUi m_clerkUi;
    MatchingUi m_ui;
    std::unique_ptr<windows::InsuranceCentre> m_centre;
    std::unique_ptr<data::DataPort> m_data;
    windows::ClerkContext m_context;
    BatchRecordMaker m_makeRecord;
    int m_institution = 0;
    ItemType m_page = ItemType::Drug;
    bool m_filling = false;
    bool m_offersReport = false, m_offersUndoReport = false;
    bool m_quiet = false; ///< the host's opening query says nothing
};

/// The columns of a list the window builds: name, caption, size (0: integer, -1: date-time).
struct ListColumn {
    const char* name;
    const char* caption;
    int size;
};
/// `list` becomes `columns`, holding the same columns of every row of `source`.
void CopyColumns(const vx::MemTable& source, vx::MemTable& list,
                 std::initializer_list<ListColumn> columns);

} // namespace vx::matching
