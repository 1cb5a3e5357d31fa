#pragma once
// The inpatient independent settlement window (window 15): the insurance side of a stay that
// already exists (card reading, admission registration and its cancellation, discharge
// settlement and its cancellation). The rules live in InCheckoutLogic; this class lays out the
// tool bar, the two lists and the panel, and runs every command through the frame's guard.
#include "windows/common/ClerkForm.h"
#include "windows/incheckout/InCheckoutLogic.h"

#include <functional>
#include <memory>

class QLineEdit;
class QToolBar;

namespace vx::widgets {
class GridControl;
}

namespace vx {

namespace windows {
class InsurancePanelView;
}

class TfrmInCheckoutMgr_Alone : public windows::ClerkForm {
    Q_OBJECT
public:
    static constexpr int CommandId = 15;
    /// Null collaborators are the production ones: the module's insurance adapter, CoreDM
    /// with the host's picker.
    explicit TfrmInCheckoutMgr_Alone(QWidget* parent = nullptr,
                                     std::unique_ptr<windows::InsuranceCentre> centre = {},
                                     std::unique_ptr<data::DataPort> data = {});
    ~TfrmInCheckoutMgr_Alone() override;

    InCheckoutLogic& Logic() { return *m_logic; }
    /// Shows what the logic holds: panel, lists' columns.
    void RefreshView() override;
    /// Replaces the clerk's answers (tests); unset ones stay the window's.
    void SetUi(windows::ClerkUi ui);

protected:
    void AfterConstruction() override;

private:
    void FocusControl(const std::string& control) override;
    QToolBar* BuildToolBar();
    QWidget* BuildLists(QWidget* parent);
    QWidget* BuildPanelSide(QWidget* parent);
    /// The settlement grid's columns follow the rows' institution.
    void SyncSettlementColumns();

    std::unique_ptr<InCheckoutLogic> m_logic;
    QLineEdit* btnRegNoSearch_RYDJ = nullptr;
    windows::InsurancePanelView* cvg_Insure = nullptr;
    widgets::GridControl* m_gridVAK1 = nullptr;
    widgets::GridControl* m_gridIAS1 = nullptr;
    int m_settlementColumns = 0; ///< the logic's column version the grid shows
};

} // namespace vx
