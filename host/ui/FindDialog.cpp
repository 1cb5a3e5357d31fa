/*
 * A modal find window that gathers the search text and its three switches into a FindRequest and
 * hands it to the callback given at construction. The callback does the searching and answers
 * whether anything matched. The default button runs FindNext under RunHostGuarded, so a throwing
 * callback is reported and the dialog stays open. A blank text never reaches the callback, and a
 * false answer brings up an information box that names the text.
 */
#include "ui/FindDialog.h"

#include "ui/HostGuiApplication.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>

namespace vx::host {

FindDialog::FindDialog(std::function<bool(const FindRequest&)> find, QWidget* parent)
    : QDialog(parent), m_find(std::move(find)) {
    setWindowTitle("查找");
    auto* form = new QFormLayout(this);
    m_text = new QLineEdit(this);
    m_text->setObjectName("findText");
    m_caseSensitive = new QCheckBox("区分大小写", this);
    m_currentColumn = new QCheckBox("只查当前列", this);
    m_forward = new QRadioButton("向下", this);
    auto* backward = new QRadioButton("向上", this);
    // Forward is the starting direction. Both radio buttons share this parent, so Qt keeps them
    // exclusive and Request only needs to read m_forward.
    m_forward->setChecked(true);
    auto* direction = new QHBoxLayout();
    direction->addWidget(m_forward);
    direction->addWidget(backward);
    auto* next = new QPushButton("查找下一个", this);
    // As the default button, Enter in the text box starts a search instead of closing the dialog.
    next->setDefault(true);
    auto* close = new QPushButton("关闭", this);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    buttons->addWidget(next);
    buttons->addWidget(close);
    form->addRow("查找内容:", m_text);
    form->addRow(m_caseSensitive);
    form->addRow(m_currentColumn);
    form->addRow("方向:", direction);
    form->addRow(buttons);
    // The search runs the module's find event: its failure is told, the dialog stays.
    connect(next, &QPushButton::clicked, this, [this] { RunHostGuarded([this] { FindNext(); }); });
    // Closing rejects, so exec returns with no result of its own; only the callback has acted.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

FindRequest FindDialog::Request() const {
    FindRequest request;
    // The widgets are read at the moment of the call, and the text reaches the callback as UTF-8.
    request.text = m_text->text().toStdString();
    request.caseSensitive = m_caseSensitive->isChecked();
    request.forward = m_forward->isChecked();
    request.currentColumnOnly = m_currentColumn->isChecked();
    return request;
}

void FindDialog::FindNext() {
    const FindRequest request = Request();
    // An empty text is ignored silently: no callback call, no message.
    if (request.text.empty())
        return;
    if (!m_find(request))
        QMessageBox::information(this, windowTitle(),
                                 "没有找到内容 \"" + QString::fromStdString(request.text) + "\"");
}

void RunFindDialog(const std::function<bool(const FindRequest&)>& find) {
    // Runs modally without a parent widget, holding its own copy of the callback for as long as
    // the dialog lives.
    FindDialog dialog(find);
    dialog.exec();
}

} // namespace vx::host
