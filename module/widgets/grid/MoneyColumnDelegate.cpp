/*
 * Rewrites the text of the chosen money columns: initStyleOption lets the base class fill the
 * option, then, when IsMoney finds the column among the table's current fields, replaces the text
 * with Text, which parses the model's display text as a currency and renders it with AmountText.
 */
#include "grid/MoneyColumnDelegate.h"

#include "memtable/MemTable.h"
#include "text/Utf8.h"

namespace vx::widgets {

namespace {

/// "12.5" as "12.50": two decimals at least, the other two only when they are not zeros.
std::string AmountText(Currency amount) {
    const std::int64_t scaled = amount.Scaled();
    // Negating through the unsigned type keeps the most negative scaled value from overflowing.
    const auto magnitude = scaled < 0 ? -static_cast<std::uint64_t>(scaled) : std::uint64_t(scaled);
    std::string fraction = std::to_string(magnitude % Currency::Scale);
    // The remainder is padded to four digits, then trailing zeros are dropped down to two:
    // remainder 5000 gives "5000", then "50", so 12.5 shows as "12.50"; remainder 5 gives "0005"
    // and stays.
    fraction.insert(0, 4 - fraction.size(), '0');
    while (fraction.size() > 2 && fraction.back() == '0')
        fraction.pop_back();
    return (scaled < 0 ? "-" : "") + std::to_string(magnitude / Currency::Scale) + "." + fraction;
}

} // namespace

MoneyColumnDelegate::MoneyColumnDelegate(const MemTable& table, std::set<std::string> fields,
                                         QObject* parent)
    : QStyledItemDelegate(parent), m_table(table), m_fields(std::move(fields)) {}

bool MoneyColumnDelegate::IsMoney(int column) const {
    // Whatever the table holds now: a reload may have changed its fields.
    if (column < 0 || column >= m_table.FieldCount())
        return false;
    const std::string& name = m_table.Fields(column).Name();
    for (const std::string& field : m_fields)
        if (SameTextIgnoringCase(field, name))
            return true;
    return false;
}

QString MoneyColumnDelegate::Text(const QModelIndex& index) const {
    const QString shown = index.data(Qt::DisplayRole).toString();
    if (shown.isEmpty() || !IsMoney(index.column()))
        return shown;
    // A text of only spaces shows as empty instead of being parsed.
    if (shown.trimmed().isEmpty())
        return {};
    try {
        return QString::fromStdString(AmountText(Variant(shown.toStdString()).AsCurrency()));
    } catch (const std::exception&) {
        return shown;
    }
}

void MoneyColumnDelegate::initStyleOption(QStyleOptionViewItem* option,
                                          const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    if (IsMoney(index.column()))
        option->text = Text(index);
}

} // namespace vx::widgets
