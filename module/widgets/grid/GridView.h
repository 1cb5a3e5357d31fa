#pragma once
// The state of one grid: its data, columns, bands, footer items and switches, without pixels.
// The grid control (GridControl) shows it; layouts are built from and applied to it, so the
// layout rules can be tested without a display.
//
// Data: a memory table (the view is "dataset-bound": columns name fields) or any table model
// (columns name model columns by position). Column order is the order of Columns(); moving a
// column changes its index. Changes between BeginUpdate and EndUpdate are announced once.
//
// Footer totals are computed over the rows the table shows (filter applied); money columns are
// summed exactly. On a memory table sums and averages are the table's own running sums, read
// when the footer is painted, so neither the first paint nor a changed row reads the other
// rows. A minimum or maximum keeps the row holding it: a changed, added or removed row is
// compared with it alone; a reset, a sort or a change of that row computes it anew on the next
// request. Totals over other models are computed anew after every change.
#include "grid/GridTypes.h"
#include "memtable/MemTable.h"

#include <QAbstractItemModel>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vx::widgets {

class MemTableModel;

class GridView final : public QObject {
    Q_OBJECT

public:
    explicit GridView(QObject* parent = nullptr);
    ~GridView() override;

    // --- data
    /// Shows a memory table (not owned); columns are bound to its fields by name.
    void SetDataSet(MemTable* table);
    /// Shows any model (not owned); columns are bound to model columns by position.
    void SetModel(QAbstractItemModel* model);
    MemTable* DataSet() const { return m_table; }
    bool DataBound() const { return m_bound; }
    QAbstractItemModel* SourceModel() const { return m_model; }
    int SourceRowCount() const;

    // --- columns, in index order
    /// Bound views: the column of `fieldName` (its display name as caption when none given).
    GridColumn& AddColumn(const std::string& fieldName, const QString& caption = {});
    /// Unbound views: the model column `sourceColumn`.
    GridColumn& AddModelColumn(int sourceColumn, const QString& caption = {});
    /// One column per field (or model column) that has none yet.
    void CreateAllColumns();
    void RemoveColumn(int index);
    int ColumnCount() const { return int(m_columns.size()); }
    GridColumn& Column(int index) const { return *m_columns.at(std::size_t(index)); }
    /// Case-blind; null when no column shows that field.
    GridColumn* ColumnByField(std::string_view fieldName) const;
    int IndexOf(const GridColumn& column) const;
    /// Moves the column to `index` (clamped); the others keep their relative order.
    void SetColumnIndex(GridColumn& column, int index);
    /// The kind of values the column shows (its field's type; for models, the first row's).
    ValueClass ValueClassOf(const GridColumn& column) const;

    // --- bands
    int AddBand(const QString& caption, int parent = -1);
    int BandCount() const { return int(m_bands.size()); }
    GridBand& Band(int index) { return m_bands.at(std::size_t(index)); }
    const GridBand& Band(int index) const { return m_bands.at(std::size_t(index)); }
    bool Banded() const { return !m_bands.empty(); }
    /// Hides every band without a visible column in it or in its child bands, shows the others.
    void UpdateBandVisibility();

    // --- switches and footer
    GridOptions& Options() { return m_options; }
    const GridOptions& Options() const { return m_options; }
    std::vector<GridSummaryItem>& FooterItems() { return m_footerItems; }
    const std::vector<GridSummaryItem>& FooterItems() const { return m_footerItems; }
    void AddFooterItem(const GridColumn& column, SummaryKind kind, const QString& format);
    /// Removes the summaries; the windows' fixed texts stay (layouts hold only summaries).
    void ClearFooterItems();
    /// Shows `text` under `column` in the footer, replacing the text put there before.
    void SetFooterText(const GridColumn& column, const QString& text);
    /// The footer texts of a column, one per item, computed once per data change.
    std::vector<QString> FooterTexts(const GridColumn& column) const;
    /// The value of one footer item (null QVariant without rows for min/max); money as Currency
    /// scaled text is not used here: sums of money come back as their exact decimal text.
    QString FooterText(const GridSummaryItem& item) const;
    void InvalidateTotals() { m_totalsValid = false; }

    // --- grouping and sorting
    /// Grouped columns in group-index order.
    std::vector<GridColumn*> GroupColumns() const;
    void SetSort(int columnIndex, Qt::SortOrder order);
    int SortColumn() const { return m_sortColumn; }
    Qt::SortOrder SortOrder() const { return m_sortOrder; }
    /// Rebuilds the grouped display (after group indexes changed).
    void RefreshGroups();

    // --- display
    /// The text a cell shows, `row` counting source rows from 0.
    QString DisplayText(int row, const GridColumn& column) const;
    /// Widest of caption (band caption for banded columns) and the first 21 rows, plus 30 (10
    /// without sorting), for every column that may be sized.
    void AutoSizeColumns(const std::function<int(const QString&)>& textWidth = {});

    // --- one announcement for many changes
    void BeginUpdate() { ++m_updateDepth; }
    void EndUpdate();
    /// Announces a change of columns, bands or switches (held back inside an update).
    void NotifyChanged();

signals:
    void layoutChanged();
    void groupingChanged();
    void sortChanged();
    void totalsChanged();
    void dataSetChanged();

private:
    struct Total {
        bool valid = false;
        bool money = false;
        double number = 0;
        Currency currency;
        QString text; ///< min/max of dates and texts
        long long count = 0;
        // Kept on a memory table for updates row by row.
        bool stale = false;   ///< computed anew on the next request
        bool inert = false;   ///< nothing to total (no column, not a number)
        bool running = false; ///< sum and average: read from the table's running sum
        int bestRow = -1;     ///< min and max: the row holding the value
    };
    enum class RowEvent { Changed, Inserted, Removed };
    void ConnectModel();
    void BindColumn(GridColumn& column) const;
    void ComputeTotals() const;
    Total Compute(const GridSummaryItem& item) const;
    /// Brings the totals up to date with rows first..last; a full computation follows when
    /// one of them cannot be.
    void UpdateTotals(RowEvent event, int first, int last);
    bool UpdateTotal(Total& total, const GridSummaryItem& item, RowEvent event, int first,
                     int last) const;
    void ReadRunningSum(Total& total, int column) const;
    bool UpdateBest(Total& total, const GridSummaryItem& item, RowEvent event, int first,
                    int last) const;
    void TakeBest(Total& total, const GridSummaryItem& item, int row) const;

    MemTable* m_table = nullptr;
    std::unique_ptr<MemTableModel> m_ownModel;
    QPointer<QAbstractItemModel> m_model;
    bool m_bound = false;
    std::vector<std::unique_ptr<GridColumn>> m_columns;
    std::vector<GridBand> m_bands;
    GridOptions m_options;
    std::vector<GridSummaryItem> m_footerItems;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    int m_updateDepth = 0;
    bool m_changedInUpdate = false;
    mutable bool m_totalsValid = false;
    mutable std::vector<Total> m_totals; ///< one per footer item
    std::vector<QMetaObject::Connection> m_modelConnections;
};

/// Default text measure: the application font's advance width.
int DefaultTextWidth(const QString& text);

} // namespace vx::widgets
