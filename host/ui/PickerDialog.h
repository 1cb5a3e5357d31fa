#pragma once
// The picker's window: a search box over the statement's rows; Enter searches again,
// double-click or OK picks the current row.
#include "services/DataPickerService.h"

#include <QDialog>

class QLineEdit;
class QTableWidget;

namespace vx::host {

class PickerDialog final : public QDialog {
    Q_OBJECT
public:
    PickerDialog(const std::string& caption, const std::string& text, PickerRows rows,
                 std::function<PickerRows(const std::string&)> search, QWidget* parent = nullptr);

    /// The chosen row, or nullopt.
    std::optional<std::size_t> Chosen() const;
    std::string SearchText() const;
    const PickerRows& Rows() const { return m_rows; }
    QLineEdit* SearchBox() const { return m_search; }
    QTableWidget* Table() const { return m_table; }

    /// Runs the statement again for the search box's text.
    void Search();

private:
    void ShowRows();

    PickerRows m_rows;
    std::function<PickerRows(const std::string&)> m_runSearch;
    QLineEdit* m_search = nullptr;
    QTableWidget* m_table = nullptr;
};

/// Shows the dialog modally; the search text follows what the person typed.
std::optional<std::size_t>
RunPickerDialog(const std::string& caption, std::string& text, PickerRows& rows,
                const std::function<PickerRows(const std::string&)>& search);

} // namespace vx::host
