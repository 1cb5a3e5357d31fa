#pragma once
// A small support window: shows that the module's frame, its connection and the shared grid
// work on this workstation. Not in the host's menu; opened by command 9999.
#include "frame/forms/TCForm.h"
#include "windows/framecheck/FrameCheckLogic.h"

class QLabel;

namespace vx {

namespace widgets {
class GridControl;
}

class TfrmVxFrameCheck : public TCForm {
    Q_OBJECT
public:
    static constexpr int CommandId = 9999;
    explicit TfrmVxFrameCheck(QWidget* parent = nullptr);

protected:
    void AfterConstruction() override;

private:
    void Reload();

    FrameCheckLogic m_logic;
    vx::widgets::GridControl* m_grid = nullptr;
    QLabel* m_summary = nullptr;
};

} // namespace vx
