#pragma once
// The uncertain money requests as a window of their own, opened from the charge-record window:
// the list and the three ways to settle an entry with the centre. The rules live in
// UncertainLogic; every command runs through the frame's guard.
#include "windows/common/ClerkForm.h"
#include "windows/uncertain/UncertainLogic.h"

#include <memory>

namespace vx::widgets {
class GridControl;
}

namespace vx {

class TfrmVxInsurance_Uncertain : public windows::ClerkForm {
    Q_OBJECT
public:
    /// Lists the uncertain requests of `institution` (0: every institution).
    TfrmVxInsurance_Uncertain(QWidget* parent, int institution, windows::InsuranceCentre& centre,
                              data::DataPort& data);
    ~TfrmVxInsurance_Uncertain() override;

    uncertain::UncertainLogic& Logic() { return *m_logic; }
    widgets::GridControl& Grid() { return *m_grid; }
    void RefreshView() override {}
    /// Replaces the clerk's answers (tests); unset ones stay the window's.
    void SetUi(windows::ClerkUi ui);

protected:
    void FocusControl(const std::string&) override {}

private:
    windows::ClerkUi m_ui;
    std::unique_ptr<uncertain::UncertainLogic> m_logic;
    widgets::GridControl* m_grid = nullptr;
};

} // namespace vx
