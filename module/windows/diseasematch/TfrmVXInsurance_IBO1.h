#pragma once
// The disease matching window (window 16): the hospital diseases of the last list, the
// catalogue disease the one under the cursor is matched to, and the commands that list,
// match, delete and match automatically. The rules live in DiseaseMatchLogic; this class lays
// out the bar and lists and runs every command through the frame's guard.
#include "windows/common/ClerkForm.h"
#include "windows/diseasematch/DiseaseMatchEditor.h"
#include "windows/diseasematch/DiseaseMatchLogic.h"

#include <memory>
#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QToolBar;

namespace vx::widgets {
class GridControl;
}

namespace vx {

class TfrmVXInsurance_IBO1 : public windows::ClerkForm {
    Q_OBJECT
public:
    static constexpr int CommandId = 16;

    /// Null collaborators are the production ones.
    explicit TfrmVXInsurance_IBO1(QWidget* parent = nullptr,
                                  std::unique_ptr<windows::InsuranceCentre> centre = {},
                                  std::unique_ptr<data::DataPort> data = {});
    ~TfrmVXInsurance_IBO1() override;

    diseasematch::DiseaseMatchLogic& Logic() { return *m_logic; }
    void RefreshView() override;
    /// Replaces the clerk's answers and the window side (tests); unset ones stay the window's.
    void SetUi(windows::ClerkUi ui, diseasematch::DiseaseMatchUi windowUi = {});

    widgets::GridControl& DiseaseGrid() { return *m_gridDiseases; }
    widgets::GridControl& MatchGrid() { return *m_gridMatch; }
    /// The host's opening text: a "FindKey=" line lists the diseases found by it.
    void ApplyCommandText(const std::string& text) override;

protected:
    void AfterConstruction() override;

private:
    void FocusControl(const std::string& control) override;
    diseasematch::DiseaseMatchUi WindowUi();
    QToolBar* BuildBar();
    QWidget* BuildSearch(QWidget* parent);
    QWidget* BuildLists(QWidget* parent);
    void FillInstitutions();
    std::vector<int> SelectedRows();
    void Busy(const std::string& text);

    std::unique_ptr<diseasematch::DiseaseMatchLogic> m_logic;
    QComboBox* m_institution = nullptr;
    QLineEdit* m_findKey = nullptr;
    widgets::GridControl* m_gridDiseases = nullptr;
    widgets::GridControl* m_gridMatch = nullptr;
    QLabel* m_wait = nullptr;
    bool m_filling = false;
    std::string m_openText; ///< applied once the window has its institutions
};

} // namespace vx
