/*
 * Builds the Qt widgets for an InsurancePanel and keeps them and the panel in step. The
 * constructor lays out one grid line per row, with bold category lines when the first row has a
 * category, and MakeEditor records each editor by field in m_editors. Clerk input flows from
 * editor signals through Store and StoreTyped into InsurancePanel::SetValue. Refresh flows the
 * other way, refilling lists and line edits from the panel with signals blocked and m_refreshing
 * raised. Institution picks are not stored but handed to onInstitution, and the disease button
 * hands its text to onDisease.
 */
#include "windows/common/InsurancePanelView.h"

#include "frame/ActionGuard.h"
#include "memtable/MemTable.h"
#include "windows/common/InsurancePanel.h"
#include "windows/common/QtText.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QToolButton>

#include <cstring>

namespace vx::windows {
namespace {

// These three fields get a combo box, and Refresh fills each one from its own table.
bool IsList(const std::string& field) {
    return field == "IAA01" || field == "IAB02" || field == "IAI03";
}

/// A number being typed that is not one yet ("-", "+", ".", "12."): stored once complete, or
/// refused when the clerk leaves the row.
bool IsUnfinishedNumber(const QString& text) {
    // The pattern also matches complete numbers such as "12", "-3.5" and empty text. For number
    // rows the textEdited handler therefore stores nothing that looks numeric: such text reaches
    // the panel on editingFinished, while text with other characters is sent at once and refused.
    static const QRegularExpression partial(QStringLiteral("^\\s*[+-]?\\d*\\.?\\d*\\s*$"));
    return partial.match(text).hasMatch();
}

QLabel* CategoryLine(const char* category, QWidget* parent) {
    auto* label = new QLabel(QString::fromUtf8(category), parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    label->setStyleSheet("background: palette(midlight); padding: 2px;");
    return label;
}

} // namespace

InsurancePanelView::InsurancePanelView(InsurancePanel& panel, MemTable& institutions,
                                       QWidget* parent)
    : QWidget(parent), m_panel(panel), m_institutions(institutions) {
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setVerticalSpacing(2);
    int line = 0;
    const char* category = nullptr;
    // Category lines appear only when the first row has a category; a new one starts whenever the
    // category text differs from the previous row's, so rows of one category must be adjacent to
    // share a line.
    const bool categorised = !panel.Rows().empty() && panel.Rows().front().category;
    for (const PanelRow& row : panel.Rows()) {
        if (categorised && (!category || std::strcmp(category, row.category) != 0)) {
            category = row.category;
            layout->addWidget(CategoryLine(category, this), line++, 0, 1, 3);
        }
        layout->addWidget(new QLabel(QString::fromUtf8(row.caption), this), line, 0);
        const bool number = row.type == FieldType::Integer || row.type == FieldType::Currency;
        // MakeEditor may put a button in column 2 of this same line, which is why it takes the
        // line number.
        QWidget* editor = MakeEditor(row.field, number, row.readOnly, line);
        layout->addWidget(editor, line, 1);
        ++line;
    }
    // The stretch row below the last line keeps the rows packed at the top.
    layout->setRowStretch(line, 1);
    layout->setColumnStretch(1, 1);
    // Wide enough for an institution's full name.
    setMinimumWidth(300);
}

QWidget* InsurancePanelView::MakeEditor(const std::string& field, bool number, bool readOnly,
                                        int line) {
    QWidget* editor = nullptr;
    // A read-only list field falls through to a read-only line edit, so it shows its text instead
    // of a list.
    if (IsList(field) && !readOnly) {
        auto* box = new QComboBox(this);
        // activated fires only on the clerk's pick, and m_refreshing also drops picks during
        // Refresh; the institution is not stored here but passed on, and the handler decides what
        // follows.
        ConnectGuarded(box, &QComboBox::activated, this, [this, box, field] {
            if (m_refreshing)
                return;
            if (field == "IAA01") {
                if (onInstitution)
                    onInstitution(box->currentData().toInt());
            } else {
                // The item data is the row's code as text, and SetValue converts it to the row's
                // type.
                Store(field, box->currentData().toString());
            }
        });
        editor = box;
    } else {
        auto* edit = new QLineEdit(this);
        edit->setReadOnly(readOnly);
        if (!readOnly) {
            ConnectGuarded(edit, &QLineEdit::textEdited, this, [this, edit, field, number] {
                if (number && IsUnfinishedNumber(edit->text()))
                    return;
                StoreTyped(field, edit->text());
            });
            // Number rows also store on editingFinished, where text skipped while typing is
            // finally stored or refused.
            if (number)
                ConnectGuarded(edit, &QLineEdit::editingFinished, this,
                               [this, edit, field] { StoreTyped(field, edit->text()); });
        }
        if (field == "IAD04") {
            auto* button = new QToolButton(this);
            button->setObjectName("btnIAD04");
            button->setText("...");
            ConnectGuarded(button, &QToolButton::clicked, this, [this, edit] {
                if (onDisease)
                    onDisease(edit->text().toStdString());
            });
            // Pressing Return in the disease row acts as a press of its button.
            connect(edit, &QLineEdit::returnPressed, button, &QToolButton::click);
            // layout() is the QGridLayout the constructor made before calling MakeEditor.
            static_cast<QGridLayout*>(layout())->addWidget(button, line, 2);
        }
        editor = edit;
    }
    // Editors are named after their field so the window can find them by object name; m_editors
    // gives the same lookup to Editor and Refresh.
    editor->setObjectName(Q(field));
    m_editors[field] = editor;
    return editor;
}

QWidget* InsurancePanelView::Editor(const std::string& field) const {
    const auto found = m_editors.find(field);
    return found == m_editors.end() ? nullptr : found->second;
}

void InsurancePanelView::Store(const std::string& field, const QString& text) {
    m_panel.SetValue(field, Variant(text.toStdString()));
}

void InsurancePanelView::StoreTyped(const std::string& field, const QString& text) {
    try {
        Store(field, text);
    } catch (...) {
        // The row shows again what the panel holds; the guard tells the clerk why.
        ShowValue(field);
        // Rethrown so the guard around the handler still reports the refusal.
        throw;
    }
}

void InsurancePanelView::ShowValue(const std::string& field) {
    auto* edit = qobject_cast<QLineEdit*>(Editor(field));
    if (!edit)
        return;
    // Signals are blocked while the text is set, and the text is replaced only when it differs, so
    // an editor that already shows the value is not reset.
    const QSignalBlocker block(edit);
    const QString value = Q(m_panel.DisplayText(field));
    if (edit->text() != value)
        edit->setText(value);
}

void InsurancePanelView::FillCombo(QComboBox& box, MemTable& rows, const char* valueField,
                                   const char* textField, const QString& current) {
    box.clear();
    if (rows.Active() && rows.FindField(valueField) && rows.FindField(textField)) {
        for (int i = 0; i < rows.RecordCount(); ++i) {
            const RowRef row = rows.RowAt(i);
            box.addItem(Q(row.Value(textField).AsText()), Q(row.Value(valueField).AsText()));
        }
    }
    // A current value missing from the list, such as a code whose row was not loaded, is added as
    // its own item showing the code, so it stays visible and selected; empty text and "0" mean
    // none and leave index -1.
    int index = box.findData(current);
    if (index < 0 && !current.isEmpty() && current != "0") {
        box.addItem(current, current);
        index = box.count() - 1;
    }
    box.setCurrentIndex(index);
}

void InsurancePanelView::Refresh() {
    // Raised while refilling so that the combo handler ignores any activation.
    m_refreshing = true;
    for (const auto& [field, editor] : m_editors) {
        // Lists are matched to tables by field: IAA01 uses the window's institution rows, IAB02
        // the panel's sub-centres, and any other list the categories.
        const QString value = Q(m_panel.Text(field));
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            const QSignalBlocker block(box);
            if (field == "IAA01")
                FillCombo(*box, m_institutions, "IAA01", "IAA03", value);
            else if (field == "IAB02")
                FillCombo(*box, m_panel.SubCentres(), "IAB02", "IAB03", value);
            else
                FillCombo(*box, m_panel.Categories(), "IAI03", "IAI04", value);
        } else {
            ShowValue(field);
        }
    }
    m_refreshing = false;
}

void InsurancePanelView::FocusField(const std::string& field) {
    if (QWidget* editor = Editor(field))
        editor->setFocus();
}

} // namespace vx::windows
