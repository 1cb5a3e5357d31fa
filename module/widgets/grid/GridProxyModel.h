#pragma once
// The rows a grid shows: the source rows, sorted by the view's sort column and grouped by its
// group columns (a header row before every group). Columns are the source's, unchanged; a
// table without fields yet shows the grid's own columns, empty.
// Without sorting and grouping the rows pass straight through (no index is built), so large
// tables cost nothing here.
#include "grid/GridView.h"

#include <QAbstractTableModel>

#include <functional>
#include <vector>

namespace vx::widgets {

class GridProxyModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit GridProxyModel(GridView& view, QObject* parent = nullptr);

    /// Rebuilds the row order from the view's sort and group settings.
    void Rebuild();
    /// The source row of a shown row; -1 for group header rows.
    int SourceRow(int row) const;
    bool IsGroupRow(int row) const { return SourceRow(row) < 0; }
    /// The shown row of a source row; -1 when not shown.
    int RowOfSource(int sourceRow) const;
    int GroupCount() const { return int(m_groups.size()); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    /// The grid column shown in a source column; null when none.
    const GridColumn* ColumnAt(int section) const;

    /// The text a cell shows, from the source row, the source column and the source's text
    /// (a code shown by its name from a list).
    using CellText = std::function<QString(int sourceRow, int column, const QString& text)>;
    void SetCellText(CellText cellText) { m_cellText = std::move(cellText); }
    /// A row's background (Qt::BackgroundRole) and font colour (Qt::ForegroundRole); an invalid
    /// answer leaves the source's.
    using RowLook = std::function<QVariant(int sourceRow, int role)>;
    void SetRowLook(RowLook look) { m_rowLook = std::move(look); }

private:
    struct Group {
        int level = 0;
        QString text;
        int count = 0;
    };
    bool Mapped() const { return m_mapped; }
    bool ShowsPlaceholders() const { return m_placeholders; }
    int SourceColumnCount() const;
    void ConnectSource();
    void IndexColumns();
    int Compare(int a, int b, int column) const;

    GridView& m_view;
    QAbstractItemModel* m_source = nullptr;
    std::vector<QMetaObject::Connection> m_connections;
    bool m_mapped = false;
    std::vector<int> m_rows; ///< source row, or -(group + 1)
    std::vector<int> m_inverse;
    std::vector<Group> m_groups;
    std::vector<const GridColumn*> m_columnOf; ///< by source column
    int m_firstVisibleSource = 0;
    bool m_placeholders = false; ///< columns are the view's, the source has none
    CellText m_cellText;
    RowLook m_rowLook;
};

} // namespace vx::widgets
