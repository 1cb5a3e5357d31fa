#pragma once
// The parameter configuration window (window 5): an institution's interface parameters grouped
// by category, their values edited in place or through their editors, and on the development
// database a protected edit mode for the definitions. The rules live in ParamsLogic; this class
// lays out the bar and the grid and runs every command through the frame's guard.
#include "windows/common/ClerkForm.h"
#include "windows/params/ParamsLogic.h"

#include <memory>
#include <string>

class QAbstractItemDelegate;
class QAction;
class QComboBox;
class QToolBar;

namespace vx::widgets {
class GridControl;
}

namespace vx {

class TfrmVXInsurance_IAJ1 : public windows::ClerkForm {
    Q_OBJECT
public:
    static constexpr int CommandId = 5;
    /// Null collaborators are the production ones: the module's insurance adapter, CoreDM
    /// with the host's picker.
    explicit TfrmVXInsurance_IAJ1(QWidget* parent = nullptr,
                                  std::unique_ptr<windows::InsuranceCentre> centre = {},
                                  std::unique_ptr<data::DataPort> data = {});
    ~TfrmVXInsurance_IAJ1() override;

    params::ParamsLogic& Logic() { return *m_logic; }
    void RefreshView() override;
    /// Replaces the clerk's answers and the window side (tests); unset ones stay the window's.
    void SetUi(windows::ClerkUi ui, params::ParamsUi windowUi = {});

    widgets::GridControl& Grid() { return *m_grid; }
    /// Runs the value editor of a shown grid row (its ellipsis button).
    void EditValueAt(int shownRow);
    bool Collapsed() const { return m_collapsed; }

protected:
    void AfterConstruction() override;

private:
    void FocusControl(const std::string& control) override;
    params::ParamsUi WindowUi();
    QToolBar* BuildBar();
    void BuildGrid();
    void FillInstitutions();
    void ApplyMode();
    void SetDelegates();
    void ShowGroups();
    void SwitchEditMode(bool on);

    std::unique_ptr<params::ParamsLogic> m_logic;
    QComboBox* m_institution = nullptr;
    QAction* m_editMode = nullptr;
    QAction* m_add = nullptr;
    QAction* m_delete = nullptr;
    QAction* m_toggle = nullptr;
    QAction* m_import = nullptr;
    QAction* m_sql = nullptr;
    widgets::GridControl* m_grid = nullptr;
    QAbstractItemDelegate* m_valueDelegate = nullptr;
    QAbstractItemDelegate* m_kindDelegate = nullptr;
    bool m_filling = false;
    bool m_collapsed = false;
    bool m_modeShown = false; ///< the grid's columns show the mode m_modeEdit
    bool m_modeEdit = false;
};

} // namespace vx
