/*
 * Builds one form row per field of the editor's table: Service fields get a box with 门诊, 住院 and 综合
 * as 1, 2 and 3, Check fields get a check box, and all others get a line edit. Each widget's
 * change passes through Take to DictEditor::SetText. The editor's onChange then calls ShowValues,
 * which writes the editor's texts back into every widget with m_showing set, so those writes are
 * not fed back. ValidateOK leaves the decision to DictEditor::Confirm. Run builds the dialog,
 * shows it modally and copies the editor's result.
 */
#include "windows/dicts/TfrmVXInsurance_DictEdit.h"

#include "frame/ActionGuard.h"
#include "frame/forms/FormDisplay.h"
#include "windows/common/QtText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QVBoxLayout>

namespace vx {

namespace {

using windows::Q;

} // namespace

TfrmVXInsurance_DictEdit::TfrmVXInsurance_DictEdit(const windows::ClerkContext& context,
                                                   dicts::EditRequest request,
                                                   dicts::DictEditor::InputCode inputCode,
                                                   QWidget* parent)
    : TDForm(parent), m_editor(std::move(request), context, std::move(inputCode)) {
    setWindowTitle(Q(m_editor.Caption()));
    auto* layout = new QVBoxLayout(Body());
    auto* form = new QFormLayout();
    layout->addLayout(form);
    for (const dicts::EditField& field : m_editor.Table().fields) {
        // Copied by value because the lambdas below use it after this loop iteration ends.
        const std::string column = field.column;
        QWidget* widget = nullptr;
        switch (field.kind) {
        case dicts::FieldKind::Service: {
            auto* box = new QComboBox(Body());
            box->addItem(QString::fromUtf8("门诊"), 1);
            box->addItem(QString::fromUtf8("住院"), 2);
            box->addItem(QString::fromUtf8("综合"), 3);
            // Sends the chosen item's data (1, 2 or 3) as text. ShowValues maps it back with
            // findData.
            connect(box, &QComboBox::currentIndexChanged, this, [this, box, column] {
                Take(column, std::to_string(box->currentData().toInt()));
            });
            widget = box;
            break;
        }
        case dicts::FieldKind::Check: {
            auto* check = new QCheckBox(Body());
            // The editor receives "1" or "0". ShowValues checks the box only for "1".
            connect(check, &QCheckBox::toggled, this,
                    [this, column](bool on) { Take(column, on ? "1" : "0"); });
            widget = check;
            break;
        }
        default: {
            auto* line = new QLineEdit(Body());
            // Integer fields get a validator and no length limit. Other fields are capped at their
            // size only when that size is positive.
            if (field.kind == dicts::FieldKind::Integer)
                line->setValidator(new QIntValidator(line));
            else if (field.size > 0)
                line->setMaxLength(field.size);
            line->setReadOnly(m_editor.ReadOnly(field));
            connect(line, &QLineEdit::textChanged, this,
                    [this, column](const QString& text) { Take(column, text.toStdString()); });
            widget = line;
            break;
        }
        }
        // Named "edt" plus the column, for example "edtIAI03", so the field can be found by name.
        widget->setObjectName(Q("edt" + column));
        m_fields[column] = widget;
        form->addRow(Q(m_editor.FieldCaption(field)), widget);
    }
    m_continue = new QCheckBox(QString::fromUtf8("连续增加"), Body());
    m_continue->setObjectName("ckbContinue");
    // Shown only when the editor offers continuous adding; toggling it sets continueAdding.
    m_continue->setVisible(m_editor.ContinueOffered());
    connect(m_continue, &QCheckBox::toggled, this,
            [this](bool on) { m_editor.continueAdding = on; });
    layout->addWidget(m_continue);
    // Attached only after every widget is in m_fields. The first ShowValues then fills them with
    // the request's values.
    m_editor.onChange = [this] { ShowValues(); };
    ShowValues();
    // The height grows by 32 per field; five fields give 380×280.
    resize(380, 120 + 32 * int(m_fields.size()));
}

TfrmVXInsurance_DictEdit::~TfrmVXInsurance_DictEdit() = default;

QWidget* TfrmVXInsurance_DictEdit::FieldWidget(const std::string& column) const {
    const auto found = m_fields.find(column);
    return found == m_fields.end() ? nullptr : found->second;
}

// Changes made while ShowValues writes the widgets are dropped, so the editor does not receive its
// own values back.
void TfrmVXInsurance_DictEdit::Take(const std::string& column, const std::string& text) {
    // Every field's change comes here: the input codes it fills may fail, shown in the guard.
    if (!m_showing)
        RunGuarded(this, [&] { m_editor.SetText(column, text); });
}

void TfrmVXInsurance_DictEdit::ShowValues() {
    m_showing = true;
    for (const auto& [column, widget] : m_fields) {
        const QString text = Q(m_editor.Text(column));
        if (auto* line = qobject_cast<QLineEdit*>(widget)) {
            // The line being typed in keeps its cursor.
            if (line->text() != text)
                line->setText(text);
        } else if (auto* box = qobject_cast<QComboBox*>(widget)) {
            // Text that is not 1, 2 or 3, such as empty text (toInt gives 0), finds no item and
            // leaves the box with no selection.
            box->setCurrentIndex(box->findData(text.toInt()));
        } else if (auto* check = qobject_cast<QCheckBox*>(widget)) {
            check->setChecked(text == "1");
        }
    }
    m_showing = false;
}

// When Confirm fails, focus moves to the table's code field if that field has a widget, and false
// is returned.
bool TfrmVXInsurance_DictEdit::ValidateOK() {
    if (m_editor.Confirm())
        return true;
    if (auto found = m_fields.find(m_editor.Table().codeField); found != m_fields.end())
        found->second->setFocus();
    return false;
}

// The dialog lives on the stack for the modal run. Its editor's Result is copied out after it
// closes, whatever button ended it.
void TfrmVXInsurance_DictEdit::Run(QWidget* parent, const windows::ClerkContext& context,
                                   const dicts::EditRequest& request,
                                   const dicts::DictEditor::InputCode& code,
                                   dicts::EditResult& result) {
    TfrmVXInsurance_DictEdit dialog(context, request, code, parent);
    ShowFormModal(dialog);
    result = dialog.Editor().Result();
}

} // namespace vx
