#pragma once
// The insurance charge catalogue window (window 2): an institution's catalogue in pages, the
// keyword search and the filter, the item under the cursor with its reimbursement ratios and
// payment rules, the edit dialog, and the download from the centre. The rules live in
// CatalogueLogic; this class lays out the bars and lists and runs every command through the
// frame's guard.
#include "windows/catalogue/CatalogueLogic.h"
#include "windows/common/ClerkForm.h"

#include <functional>
#include <memory>
#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressDialog;
class QToolBar;

namespace vx::widgets {
class GridControl;
}

namespace vx {

class TfrmVXInsurance_IAH1 : public windows::ClerkForm {
    Q_OBJECT
public:
    static constexpr int CommandId = 2;
    /// Null collaborators are the production ones: the module's insurance adapter, CoreDM
    /// with the host's picker.
    explicit TfrmVXInsurance_IAH1(QWidget* parent = nullptr,
                                  std::unique_ptr<windows::InsuranceCentre> centre = {},
                                  std::unique_ptr<data::DataPort> data = {});
    ~TfrmVXInsurance_IAH1() override;

    catalogue::CatalogueLogic& Logic() { return *m_logic; }
    void RefreshView() override;
    /// Replaces the clerk's answers and the window side (tests); unset ones stay the window's.
    void SetUi(windows::ClerkUi ui, catalogue::Ui windowUi = {});

    widgets::GridControl& Grid() { return *m_grid; }
    QComboBox& InstitutionBox() { return *cmbIAA01; }
    QLineEdit& FindKey() { return *edtFindKey; }
    /// The paging text in the list's footer, under 名称.
    QString PageInfo() const;

protected:
    void AfterConstruction() override;

private:
    void FocusControl(const std::string& control) override;
    catalogue::Ui WindowUi();
    QToolBar* BuildBar();
    QWidget* BuildSearchRow();
    QWidget* BuildLists();
    void BuildGridColumns();
    void FillInstitutions();
    void AddGridMenu(widgets::GridControl& grid, const std::string& exportName);
    bool EditItem(catalogue::EditMode mode);
    bool AskFilter(int institution, std::string& statement);
    bool ShowProgress(int stored, int total);

    std::unique_ptr<catalogue::CatalogueLogic> m_logic;
    QComboBox* cmbIAA01 = nullptr;
    QLineEdit* edtFindKey = nullptr;
    widgets::GridControl* m_grid = nullptr;
    widgets::GridControl* m_gridRatios = nullptr;
    widgets::GridControl* m_gridRules = nullptr;
    QLabel* m_wait = nullptr;
    std::unique_ptr<QProgressDialog> m_progress;
    bool m_filling = false;
};

} // namespace vx
