#pragma once
// What the staff and department matching windows do, without widgets: the institution's
// employees or departments with the centre's codes, all of them or the unmatched or matched
// ones, the edit dialog on the current row, and removing a row's match.
//
// Call order: construct with the kind and the collaborators, Open, then any command. Commands
// raise vx::VxError with the text the clerk sees.
#include "data/DataPort.h"
#include "memtable/MemTable.h"
#include "windows/WindowPorts.h"
#include "windows/common/ClerkContext.h"
#include "windows/staffmatch/CodeMatchKind.h"

#include <functional>
#include <memory>

namespace vx::staffmatch {

/// The window side. Unset: no dialog.
struct Ui {
    /// The edit dialog over the list's current row; true when it stored a match.
    std::function<bool()> editMatch;
};

class CodeMatchLogic {
public:
    /// `centre` and `data` must be set; the logic owns them for its lifetime.
    CodeMatchLogic(const CodeMatchKind& kind, windows::ClerkUi clerkUi, Ui ui,
                   std::unique_ptr<windows::InsuranceCentre> centre,
                   std::unique_ptr<data::DataPort> data);
    CodeMatchLogic(const CodeMatchLogic&) = delete;
    CodeMatchLogic& operator=(const CodeMatchLogic&) = delete;

    void SetClerkUi(windows::ClerkUi ui) { m_clerkUi = std::move(ui); }
    void SetUi(Ui ui) { m_ui = std::move(ui); }

    /// Opening: the institutions without their sub-institutions, the first of them chosen
    /// with its list.
    void Open();
    /// The institution box changed: the institution's whole list; 0 empties it.
    void SetInstitution(int institution);
    int Institution() const { return m_institution; }

    /// 未对码, 已对码.
    void ShowUnmatched();
    void ShowMatched();
    /// 对码 and a double click: the edit dialog on the current row.
    void Match();
    /// 取消对码: removes the current row's match; its code goes and its match id becomes 0.
    /// Raises when the row had no match stored, and leaves it as it was.
    void Unmatch();

    const CodeMatchKind& Kind() const { return m_kind; }
    windows::ClerkContext& Context() { return m_context; }

    MemTable kbmIAA1; ///< institutions (2251)
    MemTable kbmList; ///< employees (kbmEmployee) or departments (kbmDept) with their matches

private:
    void CheckInstitution();
    void Load(int sqlNumber);

    const CodeMatchKind& m_kind;
    windows::ClerkUi m_clerkUi;
    Ui m_ui;
    std::unique_ptr<windows::InsuranceCentre> m_centre;
    std::unique_ptr<data::DataPort> m_data;
    windows::ClerkContext m_context;
    int m_institution = 0;
};

} // namespace vx::staffmatch
