/*
 * Shows one row of the window's list for matching: the chosen hospital fields read-only, the
 * centre code with a picker button, and the 连续编辑 check box. All work is done by `CodeMatchEditor`.
 * The constructor has the editor load its code and then copies the current row into the widgets.
 * On OK, the widget values go to the editor's `Save`. When `Save` returns false (continued
 * editing), the dialog reloads from the list's new current row and stays open.
 */
#include "windows/staffmatch/CodeMatchDialog.h"

#include "data/RowValues.h"
#include "frame/ActionGuard.h"
#include "windows/common/QtText.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace vx::staffmatch {

using windows::Q;

CodeMatchDialog::CodeMatchDialog(const windows::ClerkContext& context, const CodeMatchKind& kind,
                                 int institution, MemTable& list,
                                 std::initializer_list<ShownField> shown, const char* codeCaption,
                                 QWidget* parent)
    : TDForm(parent), m_editor(context, kind, institution, list), m_list(list) {
    setWindowTitle(Q(kind.dialogCaption));
    auto* layout = new QVBoxLayout(Body());
    auto* form = new QFormLayout();
    form->setObjectName("vgMatch");
    for (const ShownField& f : shown) {
        auto* edit = new QLineEdit(Body());
        edit->setObjectName(f.field);
        edit->setReadOnly(true);
        form->addRow(Q(f.caption), edit);
        // Each field name is kept next to its edit so that `LoadRow` and `Shown` can find the edit
        // for a field.
        m_shown.emplace_back(f.field, edit);
    }
    auto* codeRow = new QHBoxLayout();
    m_code = new QLineEdit(Body());
    m_code->setObjectName(kind.code);
    // This is the same `CodeSize` that `CodeMatchEditor::Save` cuts the stored code to.
    m_code->setMaxLength(CodeSize);
    m_code->setToolTip(Q(kind.codeHint));
    m_pick = new QToolButton(Body());
    m_pick->setObjectName("btnPick");
    m_pick->setText(QStringLiteral("..."));
    m_pick->setToolTip(Q(kind.codeHint));
    codeRow->addWidget(m_code, 1);
    codeRow->addWidget(m_pick);
    form->addRow(Q(codeCaption), codeRow);
    layout->addLayout(form);
    ckbContinue = new QCheckBox(Q("连续编辑"), Body());
    ckbContinue->setObjectName("ckbContinue");
    layout->addWidget(ckbContinue);
    layout->addStretch(1);
    OkButton()->setText(Q("确定"));
    CancelButton()->setText(Q("取消"));
    // The picker searches with the text currently in the edit. Only a picked row replaces the
    // text; closing the picker without a pick leaves it as it was.
    ConnectGuarded(m_pick, &QToolButton::clicked, this, [this] {
        RunGuarded(this, [this] {
            if (m_editor.PickCode(m_code->text().toStdString()))
                m_code->setText(QString::fromStdString(m_editor.code));
        });
    });
    // `Show` must run before `LoadRow`, because `LoadRow` copies `m_editor.code` into the code
    // edit.
    m_editor.Show();
    LoadRow();
    resize(460, 240);
    m_code->setFocus();
}

CodeMatchDialog::~CodeMatchDialog() = default;

// Reads the list's current row each time it is called, so after `Save` moves to the next row the
// dialog shows that row.
void CodeMatchDialog::LoadRow() {
    for (const auto& [field, edit] : m_shown)
        edit->setText(QString::fromStdString(data::CurrentText(m_list, field)));
    m_code->setText(QString::fromStdString(m_editor.code));
    m_code->setFocus();
}

// Compares field names by content and returns an empty string for a field the dialog does not
// show.
QString CodeMatchDialog::Shown(const char* field) const {
    for (const auto& [name, edit] : m_shown)
        if (std::string(name) == field)
            return edit->text();
    return {};
}

bool CodeMatchDialog::ValidateOK() {
    m_editor.code = m_code->text().toStdString();
    m_editor.continueEditing = ckbContinue->isChecked();
    const bool close = m_editor.Save();
    if (!close)
        LoadRow();
    return close;
}

} // namespace vx::staffmatch
