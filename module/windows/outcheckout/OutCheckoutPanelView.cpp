/*
 * Lays out one caption and one editor per panel row and keeps the editors and the panel's values
 * in step. Typing and list picks go into OutCheckoutPanel through Store. Refresh goes the other
 * way: it refills the three lists and rewrites every line edit, with signals blocked and
 * m_refreshing set so nothing it shows is stored again. A change of institution and the disease
 * button are only passed on through onInstitution and onDisease, which the owner sets.
 */
#include "windows/outcheckout/OutCheckoutPanelView.h"

#include "frame/ActionGuard.h"
#include "memtable/MemTable.h"
#include "windows/outcheckout/OutCheckoutPanel.h"
#include "windows/outcheckout/OutCheckoutSupport.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QToolButton>

namespace vx {

namespace {

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// Only these three rows get a combo box; every other row gets a line edit.
bool IsList(const std::string& field) {
    return field == "IAA01" || field == "IAB02" || field == "IAI03";
}

/// A number being typed that is not one yet ("-", "+", ".", "12."): stored once complete, or
/// refused when the clerk leaves the row.
bool IsUnfinishedNumber(const QString& text) {
    // The pattern also matches complete numbers such as "12.50". A number row is therefore stored
    // on editingFinished, and textEdited stores at once only text that can never become a number.
    static const QRegularExpression partial(QStringLiteral("^\\s*[+-]?\\d*\\.?\\d*\\s*$"));
    return partial.match(text).hasMatch();
}

} // namespace

OutCheckoutPanelView::OutCheckoutPanelView(OutCheckoutPanel& panel, vx::MemTable& institutions,
                                           QWidget* parent)
    : QWidget(parent), m_panel(panel), m_institutions(institutions) {
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setVerticalSpacing(2);
    int line = 0;
    for (const OutCheckoutPanelRow& row : OutCheckoutPanel::Rows()) {
        const std::string field = row.field;
        layout->addWidget(new QLabel(QString::fromUtf8(row.caption), this), line, 0);
        QWidget* editor = nullptr;
        if (IsList(field)) {
            auto* box = new QComboBox(this);
            // activated fires on the clerk's pick, not on setCurrentIndex; m_refreshing also drops
            // any pick during Refresh.
            vx::ConnectGuarded(box, &QComboBox::activated, this, [this, box, field] {
                if (m_refreshing)
                    return;
                // The institution is not stored here. The owner's handler receives the item's id,
                // which is 0 for an item without data.
                if (field == "IAA01") {
                    const int id = box->currentData().toInt();
                    if (onInstitution)
                        onInstitution(id);
                } else {
                    // Sub-centre and category store the item's data, the code, not its caption.
                    Store(field, box->currentData().toString());
                }
            });
            editor = box;
        } else {
            auto* edit = new QLineEdit(this);
            if (field == "IAR01")
                edit->setReadOnly(true);
            // Integer and Currency rows both count as numbers.
            const bool number = row.type != vx::FieldType::String;
            vx::ConnectGuarded(edit, &QLineEdit::textEdited, this, [this, edit, field, number] {
                if (number && IsUnfinishedNumber(edit->text()))
                    return;
                StoreTyped(field, edit->text());
            });
            if (number)
                vx::ConnectGuarded(edit, &QLineEdit::editingFinished, this, [this, edit, field] {
                    // editingFinished still fires on the read-only 医保登记ID row, so that row is
                    // skipped.
                    if (!edit->isReadOnly())
                        StoreTyped(field, edit->text());
                });
            editor = edit;
            if (field == "IAD04") {
                auto* button = new QToolButton(this);
                button->setObjectName("btnIAD04");
                button->setText("...");
                vx::ConnectGuarded(button, &QToolButton::clicked, this, [this, edit] {
                    if (onDisease)
                        onDisease(edit->text().toStdString());
                });
                // Enter in the disease edit clicks the button, so Enter opens the picker too.
                connect(edit, &QLineEdit::returnPressed, button, &QToolButton::click);
                layout->addWidget(button, line, 2);
            }
        }
        // Object names are the field names; Editor and FocusField look editors up in m_editors by
        // the same key.
        editor->setObjectName(Q(field));
        layout->addWidget(editor, line, 1);
        m_editors[field] = editor;
        ++line;
    }
    layout->setRowStretch(line, 1);
    layout->setColumnStretch(1, 1);
    // Wide enough for an institution's full name.
    setMinimumWidth(300);
}

// Gives nullptr for a field that has no editor.
QWidget* OutCheckoutPanelView::Editor(const std::string& field) const {
    const auto found = m_editors.find(field);
    return found == m_editors.end() ? nullptr : found->second;
}

void OutCheckoutPanelView::Store(const std::string& field, const QString& text) {
    m_panel.SetValue(field, vx::Variant(text.toStdString()));
}

// If the panel refuses the text, the row first shows the stored value again. The rethrow lets the
// action guard show the message.
void OutCheckoutPanelView::StoreTyped(const std::string& field, const QString& text) {
    try {
        Store(field, text);
    } catch (...) {
        // The row shows again what the panel holds; the guard tells the clerk why.
        ShowValue(field);
        throw;
    }
}

QString OutCheckoutPanelView::ValueText(const std::string& field) const {
    const int row = OutCheckoutPanel::RowOf(field);
    // Currency rows show two decimals through MoneyText. A RowOf below 0 means the field is not a
    // panel row and falls back to the panel's plain text.
    if (row >= 0 && OutCheckoutPanel::Rows()[std::size_t(row)].type == vx::FieldType::Currency)
        return Q(outcheckout::MoneyText(m_panel.Value(field)));
    return Q(m_panel.Text(field));
}

void OutCheckoutPanelView::ShowValue(const std::string& field) {
    auto* edit = qobject_cast<QLineEdit*>(Editor(field));
    if (!edit)
        return;
    // Signals are blocked so setText triggers no handler. Comparing first leaves an edit that
    // already shows the value, and its cursor, alone.
    const QSignalBlocker block(edit);
    const QString value = ValueText(field);
    if (edit->text() != value)
        edit->setText(value);
}

// Items take their caption from textField and their data from valueField. A closed table, or one
// without either field, leaves the list empty. A current value not in the list is added as its own
// item so a stored code still shows. For example, "7" against items 1..5 adds "7" and selects it.
// An empty value or "0" selects nothing, index -1.
void OutCheckoutPanelView::FillCombo(QComboBox& box, vx::MemTable& rows, const char* valueField,
                                     const char* textField, const QString& current) {
    box.clear();
    if (rows.Active() && rows.FindField(valueField) && rows.FindField(textField)) {
        for (int i = 0; i < rows.RecordCount(); ++i) {
            const vx::RowRef row = rows.RowAt(i);
            box.addItem(Q(row.Value(textField).AsText()), Q(row.Value(valueField).AsText()));
        }
    }
    int index = box.findData(current);
    if (index < 0 && !current.isEmpty() && current != "0") {
        box.addItem(current, current);
        index = box.count() - 1;
    }
    box.setCurrentIndex(index);
}

// m_refreshing covers the whole loop, on top of each combo's own signal blocker.
void OutCheckoutPanelView::Refresh() {
    m_refreshing = true;
    for (const auto& [field, editor] : m_editors) {
        const QString value = ValueText(field);
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            const QSignalBlocker block(box);
            // Institutions come from the shared table; sub-centres and categories come from the
            // panel's own lists.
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

void OutCheckoutPanelView::FocusField(const std::string& field) {
    if (QWidget* editor = Editor(field))
        editor->setFocus();
}

} // namespace vx
