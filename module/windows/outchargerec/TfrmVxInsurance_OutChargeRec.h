#pragma once
// The outpatient charge-record window (window 12): the outpatient insurance settlements of an
// institution in a date range, filtered by how they stand at the centre and in the hospital,
// with the repairs of settlements the hospital never completed or never submitted. The rules
// live in OutChargeRecLogic; this class lays out the conditions, the tool bar and the list and
// runs every command through the frame's guard.
#include "windows/common/ClerkForm.h"
#include "windows/outchargerec/OutChargeRecLogic.h"

#include <array>
#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QRadioButton;

namespace vx::widgets {
class GridControl;
}

namespace vx {

class TfrmVxInsurance_Uncertain;

class TfrmVxInsurance_OutChargeRec : public windows::ClerkForm {
    Q_OBJECT
public:
    static constexpr int CommandId = 12;
    /// Null collaborators are the production ones: the module's insurance adapter, CoreDM
    /// with the host's picker.
    explicit TfrmVxInsurance_OutChargeRec(QWidget* parent = nullptr,
                                          std::unique_ptr<windows::InsuranceCentre> centre = {},
                                          std::unique_ptr<data::DataPort> data = {});
    ~TfrmVxInsurance_OutChargeRec() override;

    OutChargeRecLogic& Logic() { return *m_logic; }
    void RefreshView() override;
    /// Replaces the clerk's answers (tests); unset ones stay the window's.
    void SetUi(windows::ClerkUi ui);
    widgets::GridControl& Grid() { return *m_grid; }
    /// Told when 未确认交易 has opened its window, before it runs (tests drive it here).
    std::function<void(TfrmVxInsurance_Uncertain&)> onUncertain;

protected:
    void AfterConstruction() override;

private:
    QWidget* BuildConditions();
    void BuildToolBar();
    void BuildGrid();
    void FillInstitutions();
    void FocusControl(const std::string& control) override;
    void TakeInput() override;
    void ShowCommandState();
    /// 对账: the reconciliation dialog for the chosen institution.
    void Reconcile();
    /// 未确认交易: the uncertain money requests of the chosen institution.
    void OpenUncertain();

    std::unique_ptr<OutChargeRecLogic> m_logic;
    QComboBox* cbbIAA01 = nullptr;
    QDateEdit* edtStart = nullptr;
    QDateEdit* edtEnd = nullptr;
    QLineEdit* btnPatient = nullptr;
    std::array<QRadioButton*, 4> m_filters{};
    QAction* m_actVoid = nullptr;
    QAction* m_actComplete = nullptr;
    widgets::GridControl* m_grid = nullptr;
};

} // namespace vx
