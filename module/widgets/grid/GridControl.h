#pragma once
// The grid every window uses: a QTableView over a GridView's data with bands above the header,
// a footer with totals below it, a group-by box, a row indicator with or without row numbers,
// sorting by a header click and a header menu for column visibility and grouping.
//
// Usage:
//   auto* grid = new GridControl(parent);
//   grid->setObjectName("GridIAH1");          // the grid's name in saved layouts
//   grid->SetDataSet(&kbmIAH1);               // a MemTable; not owned
//   GridView& v = grid->View();
//   v.AddColumn("IAH02", "编码");             // or v.CreateAllColumns()
//   v.AddFooterItem(v.Column(0), SummaryKind::Count, "共(0)条");
//   v.Options().footer = true; v.NotifyChanged();
// The view announces changes and the control follows; user actions (resize, move, sort) are
// written back into the view, so a layout saved afterwards holds them.
#include "grid/GridProxyModel.h"
#include "grid/GridView.h"

#include <QTableView>
#include <QWidget>

class QLabel;

#include <functional>
#include <string>

namespace vx::widgets {

class GridControl final : public QWidget {
    Q_OBJECT

public:
    explicit GridControl(QWidget* parent = nullptr);
    ~GridControl() override;

    GridView& View() { return *m_view; }
    const GridView& View() const { return *m_view; }
    QTableView* TableView() const { return m_table; }
    GridProxyModel& DisplayModel() { return *m_proxy; }
    const GridProxyModel& DisplayModel() const { return *m_proxy; }

    void SetDataSet(MemTable* table);
    void SetModel(QAbstractItemModel* model);

    /// The widths, order, visibility and switches of the view, shown now (normally this
    /// follows the view's layoutChanged signal by itself).
    void ApplyView();
    /// The band captions and footer texts as painted (for tests and export).
    QWidget* BandHeader() const { return m_bandHeader; }
    QWidget* Footer() const { return m_footer; }
    QLabel* GroupBox() const { return m_groupBox; }
    /// The x position and width of a source column in this widget's coordinates (-1 hidden).
    QRect ColumnRect(int sourceColumn) const;

    /// Takes the module's grid look (CurrentGridLook); SetGridLook calls it on every grid.
    void ApplyLook();

    /// Shows what went wrong in a grid: an edit its table refused, a failing handler of the
    /// grid. The module sets it to its action guard's message box; without one the failure
    /// becomes a warning. It must not throw.
    using ErrorReporter = std::function<void(GridControl& grid, const std::string& message)>;
    static void SetErrorReporter(ErrorReporter reporter);
    /// Runs a handler of the grid; a failure goes to the error reporter and no further.
    void Guarded(const std::function<void()>& handler);

private:
    void OnSectionClicked(int section);
    void OnSectionResized(int section, int oldSize, int newSize);
    void OnSectionMoved();
    void OnHeaderMenu(const QPoint& pos);
    void ToggleGrouping(GridColumn& column);
    void UpdateGroupBox();
    void UpdateIndicator();
    void UpdateIndicatorCaption();
    void FollowTableRow(int row);
    /// The clerk's row becomes the table's current row.
    void FollowCurrentIndex(const QModelIndex& current);
    void Report(const std::string& message) noexcept;

    GridView* m_view;
    GridProxyModel* m_proxy;
    QTableView* m_table;
    QWidget* m_bandHeader;
    QWidget* m_footer;
    QLabel* m_groupBox;
    QLabel* m_indicatorCaption = nullptr; ///< made when a caption is first set
    bool m_applying = false;
    bool m_following = false;
};

} // namespace vx::widgets
