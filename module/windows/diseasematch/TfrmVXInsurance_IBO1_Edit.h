#pragma once
// The disease matching dialog: the current hospital disease, the catalogue disease it is
// matched to, the search over the catalogue and the buttons that walk the main window's list
// and save. The rules live in DiseaseMatchEditor.
#include "frame/forms/TDForm.h"
#include "windows/diseasematch/DiseaseMatchEditor.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QTableWidget;

namespace vx {

class TfrmVXInsurance_IBO1_Edit : public TDForm {
    Q_OBJECT
public:
    explicit TfrmVXInsurance_IBO1_Edit(QWidget* parent = nullptr,
                                       std::unique_ptr<windows::InsuranceCentre> centre = {},
                                       std::unique_ptr<data::DataPort> data = {});
    ~TfrmVXInsurance_IBO1_Edit() override;

    diseasematch::DiseaseMatchEditor& Logic() { return *m_logic; }
    /// Replaces the clerk's answers and the window side (tests); unset ones stay the window's.
    void SetUi(windows::ClerkUi ui, diseasematch::DiseaseEditUi windowUi = {});
    /// The institutions of the main window, the chosen one, and the list to walk.
    void Prepare(int institution, vx::MemTable& diseases, vx::MemTable& institutions);
    void RefreshView();

    /// Runs the dialog modally over `diseases`, whose scroll handler stays quiet meanwhile.
    static void EditMatches(QWidget* parent, int institution, vx::MemTable& diseases,
                            vx::MemTable& institutions);

private:
    windows::ClerkUi DefaultClerkUi();
    diseasematch::DiseaseEditUi DefaultUi();
    QWidget* BuildButtons(QWidget* parent);
    QWidget* BuildEdits(QWidget* parent);
    void Run(const std::function<void()>& operation);
    void TakeInput();
    void Save();

    std::unique_ptr<diseasematch::DiseaseMatchEditor> m_logic;
    QTableWidget* m_disease = nullptr;
    QTableWidget* m_centre = nullptr;
    QComboBox* m_institution = nullptr;
    QLineEdit* m_hospitalCode = nullptr;
    QLineEdit* m_hospitalName = nullptr;
    QLineEdit* m_note = nullptr;
    QLineEdit* m_centreName = nullptr;
    QLineEdit* m_centreCode = nullptr;
    QCheckBox* m_next = nullptr;
    bool m_filling = false;
};

} // namespace vx
