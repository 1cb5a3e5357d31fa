/*
 * Shows a GridView's source model as a flat table whose rows are either the source rows unchanged
 * or, once the view sorts or groups, a built order held in m_rows (a source row, or a negative
 * marker for a group header row) with m_inverse for the way back. The constructor follows the
 * view's signals. ConnectSource follows the source's own notifications: it forwards them row for
 * row while unmapped and calls Rebuild while mapped. IndexColumns pairs source columns with grid
 * columns and switches to placeholder columns when the source has none. data, flags, headerData
 * and setData all go through SourceRow to tell group rows from data rows.
 */
#include "grid/GridProxyModel.h"

#include <QBrush>
#include <QColor>
#include <QFont>

#include <algorithm>
#include <numeric>

namespace vx::widgets {

GridProxyModel::GridProxyModel(GridView& view, QObject* parent)
    : QAbstractTableModel(parent), m_view(view) {
    ConnectSource();
    connect(&m_view, &GridView::dataSetChanged, this, [this] { ConnectSource(); });
    connect(&m_view, &GridView::layoutChanged, this, [this] {
        // A reset is needed whenever placeholder mode is on now (checked before IndexColumns) or
        // is about to be taken, because the column count may change either way; otherwise only
        // captions can differ.
        if (ShowsPlaceholders() || (SourceColumnCount() == 0 && m_view.ColumnCount() > 0)) {
            // The number of columns shown follows the view's columns: a reset, not a rename.
            beginResetModel();
            IndexColumns();
            endResetModel();
            return;
        }
        IndexColumns();
        // std::max keeps the last section at 0 when there are no columns, so the range is never
        // negative.
        emit headerDataChanged(Qt::Horizontal, 0, std::max(0, columnCount() - 1));
    });
    connect(&m_view, &GridView::groupingChanged, this, &GridProxyModel::Rebuild);
    connect(&m_view, &GridView::sortChanged, this, &GridProxyModel::Rebuild);
}

void GridProxyModel::ConnectSource() {
    // The whole switch of source happens inside one reset, so attached views never see rows of the
    // old source counted against the new one.
    beginResetModel();
    for (const auto& c : m_connections)
        disconnect(c);
    m_connections.clear();
    m_source = m_view.SourceModel();
    if (m_source) {
        auto& s = m_source;
        // Straight rows follow the source's own notifications; sorted or grouped rows rebuild.
        m_connections.push_back(connect(s, &QAbstractItemModel::rowsAboutToBeInserted, this,
                                        [this](const QModelIndex&, int first, int last) {
                                            // Begin/end pairing relies on m_mapped being the same
                                            // at the about-to signal and the done signal; when
                                            // mapped, Rebuild does its own reset instead.
                                            if (!m_mapped)
                                                beginInsertRows({}, first, last);
                                        }));
        m_connections.push_back(connect(s, &QAbstractItemModel::rowsInserted, this, [this] {
            if (m_mapped)
                Rebuild();
            else
                endInsertRows();
        }));
        m_connections.push_back(connect(s, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                                        [this](const QModelIndex&, int first, int last) {
                                            if (!m_mapped)
                                                beginRemoveRows({}, first, last);
                                        }));
        m_connections.push_back(connect(s, &QAbstractItemModel::rowsRemoved, this, [this] {
            if (m_mapped)
                Rebuild();
            else
                endRemoveRows();
        }));
        m_connections.push_back(connect(s, &QAbstractItemModel::modelAboutToBeReset, this,
                                        [this] { beginResetModel(); }));
        // After a source reset, rows pass straight through until Rebuild maps them again, which
        // happens only when the view still groups or sorts.
        m_connections.push_back(connect(s, &QAbstractItemModel::modelReset, this, [this] {
            m_mapped = false;
            m_rows.clear();
            IndexColumns();
            endResetModel();
            if (!m_view.GroupColumns().empty() || m_view.SortColumn() >= 0)
                Rebuild();
        }));
        // A source layout change can reorder rows, so the built order is stale and is rebuilt from
        // scratch.
        m_connections.push_back(
            connect(s, &QAbstractItemModel::layoutChanged, this, [this] { Rebuild(); }));
        m_connections.push_back(connect(
            s, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& from, const QModelIndex& to) {
                // Unmapped, source and shown positions are equal, so the range is forwarded as it
                // is.
                if (!m_mapped) {
                    emit dataChanged(index(from.row(), from.column()),
                                     index(to.row(), to.column()));
                } else if (rowCount() > 0) {
                    // Mapped, a one-row change is sent to its shown row, for example source row 3
                    // with m_inverse[3] == 5 becomes row 5; a span of rows is not contiguous once
                    // sorted, so the whole table is announced.
                    const int row = RowOfSource(from.row());
                    if (from.row() == to.row() && row >= 0)
                        emit dataChanged(index(row, from.column()), index(row, to.column()));
                    else
                        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
                }
            }));
        // Column changes go through Rebuild because it also calls IndexColumns.
        m_connections.push_back(
            connect(s, &QAbstractItemModel::columnsInserted, this, [this] { Rebuild(); }));
        m_connections.push_back(
            connect(s, &QAbstractItemModel::columnsRemoved, this, [this] { Rebuild(); }));
    }
    // The state is cleared before endResetModel so the first queries after the reset see the new
    // source unmapped.
    m_mapped = false;
    m_rows.clear();
    m_inverse.clear();
    m_groups.clear();
    IndexColumns();
    endResetModel();
    if (!m_view.GroupColumns().empty() || m_view.SortColumn() >= 0)
        Rebuild();
}

