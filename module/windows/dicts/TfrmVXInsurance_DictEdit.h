#pragma once
// The edit dialog of every base dictionary: one row per field of the table (DictTable), the
// code read-only when a saved row is changed, and "连续增加" when adding. The rules live in
// DictEditor; "确定" saves, "取消" closes.
#include "frame/forms/TDForm.h"
#include "windows/dicts/DictEditor.h"

#include <map>
#include <string>

class QCheckBox;

namespace vx {

class TfrmVXInsurance_DictEdit : public TDForm {
    Q_OBJECT
public:
    TfrmVXInsurance_DictEdit(const windows::ClerkContext& context, dicts::EditRequest request,
                             dicts::DictEditor::InputCode inputCode, QWidget* parent = nullptr);
    ~TfrmVXInsurance_DictEdit() override;

    dicts::DictEditor& Editor() { return m_editor; }
    /// The field's widget by its column ("IAI03"): a line, a box or a check box.
    QWidget* FieldWidget(const std::string& column) const;
    /// Shows the editor's values.
    void ShowValues();

    /// Runs the dialog modally; `result` tells what it saved.
    static void Run(QWidget* parent, const windows::ClerkContext& context,
                    const dicts::EditRequest& request, const dicts::DictEditor::InputCode& code,
                    dicts::EditResult& result);

protected:
    bool ValidateOK() override;

private:
    void Take(const std::string& column, const std::string& text);

    dicts::DictEditor m_editor;
    std::map<std::string, QWidget*> m_fields;
    QCheckBox* m_continue = nullptr;
    bool m_showing = false;
};

} // namespace vx
