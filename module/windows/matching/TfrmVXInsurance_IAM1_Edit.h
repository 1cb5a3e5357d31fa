#pragma once
// The matching editor (window 100): the hospital item above, its match, the centre item and
// the reimbursement categories below, stepping through the matching window's hospital list.
// The rules live in MatchEditLogic; this dialog lays out the fields and runs every button
// through the frame's guard.
#include "frame/forms/TDForm.h"
#include "windows/matching/MatchEditLogic.h"

#include <functional>
#include <memory>
#include <string>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace vx::widgets {
class GridControl;
}

namespace vx {

class TfrmVXInsurance_IAM1_Edit : public TDForm {
    Q_OBJECT
public:
    static constexpr int CommandId = 100;

    /// Null collaborators are the production ones.
    explicit TfrmVXInsurance_IAM1_Edit(QWidget* parent = nullptr,
                                       std::unique_ptr<windows::InsuranceCentre> centre = {},
                                       std::unique_ptr<data::DataPort> data = {});
    ~TfrmVXInsurance_IAM1_Edit() override;

    matching::MatchEditLogic& Logic() { return *m_logic; }
    /// Replaces the clerk's answers and the window side (tests); unset ones stay the window's.
    void SetUi(windows::ClerkUi ui, matching::MatchEditUi windowUi = {});

    /// Opening from the matching window; the list's scroll handler rests while the dialog is
    /// open. Does not show the dialog.
    void Prepare(int institution, vx::MemTable& hospital, matching::ItemType type,
                 vx::MemTable& institutions);
    /// Opening by the host: the IAA01, BBY01, IAH01, ItemType lines.
    void ApplyCommandText(const std::string& text) override;

    /// Shows what the logic holds.
    void RefreshView();
    /// The same as the buttons.
    void Run(const std::function<void()>& operation);

    /// The matching window's editor, shown modally.
    static void EditMatches(QWidget* parent, int institution, vx::MemTable& hospital,
                            matching::ItemType type, vx::MemTable& institutions);

protected:
    void AfterConstruction() override;

private:
    void TakeInput();
    void FillInstitutions(vx::MemTable& institutions);
    void ShowReducedLayout();
    void Save();
    QWidget* BuildMatchGroup(QWidget* parent);
    QWidget* BuildCentrePages(QWidget* parent);
    QWidget* BuildCategories(QWidget* parent);
    QWidget* BuildButtons(QWidget* parent);
    windows::ClerkUi DefaultClerkUi();
    matching::MatchEditUi DefaultUi();

    std::unique_ptr<matching::MatchEditLogic> m_logic;
    QTableWidget* m_hospitalGrid = nullptr;
    QTableWidget* m_centreGrid = nullptr;
    QGroupBox* m_matchGroup = nullptr;
    QComboBox* m_institution = nullptr;
    QLineEdit* m_price = nullptr;
    QLineEdit* m_hospitalCode = nullptr;
    QLineEdit* m_hospitalName = nullptr;
    QLineEdit* m_unit = nullptr;
    QLineEdit* m_note = nullptr;
    QLineEdit* m_start = nullptr;
    QLineEdit* m_centreName = nullptr;
    QLineEdit* m_centreCode = nullptr;
    QComboBox* m_repayKind = nullptr;
    QCheckBox* m_next = nullptr;
    QTabWidget* m_pages = nullptr;
    QPlainTextEdit* m_memos[5] = {};
    QPushButton* m_save = nullptr;
    QPushButton* m_navigation[4] = {};
    widgets::GridControl* m_categories = nullptr;
    widgets::GridControl* m_rates = nullptr;
    bool m_filling = false;
    bool m_reducedShown = false;
};

} // namespace vx
