#pragma once
// The reimbursement ratio window (window 3): per institution the ratios by reimbursement
// category, person category and business kind, filtered and grouped, added and changed in
// the edit dialog and deleted at once. The rules live in RatiosLogic; this class lays out the
// filters, the bar and the grid and runs every command through the frame's guard.
#include "windows/common/ClerkForm.h"
#include "windows/ratios/RatiosLogic.h"

#include <memory>
#include <string>

class QComboBox;
class QRadioButton;

namespace vx::widgets {
class GridControl;
}

namespace vx {

class TfrmVXInsurance_IAV1 : public windows::ClerkForm {
    Q_OBJECT
public:
    static constexpr int CommandId = 3;
    /// Null collaborators are the production ones: the module's insurance adapter, CoreDM
    /// with the host's picker.
    explicit TfrmVXInsurance_IAV1(QWidget* parent = nullptr,
                                  std::unique_ptr<windows::InsuranceCentre> centre = {},
                                  std::unique_ptr<data::DataPort> data = {});
    ~TfrmVXInsurance_IAV1() override;

    ratios::RatiosLogic& Logic() { return *m_logic; }
    void RefreshView() override;
    /// Replaces the clerk's answers and the edit dialog (tests); unset ones stay the window's.
    void SetUi(windows::ClerkUi ui, ratios::RatiosLogic::EditDialog dialog = {});

    widgets::GridControl& Grid() { return *m_grid; }

protected:
    void AfterConstruction() override;

private:
    void FocusControl(const std::string& control) override;
    ratios::RatiosLogic::EditDialog WindowDialog();
    QWidget* BuildFilters();
    void BuildGrid();
    ratios::RatioFilter FilterShown() const;
    void FilterChanged();
    void FillLists();
    void ShowGrouping();

    std::unique_ptr<ratios::RatiosLogic> m_logic;
    QComboBox* m_institution = nullptr;
    QComboBox* m_kind = nullptr;
    QComboBox* m_person = nullptr;
    QComboBox* m_category = nullptr;
    QRadioButton* m_byCategory = nullptr;
    QRadioButton* m_byPerson = nullptr;
    widgets::GridControl* m_grid = nullptr;
    int m_listsInstitution = -1; ///< the institution the two lists were filled for
    bool m_filling = false;
};

} // namespace vx