int GridProxyModel::SourceColumnCount() const {
    return m_source ? m_source->columnCount() : 0;
}

// m_columnOf is indexed by source column and holds the grid column shown there, or null. When two
// grid columns name the same source column, the later one wins. m_firstVisibleSource is where
// group header text goes: the first visible, ungrouped grid column in view order. For example,
// with grid column 0 on source 3 (grouped) and grid column 1 on source 1, it is 1. It falls back
// to 0.
void GridProxyModel::IndexColumns() {
    // A table that has no fields yet (never loaded) still shows the grid's columns, empty.
    m_placeholders = SourceColumnCount() == 0 && m_view.ColumnCount() > 0;
    if (m_placeholders) {
        m_columnOf.clear();
        // In placeholder mode the entries follow the view's column order instead, one for each
        // grid column.
        for (int i = 0; i < m_view.ColumnCount(); ++i)
            m_columnOf.push_back(&m_view.Column(i));
        m_firstVisibleSource = 0;
        return;
    }
    m_columnOf.assign(std::size_t(std::max(0, SourceColumnCount())), nullptr);
    m_firstVisibleSource = -1;
    for (int i = 0; i < m_view.ColumnCount(); ++i) {
        const GridColumn& column = m_view.Column(i);
        // Grid columns whose field is gone (-1) or lies beyond the source's columns are left out.
        if (column.sourceColumn >= 0 && column.sourceColumn < int(m_columnOf.size())) {
            m_columnOf[std::size_t(column.sourceColumn)] = &column;
            if (m_firstVisibleSource < 0 && column.visible && column.groupIndex < 0)
                m_firstVisibleSource = column.sourceColumn;
        }
    }
    if (m_firstVisibleSource < 0)
        m_firstVisibleSource = 0;
}

const GridColumn* GridProxyModel::ColumnAt(int section) const {
    return section >= 0 && section < int(m_columnOf.size()) ? m_columnOf[std::size_t(section)]
                                                            : nullptr;
}

// Returns the sign of a three-way comparison of rows a and b in a source column. Data-bound tables
// compare their own values. Otherwise EditRole values are compared, and unordered pairs, such as
// different types, fall back to comparing their strings.
int GridProxyModel::Compare(int a, int b, int column) const {
    MemTable* table = m_view.DataSet();
    if (m_view.DataBound() && table)
        return table->ValueAt(a, column).Compare(table->ValueAt(b, column));
    const QVariant x = m_source->index(a, column).data(Qt::EditRole);
    const QVariant y = m_source->index(b, column).data(Qt::EditRole);
    const auto order = QVariant::compare(x, y);
    if (order == QPartialOrdering::Less)
        return -1;
    if (order == QPartialOrdering::Greater)
        return 1;
    if (order == QPartialOrdering::Equivalent)
        return 0;
    return QString::compare(x.toString(), y.toString());
}

