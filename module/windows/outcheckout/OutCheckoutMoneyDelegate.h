#pragma once
// Shows the amounts of a grid of the outpatient settlement window with two decimals ("12.50",
// not "12.5"); every other cell as the grid shows it.
#include <QStyledItemDelegate>

#include <set>
#include <string>

namespace vx {

class MemTable;

class OutCheckoutMoneyDelegate final : public QStyledItemDelegate {
public:
    /// `fields`: the money columns of `table`, by name (case-blind).
    OutCheckoutMoneyDelegate(const vx::MemTable& table, std::set<std::string> fields,
                             QObject* parent);

    /// The text the cell shows.
    QString Text(const QModelIndex& index) const;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    bool IsMoney(int column) const;

    const vx::MemTable& m_table;
    std::set<std::string> m_fields;
};

} // namespace vx
