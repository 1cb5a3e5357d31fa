/*
 * Builds the mapping category dialog as a form of one-line boxes, a multi-line statement box and a
 * read-only notes box, each seeded from the draft it is given. When OK is pressed, ValidateOK
 * gathers the trimmed entries into a new draft and hands it to the store callback before keeping
 * it. EditCategory runs the dialog modally and copies the kept draft back to the caller only on an
 * Ok result.
 */
#include "windows/codematch/Tfrm_ZAL1_Edit.h"

#include "frame/forms/FormDisplay.h"
#include "hostapi/Records.h"
#include "windows/common/QtText.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace vx {

namespace {

using windows::Q;

} // namespace

Tfrm_ZAL1_Edit::Tfrm_ZAL1_Edit(QWidget* parent, codematch::CategoryMode mode,
                               const codematch::CategoryDraft& draft, Store store)
    : TDForm(parent), m_draft(draft), m_store(std::move(store)) {
    // New mode shows "新建对照分类"; every other mode shows CategoryCaption.
    setWindowTitle(
        Q(mode == codematch::CategoryMode::New ? "新建对照分类" : codematch::CategoryCaption));
    auto* form = new QFormLayout(Body());
    // Each box gets its object name, its caption as the row label and the draft's value as text,
    // and is returned so its member can read it back in ValidateOK.
    const auto edit = [&](const char* name, const char* caption, const std::string& value) {
        auto* box = new QLineEdit(Q(value), Body());
        box->setObjectName(name);
        form->addRow(Q(caption), box);
        return box;
    };
    m_name = edit("edtZAL03", "分类名称", draft.ZAL03);
    m_table = edit("edtZAL02", "HIS对照表名", draft.ZAL02);
    m_key = edit("edtZAL06", "HIS对照表主键列名", draft.ZAL06);
    m_code = edit("edtZAL07", "HIS对照字段-编码列名", draft.ZAL07);
    m_title = edit("edtZAL13", "HIS对照字段-名称列名", draft.ZAL13);
    m_explain = edit("edtZAL14", "HIS对照字段-说明列名", draft.ZAL14);
    m_statement = new QPlainTextEdit(Q(draft.ZAL15), Body());
    m_statement->setObjectName("edtZAL15");
    form->addRow(Q("HIS对照记录数据集SQL"), m_statement);
    auto* notes = new QPlainTextEdit(Q(codematch::FillingNotes), Body());
    notes->setObjectName("edtNotes");
    notes->setReadOnly(true);
    notes->setMaximumHeight(90);
    form->addRow(Q("填写说明"), notes);
    resize(640, 480);
}

bool Tfrm_ZAL1_Edit::ValidateOK() {
    // Entries are trimmed, so " A " is stored as "A".
    const auto text = [](const QLineEdit* box) { return box->text().trimmed().toStdString(); };
    codematch::CategoryDraft draft{text(m_name),
                                   text(m_table),
                                   text(m_key),
                                   text(m_code),
                                   text(m_title),
                                   text(m_explain),
                                   m_statement->toPlainText().trimmed().toStdString()};
    // The store runs before the assignment: if it raises, m_draft keeps its earlier values and
    // Draft() never reports text that was not stored. Its int result is not looked at here.
    m_store(draft);
    m_draft = std::move(draft);
    return true;
}

bool Tfrm_ZAL1_Edit::EditCategory(QWidget* parent, codematch::CategoryMode mode,
                                  codematch::CategoryDraft& draft, const Store& store) {
    Tfrm_ZAL1_Edit dialog(parent, mode, draft, store);
    dialog.EnsureConstructed();
    if (ShowFormModal(dialog) != hostapi::MsgResult::Ok)
        return false;
    // Reached only on Ok, so a cancelled dialog leaves the caller's draft as it was.
    draft = dialog.Draft();
    return true;
}

} // namespace vx
