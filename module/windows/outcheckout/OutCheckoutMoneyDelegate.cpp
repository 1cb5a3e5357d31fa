#include "windows/outcheckout/OutCheckoutMoneyDelegate.h"

#include "memtable/MemTable.h"
#include "text/Utf8.h"
#include "windows/outcheckout/OutCheckoutSupport.h"

namespace vx {

OutCheckoutMoneyDelegate::OutCheckoutMoneyDelegate(const vx::MemTable& table,
                                                   std::set<std::string> fields, QObject* parent)
    : QStyledItemDelegate(parent), m_table(table), m_fields(std::move(fields)) {}

bool OutCheckoutMoneyDelegate::IsMoney(int column) const {
    // The grid's columns are the table's fields in order, whatever the table holds now.
    if (column < 0 || column >= m_table.FieldCount())
        return false;
    const std::string& name = m_table.Fields(column).Name();
    for (const std::string& field : m_fields)
        if (vx::SameTextIgnoringCase(field, name))
            return true;
    return false;
}

QString OutCheckoutMoneyDelegate::Text(const QModelIndex& index) const {
    const QString shown = index.data(Qt::DisplayRole).toString();
    if (shown.isEmpty() || !IsMoney(index.column()))
        return shown;
    try {
        return QString::fromStdString(outcheckout::MoneyText(vx::Variant(shown.toStdString())));
    } catch (const std::exception&) {
        // Painting never fails: a value that is no amount shows as it is.
        return shown;
    }
}

void OutCheckoutMoneyDelegate::initStyleOption(QStyleOptionViewItem* option,
                                               const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    if (IsMoney(index.column()))
        option->text = Text(index);
}

} // namespace vx
