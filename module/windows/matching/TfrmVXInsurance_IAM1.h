#pragma once
// The charge item matching window (window 4): the hospital's drugs, charge items and materials
// of one institution on three pages, the centre items the item under the cursor is matched to
// and the ratios of the centre item. The rules live in MatchingLogic; this class lays out the
// bars and lists and runs every command through the frame's guard.
#include "windows/common/ClerkForm.h"
#include "windows/matching/MatchingLogic.h"

#include <memory>
#include <string>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QTabWidget;
class QToolBar;

namespace vx::widgets {
class GridControl;
}

namespace vx {

class TfrmVXInsurance_IAM1 : public windows::ClerkForm {
    Q_OBJECT
public:
    static constexpr int CommandId = 4;

    /// Null collaborators are the production ones: the module's insurance adapter, CoreDM
    /// with the host's picker, the exchange records of the insurance core.
    explicit TfrmVXInsurance_IAM1(QWidget* parent = nullptr,
                                  std::unique_ptr<windows::InsuranceCentre> centre = {},
                                  std::unique_ptr<data::DataPort> data = {},
                                  matching::BatchRecordMaker makeRecord = {});
    ~TfrmVXInsurance_IAM1() override;

    matching::MatchingLogic& Logic() { return *m_logic; }
    void RefreshView() override;
    /// Replaces the clerk's answers and the window side (tests); unset ones stay the window's.
    void SetUi(windows::ClerkUi ui, matching::MatchingUi windowUi = {});

    widgets::GridControl& HospitalGrid(matching::ItemType type);
    widgets::GridControl& CentreGrid() { return *m_gridCentre; }
    widgets::GridControl& RateGrid() { return *m_gridRate; }
    /// Shows the page of `type` as the clerk's click on its tab does.
    void ShowPage(matching::ItemType type);
    /// The host's opening text: "Page=" and "FindKey=" lines (see MatchingLogic::OpenWithText),
    /// applied at once when the window is open already.
    void ApplyCommandText(const std::string& text) override;

protected:
    void AfterConstruction() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FocusControl(const std::string& control) override;
    matching::MatchingUi WindowUi();
    QToolBar* BuildBar();
    QWidget* BuildSearch(QWidget* parent);
    QWidget* BuildLists(QWidget* parent);
    widgets::GridControl* MakeHospitalGrid(QWidget* parent, const char* name, vx::MemTable& table,
                                           matching::ItemType type);
    QMenu* AddMenu(QToolBar* bar, const char* name, const char* caption);
    void FillInstitutions();
    void ApplyOpenText();
    std::vector<int> SelectedRows();
    void Busy(const std::string& text);

    std::unique_ptr<matching::MatchingLogic> m_logic;
    QComboBox* m_institution = nullptr;
    QLineEdit* m_findKey = nullptr;
    QTabWidget* m_pages = nullptr;
    QTabWidget* m_centrePages = nullptr;
    widgets::GridControl* m_gridMed = nullptr;
    widgets::GridControl* m_gridTar = nullptr;
    widgets::GridControl* m_gridMaterial = nullptr;
    widgets::GridControl* m_gridCentre = nullptr;
    widgets::GridControl* m_gridRate = nullptr;
    QMenu* m_reportMenu = nullptr;
    QAction* m_reportMenuAction = nullptr;
    QAction* m_actReport = nullptr;
    QAction* m_actUndoReport = nullptr;
    QAction* m_actHistoryDelete = nullptr;
    QLabel* m_wait = nullptr;
    bool m_filling = false;
    std::string m_openText; ///< applied once the window has its institutions
    bool m_opened = false;  ///< the institutions are there
};

} // namespace vx
