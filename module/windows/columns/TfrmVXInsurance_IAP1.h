#pragma once
// The column definition window (window 10), for the developer's database only: per
// institution the columns of the settlement supplement, edited in the list, saved, and the
// script that installs them on the page "生成脚本". The rules live in ColumnsLogic.
#include "windows/columns/ColumnsLogic.h"
#include "windows/common/ClerkForm.h"

#include <memory>
#include <string>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QTabWidget;

namespace vx::widgets {
class GridControl;
}

namespace vx {

class TfrmVXInsurance_IAP1 : public windows::ClerkForm {
    Q_OBJECT
public:
    static constexpr int CommandId = 10;
    /// Null collaborators are the production ones: the module's insurance adapter, CoreDM
    /// with the host's picker.
    explicit TfrmVXInsurance_IAP1(QWidget* parent = nullptr,
                                  std::unique_ptr<windows::InsuranceCentre> centre = {},
                                  std::unique_ptr<data::DataPort> data = {});
    ~TfrmVXInsurance_IAP1() override;

    columns::ColumnsLogic& Logic() { return *m_logic; }
    void RefreshView() override;
    /// Replaces the clerk's answers (tests); unset ones stay the window's.
    void SetUi(windows::ClerkUi ui);
    /// Refuses every database but the developer's.
    void CommandChanged() override;

    widgets::GridControl& Grid() { return *m_grid; }
    QPlainTextEdit& ScriptPage() { return *m_script; }

protected:
    void AfterConstruction() override;

private:
    void FocusControl(const std::string& control) override;
    columns::Ui WindowUi();
    void BuildGrid();

    std::unique_ptr<columns::ColumnsLogic> m_logic;
    QComboBox* m_institution = nullptr;
    QComboBox* m_object = nullptr;
    QTabWidget* m_pages = nullptr;
    widgets::GridControl* m_grid = nullptr;
    QPlainTextEdit* m_script = nullptr;
    QLabel* m_wait = nullptr;
    bool m_filling = false;
};

} // namespace vx
