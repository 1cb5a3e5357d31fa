#pragma once
// 保险疾病目录: the edit dialog of one disease, its fields bound to the single row of the
// dialog's own disease record (DiseaseEditor holds the rules). 保存 stores the disease and,
// with ckbContinue ticked, goes on with a new one; 关闭 closes.
#include "frame/forms/TDForm.h"
#include "windows/diseases/DiseaseEditor.h"

#include <string>
#include <vector>

class QCheckBox;

namespace vx {

class TfrmVXInsurance_IAD1_Edit : public TDForm {
    Q_OBJECT
public:
    /// `list` is the window's disease list.
    TfrmVXInsurance_IAD1_Edit(const windows::ClerkContext& context, int institution,
                              diseases::EditMode mode, MemTable& list, QWidget* parent = nullptr);
    ~TfrmVXInsurance_IAD1_Edit() override;

    diseases::DiseaseEditor& Editor() { return m_editor; }
    /// The editor of a field ("IAD03", "IAD09", "ENABL", …).
    QWidget* FieldWidget(const std::string& field) const;
    QCheckBox* ckbContinue = nullptr;

    /// The record's values into the editors.
    void LoadFields();
    /// The editors' values into the record.
    void StoreFields();

protected:
    bool ValidateOK() override;

private:
    enum class Kind { Text, Money, Date, Check, Choice };
    struct Binding {
        std::string field;
        Kind kind;
        QWidget* widget;
    };
    QWidget* Bind(QWidget* parent, const char* field, Kind kind);
    QWidget* InfoPage();
    void FocusField(const std::string& field);
    void ShowCaptions();

    // The dialog's own answers (focus on its fields) over the window's; the editor uses them.
    windows::ClerkUi m_ui;
    windows::ClerkContext m_context;
    diseases::DiseaseEditor m_editor;
    std::vector<Binding> m_bindings;
    bool m_loading = false;
};

} // namespace vx
