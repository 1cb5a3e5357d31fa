#pragma once
// Shows the amounts of chosen columns of a grid over a memory table with two decimals at least
// ("12.50", not "12.5") and up to the four money keeps ("0.0001"); every other cell as the grid
// shows it. Set it as the item delegate of the grid's table view.
#include <QStyledItemDelegate>

#include <set>
#include <string>

namespace vx {
class MemTable;
}

namespace vx::widgets {

class MoneyColumnDelegate final : public QStyledItemDelegate {
public:
    /// `fields`: the money columns of `table` (not owned, outlives the delegate), by name,
    /// case-blind. The grid's columns are the table's fields in order.
    MoneyColumnDelegate(const MemTable& table, std::set<std::string> fields, QObject* parent);

    /// The text the cell shows: a value that is no amount shows as it is, for painting never
    /// fails.
    QString Text(const QModelIndex& index) const;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    bool IsMoney(int column) const;

    const MemTable& m_table;
    std::set<std::string> m_fields;
};

} // namespace vx::widgets
