/*
 * Shows picker rows in a table under a search box and lets the user choose one. On Enter, the
 * caller's search function runs again with the box's text, replaces m_rows and redraws the table
 * through ShowRows; OK or a double-click accepts. RunPickerDialog runs the dialog modally and
 * copies the final search text and rows back to the caller either way. It returns the chosen row
 * index only when the dialog was accepted.
 */
#include "ui/PickerDialog.h"

#include "ui/HostGuiApplication.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vx::host {

PickerDialog::PickerDialog(const std::string& caption, const std::string& text, PickerRows rows,
                           std::function<PickerRows(const std::string&)> search, QWidget* parent)
    : QDialog(parent), m_rows(std::move(rows)), m_runSearch(std::move(search)) {
    // An empty caption gets a fixed default title.
    setWindowTitle(caption.empty() ? QString("公共检索") : QString::fromStdString(caption));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel("检索内容:", this);
    m_search = new QLineEdit(QString::fromStdString(text), this);
    m_search->setObjectName("pickerSearch");
    m_table = new QTableWidget(this);
    m_table->setObjectName("pickerRows");
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText("确定");
    buttons->button(QDialogButtonBox::Cancel)->setText("取消");
    layout->addWidget(label);
    layout->addWidget(m_search);
    layout->addWidget(m_table);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_search, &QLineEdit::returnPressed, this,
            [this] { RunHostGuarded([this] { Search(); }); });
    // A double-click first makes the clicked row current, so Chosen reports that row.
    connect(m_table, &QTableWidget::cellDoubleClicked, this, [this] { accept(); });
    // Only the starting size; the dialog can still be resized.
    resize(640, 420);
    ShowRows();
}

void PickerDialog::Search() {
    // Without a search function, Enter does nothing and the initial rows stay.
    if (!m_runSearch)
        return;
    try {
        // When the search throws, m_rows keeps the old rows, the message is shown as a warning and
        // the table is not redrawn.
        m_rows = m_runSearch(SearchText());
    } catch (const std::exception& e) {
        QMessageBox::warning(this, windowTitle(), QString::fromStdString(e.what()));
        return;
    }
    ShowRows();
}

void PickerDialog::ShowRows() {
    // clear() drops the old items and headers; a row shorter than the column count leaves its
    // remaining cells empty.
    m_table->clear();
    m_table->setColumnCount(int(m_rows.columns.size()));
    m_table->setRowCount(int(m_rows.rows.size()));
    QStringList headers;
    for (const PickedValue& column : m_rows.columns)
        headers << QString::fromStdString(column.name);
    m_table->setHorizontalHeaderLabels(headers);
    for (std::size_t r = 0; r < m_rows.rows.size(); ++r)
        for (std::size_t c = 0; c < m_rows.rows[r].size(); ++c)
            m_table->setItem(
                int(r), int(c),
                new QTableWidgetItem(QString::fromStdString(m_rows.rows[r][c].AsText())));
    // Selecting row 0 makes it current, so pressing OK without touching the table picks the first
    // row.
    if (!m_rows.rows.empty())
        m_table->selectRow(0);
}

std::optional<std::size_t> PickerDialog::Chosen() const {
    const int row = m_table->currentRow();
    // Covers the case of no current row (-1) and of an empty result.
    if (row < 0 || row >= int(m_rows.rows.size()))
        return std::nullopt;
    return std::size_t(row);
}

std::string PickerDialog::SearchText() const {
    return m_search->text().toStdString();
}

std::optional<std::size_t>
RunPickerDialog(const std::string& caption, std::string& text, PickerRows& rows,
                const std::function<PickerRows(const std::string&)>& search) {
    PickerDialog dialog(caption, text, rows, search);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // Copied back even on Cancel, so the caller keeps what the person typed and the last search
    // result.
    text = dialog.SearchText();
    rows = dialog.Rows();
    return accepted ? dialog.Chosen() : std::nullopt;
}

} // namespace vx::host
