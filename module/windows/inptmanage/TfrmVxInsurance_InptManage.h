#pragma once
// The inpatient insurance management window (window 11): insured inpatients on the left with
// the three ways of selecting them, their fee details, the centre's fee list, the pre-checkout
// result and the upload log on the right. The rules live in InptManageLogic; this class lays
// out the bars, lists and panels and runs every command through the frame's guard.
#include "windows/common/ClerkForm.h"
#include "windows/inptmanage/FeeColours.h"
#include "windows/inptmanage/InptManageLogic.h"

#include <memory>
#include <string>

class QAction;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QTabWidget;
class QTableWidget;
class QToolBar;

namespace vx::widgets {
class GridControl;
}

namespace vx {

class TfrmVxInsurance_InptManage : public windows::ClerkForm {
    Q_OBJECT
public:
    static constexpr int CommandId = 11;
    /// Null collaborators are the production ones: the module's insurance adapter, CoreDM
    /// with the host's picker.
    explicit TfrmVxInsurance_InptManage(QWidget* parent = nullptr,
                                        std::unique_ptr<windows::InsuranceCentre> centre = {},
                                        std::unique_ptr<data::DataPort> data = {});
    ~TfrmVxInsurance_InptManage() override;

    InptManageLogic& Logic() { return *m_logic; }
    void RefreshView() override;
    /// Replaces the clerk's answers and the window side (tests); unset ones stay the window's.
    void SetUi(windows::ClerkUi ui, inptmanage::InptManageUi windowUi = {});
    /// The command text of the host (opening for one stay).
    void ApplyCommandText(const std::string& text);

    widgets::GridControl& PatientGrid() { return *m_gridPatients; }
    widgets::GridControl& FeeGrid() { return *m_gridFees; }
    widgets::GridControl& CentreGrid() { return *m_gridCentre; }

protected:
    void AfterConstruction() override;
    void keyPressEvent(QKeyEvent* event) override;
    bool CanCloseWith(int result) override;

private:
    void FocusControl(const std::string& control) override;
    void TakeInput() override;
    inptmanage::InptManageUi WindowUi();
    QToolBar* BuildMainBar();
    QWidget* BuildPatientSide(QWidget* parent);
    QWidget* BuildSelection(QWidget* parent);
    QWidget* BuildPages(QWidget* parent);
    QWidget* BuildFeePage(QWidget* parent);
    QWidget* BuildFeeSearch(QWidget* parent);
    QWidget* BuildCentrePage(QWidget* parent);
    void AddMethodButtons();
    void ApplyOffers();
    void FillInstitutions();
    void FillKindLists();
    void PickRepayKind();
    void PickReceiptKind();
    void SyncCentreColumns();
    void ShowPage(inptmanage::Page page);
    std::vector<int> SelectedRows(widgets::GridControl& grid) const;
    void ChooseColour(const char* name);
    void PreviewFrontSheet();
    void SwitchAutoUpload(bool on);
    void ShowAutoUploadSwitch();

    std::unique_ptr<InptManageLogic> m_logic;
    inptmanage::FeeColours m_colours;
    QToolBar* m_mainBar = nullptr;
    QToolBar* m_feeBar = nullptr;
    QToolBar* m_centreBar = nullptr;
    QAction* m_actUpload = nullptr;
    QAction* m_actBudget = nullptr;
    QAction* m_actDownload = nullptr;
    QAction* m_actWithdrawAll = nullptr;
    QAction* m_actUnlock = nullptr;
    QAction* m_actWithdrawChosen = nullptr;
    QAction* m_actAutoUpload = nullptr;
    QMenu* m_uploadMenu = nullptr;
    widgets::GridControl* m_gridPatients = nullptr;
    widgets::GridControl* m_gridFees = nullptr;
    widgets::GridControl* m_gridCentre = nullptr;
    QLabel* m_patientCount = nullptr;
    QComboBox* m_institution = nullptr;
    QLineEdit* m_patientSearch = nullptr;
    QLineEdit* m_dateRange = nullptr;
    QLineEdit* m_itemSearch = nullptr;
    QDateTimeEdit* m_feeBegin = nullptr;
    QDateTimeEdit* m_feeEnd = nullptr;
    QLineEdit* m_repayKind = nullptr;
    QLineEdit* m_receiptKind = nullptr;
    QComboBox* m_ownPay = nullptr;
    QComboBox* m_extra = nullptr;
    QComboBox* m_payKind = nullptr;
    QComboBox* m_feeKind = nullptr;
    QTabWidget* m_pages = nullptr;
    QTableWidget* m_budget = nullptr;
    QPlainTextEdit* m_log = nullptr;
    QLabel* m_wait = nullptr;
    int m_centreColumns = -1; ///< the institution the centre grid's columns were made for
    int m_kindListsInstitution = -1;
    bool m_filling = false;
};

} // namespace vx
