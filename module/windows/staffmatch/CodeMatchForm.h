#pragma once
// The staff and department matching windows: the institution at the top, the hospital's rows
// with the centre's codes below in a grid banded 医院 and 中心, and the commands 未对码,
// 已对码, 对码 and 取消对码, each run through the frame's guard. CodeMatchLogic holds the rules;
// TfrmVXInsurance_IAN1 and TfrmVXInsurance_IAO1 give the form their columns and dialogs.
#include "windows/common/ClerkForm.h"
#include "windows/staffmatch/CodeMatchLogic.h"

#include <initializer_list>
#include <memory>
#include <string>

class QComboBox;
class QToolBar;

namespace vx::widgets {
class GridControl;
}

namespace vx::staffmatch {

struct GridColumnSpec {
    const char* field;
    const char* caption;
    bool centre;   ///< in the band 中心, else 医院
    int width = 0; ///< 0: the grid's default
};

class CodeMatchForm : public windows::ClerkForm {
    Q_OBJECT
public:
    ~CodeMatchForm() override;

    CodeMatchLogic& Logic() { return *m_logic; }
    void RefreshView() override {}
    /// Replaces the clerk's answers and the dialog (tests); unset ones stay the window's.
    void SetUi(windows::ClerkUi ui, Ui windowUi = {});

    widgets::GridControl& Grid() { return *m_grid; }
    QComboBox& InstitutionBox() { return *cmbIAA01; }

protected:
    /// Null collaborators are the production ones. `listName` names the grid's data
    /// (kbmEmployee, kbmDept); `unmatched` and `matched` caption the two queries.
    CodeMatchForm(QWidget* parent, const CodeMatchKind& kind, const char* listName,
                  std::initializer_list<GridColumnSpec> columns, const char* unmatched,
                  const char* matched, std::unique_ptr<windows::InsuranceCentre> centre,
                  std::unique_ptr<data::DataPort> data);
    void AfterConstruction() override;
    /// The kind's edit dialog over the list's current row; true when it stored a match.
    virtual bool EditMatch() = 0;

private:
    void FocusControl(const std::string& control) override;
    Ui WindowUi();
    QToolBar* BuildBar(const char* unmatched, const char* matched);
    QWidget* BuildInstitutionRow();
    void BuildGrid(std::initializer_list<GridColumnSpec> columns);
    void FillInstitutions();

    std::unique_ptr<CodeMatchLogic> m_logic;
    std::string m_gridName;
    QComboBox* cmbIAA01 = nullptr;
    widgets::GridControl* m_grid = nullptr;
    bool m_filling = false;
};

} // namespace vx::staffmatch
