#pragma once
// The mapping category dialog: the category's name, hospital table, key, code, name and
// explanation columns and its record statement, checked and stored when OK is pressed.
#include "frame/forms/TDForm.h"
#include "windows/codematch/CodeMatchLogic.h"

#include <functional>

class QLineEdit;
class QPlainTextEdit;

namespace vx {

class Tfrm_ZAL1_Edit : public TDForm {
    Q_OBJECT
public:
    using Store = std::function<int(const codematch::CategoryDraft&)>;

    /// `store` checks and keeps what the clerk confirmed; a refusal keeps the dialog open.
    Tfrm_ZAL1_Edit(QWidget* parent, codematch::CategoryMode mode,
                   const codematch::CategoryDraft& draft, Store store);

    const codematch::CategoryDraft& Draft() const { return m_draft; }

    /// Runs the dialog modally; true when OK stored the category (`draft` then holds it).
    static bool EditCategory(QWidget* parent, codematch::CategoryMode mode,
                             codematch::CategoryDraft& draft, const Store& store);

protected:
    bool ValidateOK() override;

private:
    codematch::CategoryDraft m_draft;
    Store m_store;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_table = nullptr;
    QLineEdit* m_key = nullptr;
    QLineEdit* m_code = nullptr;
    QLineEdit* m_title = nullptr;
    QLineEdit* m_explain = nullptr;
    QPlainTextEdit* m_statement = nullptr;
};

} // namespace vx
