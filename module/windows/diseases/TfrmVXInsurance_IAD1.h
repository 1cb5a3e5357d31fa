#pragma once
// The insurance disease catalogue window (window 6): an institution's diseases by keyword or
// update date, the edit dialog, deleting, and the download from the centre. The rules live in
// DiseaseLogic; this class lays out the bars and the list and runs every command through the
// frame's guard.
#include "windows/common/ClerkForm.h"
#include "windows/diseases/DiseaseLogic.h"

#include <memory>
#include <string>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QProgressDialog;
class QToolBar;

namespace vx::widgets {
class GridControl;
}

namespace vx {

class TfrmVXInsurance_IAD1 : public windows::ClerkForm {
    Q_OBJECT
public:
    static constexpr int CommandId = 6;
    /// Null collaborators are the production ones: the module's insurance adapter, CoreDM
    /// with the host's picker.
    explicit TfrmVXInsurance_IAD1(QWidget* parent = nullptr,
                                  std::unique_ptr<windows::InsuranceCentre> centre = {},
                                  std::unique_ptr<data::DataPort> data = {});
    ~TfrmVXInsurance_IAD1() override;

    diseases::DiseaseLogic& Logic() { return *m_logic; }
    void RefreshView() override {}
    /// Replaces the clerk's answers and the window side (tests); unset ones stay the window's.
    void SetUi(windows::ClerkUi ui, diseases::Ui windowUi = {});

    widgets::GridControl& Grid() { return *m_grid; }
    QComboBox& InstitutionBox() { return *cmbIAA01; }
    QLineEdit& FindKey() { return *edtFindKey; }
    QDateEdit& FromDate() { return *dtpFrom; }
    QDateEdit& ToDate() { return *dtpTo; }
    /// The host's opening text: a line "FindKey=" searches the first institution's diseases
    /// for what follows it (nothing: all of them) as the quick search does.
    void ApplyCommandText(const std::string& text) override { m_openText = text; }

protected:
    void AfterConstruction() override;

private:
    void FocusControl(const std::string& control) override;
    diseases::Ui WindowUi();
    QToolBar* BuildBar();
    QWidget* BuildSearchRow();
    void BuildGrid();
    void FillInstitutions();
    bool EditDisease(diseases::EditMode mode);
    bool ShowProgress(int stored, int total);
    std::string DateText(const QDateEdit& edit) const;

    std::unique_ptr<diseases::DiseaseLogic> m_logic;
    QComboBox* cmbIAA01 = nullptr;
    QLineEdit* edtFindKey = nullptr;
    QDateEdit* dtpFrom = nullptr;
    QDateEdit* dtpTo = nullptr;
    widgets::GridControl* m_grid = nullptr;
    QLabel* m_wait = nullptr;
    std::unique_ptr<QProgressDialog> m_progress;
    bool m_filling = false;
    std::string m_openText;
};

} // namespace vx
