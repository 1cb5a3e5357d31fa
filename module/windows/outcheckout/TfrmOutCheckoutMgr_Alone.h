#pragma once
// The outpatient independent settlement window (window 14): insurance registration of an
// existing hospital registration, insurance settlement of outpatient checkouts charged in the
// hospital system, and refund of independent settlements. The rules live in OutCheckoutLogic;
// this class lays out the three pages and runs every command through the frame's guard.
#include "windows/common/ClerkForm.h"
#include "windows/outcheckout/OutCheckoutLogic.h"

#include <memory>

class QAction;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;

namespace vx {

namespace widgets {
class GridControl;
}

namespace windows {
class InsurancePanelView;
}

class TfrmOutCheckoutMgr_Alone : public windows::ClerkForm {
    Q_OBJECT
public:
    static constexpr int CommandId = 14;
    /// Null collaborators are the production ones: the module's insurance adapter, CoreDM
    /// with the host's picker.
    explicit TfrmOutCheckoutMgr_Alone(QWidget* parent = nullptr,
                                      std::unique_ptr<vx::windows::InsuranceCentre> centre = {},
                                      std::unique_ptr<vx::data::DataPort> data = {});
    ~TfrmOutCheckoutMgr_Alone() override;

    OutCheckoutLogic& Logic() { return *m_logic; }
    /// Shows what the logic holds: panels, dates, boxes.
    void RefreshView() override;
    /// Replaces the clerk's answers (tests); unset ones stay the window's.
    void SetUi(outcheckout::Ui ui);

protected:
    void AfterConstruction() override;

private:
    QWidget* BuildRegistrationPage();
    QWidget* BuildSettlementPage();
    QWidget* BuildRefundPage();
    void FocusControl(const std::string& control) override;
    /// The dates and the refund institution as the clerk set them.
    void TakeInput() override;
    void FillInstitutionBox();

    std::unique_ptr<OutCheckoutLogic> m_logic;
    QTabWidget* m_pages = nullptr;
    QDateEdit* dtRegDate_GH = nullptr;
    QLineEdit* btnRegNoSearch_GH = nullptr;
    QDateEdit* dtRegDateStart_MZJS = nullptr;
    QDateEdit* dtRegDateEnd_MZJS = nullptr;
    QLineEdit* btnRegNoSearch_MZJS = nullptr;
    QDateEdit* edtDateStart = nullptr;
    QDateEdit* edtDateEnd = nullptr;
    QComboBox* cmbIAA01 = nullptr;
    QLineEdit* edtKeyWord = nullptr;
    windows::InsurancePanelView* cvg_Insure = nullptr;
    windows::InsurancePanelView* cvg_Insure_MZJS = nullptr;
    vx::widgets::GridControl* m_gridMZGH = nullptr;
    vx::widgets::GridControl* m_gridVAK1 = nullptr;
    vx::widgets::GridControl* m_gridVAJ1 = nullptr;
    vx::widgets::GridControl* m_gridIAS1 = nullptr;
};

} // namespace vx