// Sorts by every group column in groupIndex order, then by the sort column. Each change of a group
// value opens header rows, and counts are summed on the way. Everything happens within one reset.
void GridProxyModel::Rebuild() {
    beginResetModel();
    IndexColumns();
    m_rows.clear();
    m_inverse.clear();
    m_groups.clear();
    const int count = m_source ? m_source->rowCount() : 0;
    std::vector<int> groupColumns;
    for (const GridColumn* column : m_view.GroupColumns())
        if (column->sourceColumn >= 0)
            groupColumns.push_back(column->sourceColumn);
    const int sortIndex = m_view.SortColumn();
    const int sortColumn = sortIndex >= 0 && sortIndex < m_view.ColumnCount()
                               ? m_view.Column(sortIndex).sourceColumn
                               : -1;
    // Mapping is used only when there is something to order; without it SourceRow and RowOfSource
    // are the identity.
    m_mapped = m_source && (!groupColumns.empty() || sortColumn >= 0);
    if (m_mapped) {
        std::vector<int> order(static_cast<std::size_t>(count));
        std::iota(order.begin(), order.end(), 0);
        const bool descending = m_view.SortOrder() == Qt::DescendingOrder;
        // Descending order applies only to the sort column, so groups stay ascending; stable_sort
        // keeps source order among equal rows.
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            for (int c : groupColumns)
                if (const int r = Compare(a, b, c))
                    return r < 0;
            if (sortColumn >= 0)
                if (const int r = Compare(a, b, sortColumn))
                    return descending ? r > 0 : r < 0;
            return false;
        });
        m_rows.reserve(order.size() + 16);
        std::vector<int> openGroups(groupColumns.size(), -1);
        int previous = -1;
        for (int row : order) {
            // level counts how many leading group values match the previous row. Headers are
            // opened from that level down. Example with Region then City on sorted rows
            // (N,A),(N,A),(N,B),(S,A): the first row opens N and A, the second opens none, the
            // third opens B, and the fourth opens S and A.
            std::size_t level = 0;
            if (previous >= 0)
                while (level < groupColumns.size() &&
                       Compare(row, previous, groupColumns[level]) == 0)
                    ++level;
            for (std::size_t l = previous < 0 ? 0 : level; l < groupColumns.size(); ++l) {
                const int c = groupColumns[l];
                const GridColumn* column = ColumnAt(c);
                Group group;
                group.level = int(l);
                group.text = (column ? column->caption : QString()) + QStringLiteral(": ") +
                             m_source->index(row, c).data(Qt::DisplayRole).toString();
                m_groups.push_back(group);
                openGroups[l] = int(m_groups.size()) - 1;
                // Group index g is stored as -(g+1), so group 0 becomes -1 and never collides with
                // source row 0; data() decodes it back.
                m_rows.push_back(-int(m_groups.size()));
            }
            // Every data row counts toward each open group at every level, so an outer group's
            // count includes the rows of its nested groups.
            for (int g : openGroups)
                if (g >= 0)
                    ++m_groups[std::size_t(g)].count;
            m_rows.push_back(row);
            previous = row;
        }
        // m_inverse maps each source row to its shown position; entries for rows never placed stay
        // -1.
        m_inverse.assign(std::size_t(count), -1);
        for (std::size_t i = 0; i < m_rows.size(); ++i)
            if (m_rows[i] >= 0)
                m_inverse[std::size_t(m_rows[i])] = int(i);
    }
    endResetModel();
}

int GridProxyModel::SourceRow(int row) const {
    if (!m_mapped)
        return row;
    // std::max folds every group marker to -1, which makes IsGroupRow a sign test.
    return row >= 0 && row < int(m_rows.size()) ? std::max(-1, m_rows[std::size_t(row)]) : -1;
}

int GridProxyModel::RowOfSource(int sourceRow) const {
    if (!m_mapped)
        return sourceRow;
    return sourceRow >= 0 && sourceRow < int(m_inverse.size()) ? m_inverse[std::size_t(sourceRow)]
                                                               : -1;
}

