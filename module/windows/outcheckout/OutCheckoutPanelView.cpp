#include "windows/outcheckout/OutCheckoutPanelView.h"

#include "memtable/MemTable.h"
#include "windows/outcheckout/OutCheckoutPanel.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolButton>

namespace {

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

bool IsList(const std::string& field) {
    return field == "IAA01" || field == "IAB02" || field == "IAI03";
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
            connect(box, &QComboBox::activated, this, [this, box, field](int) {
                if (m_refreshing) return;
                if (field == "IAA01") {
                    const int id = box->currentData().toInt();
                    if (onInstitution) onInstitution(id);
                } else {
                    Store(field, box->currentData().toString());
                }
            });
            editor = box;
        } else {
            auto* edit = new QLineEdit(this);
            if (field == "IAR01") edit->setReadOnly(true);
            connect(edit, &QLineEdit::textEdited, this,
                    [this, field](const QString& text) { Store(field, text); });
            editor = edit;
            if (field == "IAD04") {
                auto* button = new QToolButton(this);
                button->setObjectName("btnIAD04");
                button->setText("...");
                connect(button, &QToolButton::clicked, this, [this, edit] {
                    if (onDisease) onDisease(edit->text().toStdString());
                });
                connect(edit, &QLineEdit::returnPressed, button, &QToolButton::click);
                layout->addWidget(button, line, 2);
            }
        }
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

QWidget* OutCheckoutPanelView::Editor(const std::string& field) const {
    const auto found = m_editors.find(field);
    return found == m_editors.end() ? nullptr : found->second;
}

void OutCheckoutPanelView::Store(const std::string& field, const QString& text) {
    m_panel.SetValue(field, vx::Variant(text.toStdString()));
}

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

void OutCheckoutPanelView::Refresh() {
    m_refreshing = true;
    for (const auto& [field, editor] : m_editors) {
        const QString value = Q(m_panel.Text(field));
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            const QSignalBlocker block(box);
            if (field == "IAA01")
                FillCombo(*box, m_institutions, "IAA01", "IAA03", value);
            else if (field == "IAB02")
                FillCombo(*box, m_panel.SubCentres(), "IAB02", "IAB03", value);
            else
                FillCombo(*box, m_panel.Categories(), "IAI03", "IAI04", value);
        } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
            if (edit->text() != value) edit->setText(value);
        }
    }
    m_refreshing = false;
}

void OutCheckoutPanelView::FocusField(const std::string& field) {
    if (QWidget* editor = Editor(field)) editor->setFocus();
}
