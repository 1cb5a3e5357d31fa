#pragma once
// The edit dialog of one staff or department match: the hospital's row shown read-only, the
// centre code with an ellipsis that opens the base-dictionary picker, 连续编辑 and 确定/取消.
// CodeMatchEditor holds the rules; TfrmVXInsurance_IAN1_Edit and TfrmVXInsurance_IAO1_Edit
// give it their names and fields.
#include "frame/forms/TDForm.h"
#include "windows/staffmatch/CodeMatchEditor.h"

#include <initializer_list>
#include <utility>
#include <vector>

class QCheckBox;
class QLineEdit;
class QToolButton;

namespace vx::staffmatch {

/// A row of the hospital's side the dialog shows: field and caption.
struct ShownField {
    const char* field;
    const char* caption;
};

class CodeMatchDialog : public TDForm {
    Q_OBJECT
public:
    CodeMatchDialog(const windows::ClerkContext& context, const CodeMatchKind& kind,
                    int institution, MemTable& list, std::initializer_list<ShownField> shown,
                    const char* codeCaption, QWidget* parent);
    ~CodeMatchDialog() override;

    CodeMatchEditor& Editor() { return m_editor; }
    QLineEdit* CodeEdit() const { return m_code; }
    QToolButton* PickButton() const { return m_pick; }
    QCheckBox* ckbContinue = nullptr;
    /// The hospital's value of `field` as shown.
    QString Shown(const char* field) const;

protected:
    bool ValidateOK() override;

private:
    void LoadRow();

    CodeMatchEditor m_editor;
    MemTable& m_list;
    std::vector<std::pair<const char*, QLineEdit*>> m_shown;
    QLineEdit* m_code = nullptr;
    QToolButton* m_pick = nullptr;
};

} // namespace vx::staffmatch