int GridProxyModel::rowCount(const QModelIndex& parent) const {
    // Placeholder columns come with no rows at all.
    if (parent.isValid() || !m_source || m_placeholders)
        return 0;
    return m_mapped ? int(m_rows.size()) : m_source->rowCount();
}

int GridProxyModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid())
        return 0;
    return m_placeholders ? int(m_columnOf.size()) : SourceColumnCount();
}

QVariant GridProxyModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !m_source || m_placeholders)
        return {};
    const int source = SourceRow(index.row());
    if (source >= 0) {
        // The row look is asked first, by source row, and overrides the source's colours only when
        // it answers with a valid value.
        if (m_rowLook && (role == Qt::BackgroundRole || role == Qt::ForegroundRole)) {
            QVariant look = m_rowLook(source, role);
            if (look.isValid())
                return look;
        }
        QVariant value = m_source->index(source, index.column()).data(role);
        // The cell text hook sees only DisplayRole; edit values stay the source's.
        if (m_cellText && role == Qt::DisplayRole)
            return m_cellText(source, index.column(), value.toString());
        return value;
    }
    const Group& group = m_groups[std::size_t(-m_rows[std::size_t(index.row())] - 1)];
    switch (role) {
    case Qt::DisplayRole:
        // Group text appears only in the first visible data column, indented two spaces per level,
        // with its row count: level 1 "City: B" holding one row shows "  City: B (1)".
        if (index.column() == m_firstVisibleSource)
            return QString(group.level * 2, u' ') + group.text +
                   QStringLiteral(" (%1)").arg(group.count);
        return {};
    case Qt::BackgroundRole:
        return QBrush(QColor(0xEE, 0xEE, 0xEE));
    case Qt::FontRole: {
        QFont font;
        font.setBold(true);
        return font;
    }
    default:
        return {};
    }
}

bool GridProxyModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    const int source = index.isValid() ? SourceRow(index.row()) : -1;
    // The proxy's own flags are checked first, so group rows and columns whose editing is switched
    // off refuse the edit before the source is asked.
    if (source < 0 || !(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
        return false;
    return m_source->setData(m_source->index(source, index.column()), value, role);
}

QVariant GridProxyModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Vertical) {
        // Without row numbers, the display role answers an empty string rather than nothing, and
        // other roles answer nothing.
        if (role != Qt::DisplayRole || !m_view.Options().rowNumbers)
            return role == Qt::DisplayRole ? QVariant(QString()) : QVariant();
        const int source = SourceRow(section);
        // The numbers show the source position plus one, not the shown position, so they move with
        // their rows when the view sorts; group rows stay blank.
        return source < 0 ? QVariant(QString()) : QVariant(source + 1);
    }
    if (role == Qt::DisplayRole) {
        if (const GridColumn* column = ColumnAt(section))
            return column->caption;
    }
    // For every other role, and for captions of sections with no grid column, the source's header
    // is used; placeholder mode has no source header to ask.
    return m_source && !m_placeholders ? m_source->headerData(section, orientation, role)
                                       : QVariant();
}

Qt::ItemFlags GridProxyModel::flags(const QModelIndex& index) const {
    if (!index.isValid() || !m_source || m_placeholders)
        return Qt::NoItemFlags;
    const int source = SourceRow(index.row());
    // Group rows are enabled but not selectable or editable.
    if (source < 0)
        return Qt::ItemIsEnabled;
    Qt::ItemFlags result = m_source->index(source, index.column()).flags();
    const GridColumn* column = ColumnAt(index.column());
    // Either the view's editing switch or the column's own switch turning editing off strips both
    // edit and check flags.
    if (!m_view.Options().editing || (column && !column->editing))
        result &= ~(Qt::ItemIsEditable | Qt::ItemIsUserCheckable);
    return result;
}

void GridProxyModel::sort(int column, Qt::SortOrder order) {
    const GridColumn* shown = ColumnAt(column);
    // The header section is turned into a view column index; SetSort then emits sortChanged, which
    // reaches Rebuild. A section with no grid column clears the sort.
    m_view.SetSort(shown ? m_view.IndexOf(*shown) : -1, order);
}

} // namespace vx::widgets
