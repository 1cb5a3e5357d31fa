/*
 * Builds the grid widget from a group-by label, a band strip, a QTableView over the view's proxy
 * model and a footer strip, stacked top to bottom. The GridView holds columns, bands, options and
 * totals, and its change signals and the proxy's resets call ApplyView, which pushes order,
 * widths, visibility and switches into the table's header. Header clicks, resizes, moves and menu
 * actions are written back into the view, while m_applying keeps those write-backs quiet during
 * ApplyView. The current row is mirrored both ways between the table and a MemTableModel under
 * m_following, and the signal handlers run through Guarded so exceptions reach the error reporter.
 */
#include "grid/GridControl.h"

#include "grid/GridLook.h"
#include "model/MemTableModel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace vx::widgets {

namespace {

// One reporter shared by all grids, set by SetErrorReporter; it stays empty until then, so Report
// falls back to qWarning.
GridControl::ErrorReporter& ErrorReporterSetting() {
    static GridControl::ErrorReporter reporter;
    return reporter;
}

GridLook& LookSetting() {
    static GridLook look;
    return look;
}

// Only valid colours overwrite a role, so a part the look leaves unset keeps the palette's current
// colour.
void SetColours(QPalette& palette, QPalette::ColorRole background, QPalette::ColorRole text,
                const GridColours& colours) {
    if (colours.background.isValid())
        palette.setColor(background, colours.background);
    if (colours.text.isValid())
        palette.setColor(text, colours.text);
}

/// Paints `widget` with `colours` as its button face (the strips paint with the button role).
void ColourStrip(QWidget& widget, const GridColours& colours) {
    QPalette palette = widget.palette();
    SetColours(palette, QPalette::Button, QPalette::ButtonText, colours);
    SetColours(palette, QPalette::Window, QPalette::WindowText, colours);
    widget.setPalette(palette);
    widget.setAutoFillBackground(colours.background.isValid());
}

/// Band captions painted over the header sections of their columns.
class BandStrip final : public QWidget {
public:
    explicit BandStrip(GridControl& grid) : QWidget(&grid), m_grid(grid) {}

    // The depth of the deepest band chain, counted through parents and capped at 3. A band with a
    // parent and a grandparent gives 3, and with no bands the strip still keeps one level.
    int Levels() const {
        const GridView& view = m_grid.View();
        int levels = 1;
        for (int b = 0; b < view.BandCount(); ++b) {
            int depth = 1;
            for (int p = view.Band(b).parent; p >= 0 && depth < 3; p = view.Band(p).parent)
                ++depth;
            levels = std::max(levels, depth);
        }
        return levels;
    }
    QSize sizeHint() const override { return {100, Levels() * (fontMetrics().height() + 6)}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const GridView& view = m_grid.View();
        const GridProxyModel& model = m_grid.DisplayModel();
        QHeaderView* header = m_grid.TableView()->horizontalHeader();
        const int levels = Levels();
        const int rowHeight = height() / std::max(1, levels);
        painter.fillRect(rect(), palette().button());
        for (int level = 0; level < levels; ++level) {
            // -2 marks that no run has started yet. It is kept apart from -1, which stands for
            // columns without a band; their runs get a frame but no caption.
            int runBand = -2;
            QRect run;
            auto flush = [&] {
                if (runBand == -2 || run.isEmpty())
                    return;
                painter.drawRect(run.adjusted(0, 0, -1, -1));
                if (runBand >= 0)
                    painter.drawText(run, Qt::AlignCenter, view.Band(runBand).caption);
            };
            // Sections are walked in visual order, so it is neighbours on screen, not in the
            // model, that merge into one run.
            for (int v = 0; v < header->count(); ++v) {
                const int section = header->logicalIndex(v);
                const QRect r = m_grid.ColumnRect(section);
                if (r.width() <= 0)
                    continue;
                const GridColumn* column = model.ColumnAt(section);
                std::vector<int> chain; // top band first
                // Starts at the column's own band and climbs through parents, keeping that band
                // and at most two ancestors; the list ends up with the topmost of them first.
                for (int b = column ? column->band : -1; b >= 0 && chain.size() < 3;
                     b = view.Band(b).parent)
                    chain.insert(chain.begin(), b);
                // Past the chain's end the deepest band repeats. A column whose only band is B
                // shows B on every level, while a neighbour under A>B shows A above B.
                const int band =
                    chain.empty() ? -1 : chain[std::min(chain.size() - 1, std::size_t(level))];
                const QRect cell(r.x(), level * rowHeight, r.width(), rowHeight);
                // A cell joins the current run only when it has the same real band and starts no
                // more than 2 pixels past the run's right edge; otherwise the run is drawn and a
                // new one begins.
                if (band == runBand && band >= 0 && cell.left() <= run.right() + 2) {
                    run = run.united(cell);
                } else {
                    flush();
                    runBand = band;
                    run = cell;
                }
            }
            // The last run of each level is drawn here, because inside the loop only a change of
            // band flushes.
            flush();
        }
    }

private:
    GridControl& m_grid;
};

/// Footer totals under their columns, one line per summary item.
class FooterStrip final : public QWidget {
public:
    explicit FooterStrip(GridControl& grid) : QWidget(&grid), m_grid(grid) {}

    // With multipleFooterSummaries set, this is one line per footer item of the busiest column;
    // without it, one line. Two items on one column give 2 or 1 lines, and no items still give 1.
    int Lines() const {
        const GridView& view = m_grid.View();
        int lines = 1;
        for (int i = 0; i < view.ColumnCount(); ++i) {
            int n = 0;
            for (const auto& item : view.FooterItems())
                n += item.column == &view.Column(i) ? 1 : 0;
            lines = std::max(lines, view.Options().multipleFooterSummaries ? n : std::min(n, 1));
        }
        return lines;
    }
    QSize sizeHint() const override { return {100, Lines() * fontMetrics().height() + 6}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), palette().button());
        const GridView& view = m_grid.View();
        const int line = fontMetrics().height();
        const bool multiple = view.Options().multipleFooterSummaries;
        for (int i = 0; i < view.ColumnCount(); ++i) {
            const GridColumn& column = view.Column(i);
            // Footer cells are placed by the column's source section, so they follow header moves
            // and horizontal scrolling.
            const QRect r = m_grid.ColumnRect(column.sourceColumn);
            if (r.width() <= 0)
                continue;
            int k = 0;
            for (const GridSummaryItem& item : view.FooterItems()) {
                // k counts the items already drawn for this column, and without multiple summaries
                // only the first item is drawn.
                if (item.column != &column || (k > 0 && !multiple))
                    continue;
                // Totals stand right under their numbers; a window's text reads from the left
                // and may run on under the next columns.
                const bool text = item.kind == SummaryKind::Text;
                // Each item takes its own line, starting 3 pixels from the top; text cells run on
                // to 4 pixels short of the strip's right edge.
                const QRect cell(r.x() + 2, 3 + k * line,
                                 text ? width() - r.x() - 4 : r.width() - 6, line);
                painter.drawText(cell, (text ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter,
                                 view.FooterText(item));
                ++k;
            }
        }
    }

private:
    GridControl& m_grid;
};

} // namespace

GridControl::GridControl(QWidget* parent) : QWidget(parent) {
    m_view = new GridView(this);
    m_proxy = new GridProxyModel(*m_view, this);
    m_groupBox = new QLabel(this);
    m_groupBox->setMargin(4);
    m_bandHeader = new BandStrip(*this);
    m_table = new QTableView(this);
    m_table->setModel(m_proxy);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setWordWrap(false);
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows have a fixed height of one text line plus 6 pixels.
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 6);
    QHeaderView* header = m_table->horizontalHeader();
    header->setSectionsMovable(true);
    header->setSectionsClickable(true);
    header->setHighlightSections(false);
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    m_footer = new FooterStrip(*this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_groupBox);
    layout->addWidget(m_bandHeader);
    layout->addWidget(m_table, 1);
    layout->addWidget(m_footer);

    // Changes announced by the view are applied through Guarded, so an exception from ApplyView
    // becomes a report instead of leaving the slot.
    connect(m_view, &GridView::layoutChanged, this, [this] { Guarded([this] { ApplyView(); }); });
    connect(m_view, &GridView::groupingChanged, this, [this] { Guarded([this] { ApplyView(); }); });
    connect(m_view, &GridView::totalsChanged, m_footer, qOverload<>(&QWidget::update));
    // A reload may bring other fields: columns are bound anew, so their sections too.
    connect(m_proxy, &QAbstractItemModel::modelReset, this,
            [this] { Guarded([this] { ApplyView(); }); });
    connect(m_proxy, &QAbstractItemModel::rowsInserted, this,
            [this] { Guarded([this] { UpdateIndicator(); }); });
    // The clerk's row becomes the table's current row.
    connect(m_table->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { Guarded([&] { FollowCurrentIndex(current); }); });
    connect(header, &QHeaderView::sectionClicked, this,
            [this](int section) { Guarded([&] { OnSectionClicked(section); }); });
    connect(header, &QHeaderView::sectionResized, this, [this](int section, int from, int to) {
        Guarded([&] { OnSectionResized(section, from, to); });
    });
    connect(header, &QHeaderView::sectionMoved, this,
            [this] { Guarded([&] { OnSectionMoved(); }); });
    connect(header, &QHeaderView::customContextMenuRequested, this,
            [this](const QPoint& pos) { Guarded([&] { OnHeaderMenu(pos); }); });
    // Both strips paint from ColumnRect, which shifts with section geometry and with horizontal
    // scrolling, so either change repaints them.
    connect(header, &QHeaderView::geometriesChanged, this, [this] {
        m_bandHeader->update();
        m_footer->update();
    });
    connect(m_table->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        m_bandHeader->update();
        m_footer->update();
    });
    // The current module look and the view's state are applied once here; later changes arrive
    // through the signals above and through SetGridLook.
    ApplyLook();
    ApplyView();
}

const GridLook& CurrentGridLook() {
    return LookSetting();
}

// Replaces the shared look and re-applies it to every GridControl alive in the application; before
// a QApplication exists, only the stored look changes.
void SetGridLook(const GridLook& look) {
    LookSetting() = look;
    if (!qApp)
        return;
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* grid = qobject_cast<GridControl*>(widget))
            grid->ApplyLook();
}

void GridControl::ApplyLook() {
    const GridLook& look = CurrentGridLook();
    // Rows take the content colours and odd rows the alternate base; the selection colours are set
    // per colour group, Active from selection and Inactive from inactive.
    QPalette rows = m_table->palette();
    SetColours(rows, QPalette::Base, QPalette::Text, look.content);
    SetColours(rows, QPalette::AlternateBase, QPalette::Text, look.contentOdd);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        const GridColours& current = group == QPalette::Active ? look.selection : look.inactive;
        if (current.background.isValid())
            rows.setColor(group, QPalette::Highlight, current.background);
        if (current.text.isValid())
            rows.setColor(group, QPalette::HighlightedText, current.text);
    }
    m_table->setPalette(rows);
    m_table->setAlternatingRowColors(look.contentOdd.background.isValid());
    for (QHeaderView* header : {m_table->horizontalHeader(), m_table->verticalHeader()}) {
        const GridColours& colours =
            header == m_table->verticalHeader() ? look.indicator : look.header;
        // The sections only: the empty part of the indicator below the rows stays plain.
        QPalette palette = header->palette();
        SetColours(palette, QPalette::Button, QPalette::ButtonText, colours);
        header->setPalette(palette);
    }
    ColourStrip(*m_bandHeader, look.header);
    ColourStrip(*m_footer, look.footer);
    ColourStrip(*m_groupBox, look.groupByBox);
    if (look.fontSet)
        m_table->setFont(look.font);
    update();
}

GridControl::~GridControl() {
    // The view goes with this widget; the table view must not paint a model being destroyed.
    m_table->setModel(nullptr);
}

void GridControl::SetDataSet(MemTable* table) {
    m_view->SetDataSet(table);
    // The row-following and error links are made only for a MemTableModel source; other sources
    // only get ApplyView.
    if (auto* model = qobject_cast<MemTableModel*>(m_view->SourceModel())) {
        connect(model, &MemTableModel::currentRowChanged, this,
                [this](int row) { Guarded([&] { FollowTableRow(row); }); });
        // An edit the table refused (a bad value, a failed post) is told, not dropped.
        connect(model, &MemTableModel::errorOccurred, this,
                [this](const QString& message) { Report(message.toStdString()); });
    }
    ApplyView();
}

void GridControl::SetModel(QAbstractItemModel* model) {
    m_view->SetModel(model);
    ApplyView();
}

void GridControl::SetErrorReporter(ErrorReporter reporter) {
    ErrorReporterSetting() = std::move(reporter);
}

// Never throws: a reporter that throws, or no reporter at all, ends in qWarning with the message.
void GridControl::Report(const std::string& message) noexcept {
    try {
        if (ErrorReporterSetting()) {
            ErrorReporterSetting()(*this, message);
            return;
        }
    } catch (...) {
        // The reporter failed as well; the warning below is all that is left.
    }
    qWarning("%s", message.c_str());
}

void GridControl::Guarded(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& e) {
        Report(e.what());
    } catch (...) {
        Report("表格操作失败：发生未知错误。");
    }
}

void GridControl::FollowCurrentIndex(const QModelIndex& current) {
    auto* model = qobject_cast<MemTableModel*>(m_view->SourceModel());
    // Maps the table's row through the proxy; rows with no source row give -1 and are ignored.
    const int source = current.isValid() ? m_proxy->SourceRow(current.row()) : -1;
    if (!model || m_following || source < 0)
        return;
    // m_following stops the echo: setCurrentRow may raise currentRowChanged, and FollowTableRow
    // returns at once while the flag is set.
    m_following = true;
    model->setCurrentRow(source);
    m_following = false;
}

void GridControl::FollowTableRow(int row) {
    if (m_following)
        return;
    // A source row the proxy does not show gives a negative row and leaves the table's current
    // index as it is.
    const int shown = m_proxy->RowOfSource(row);
    if (shown < 0)
        return;
    m_following = true;
    const QModelIndex current = m_table->currentIndex();
    // The current column is kept, so following a row does not move the cursor to the first column.
    m_table->setCurrentIndex(m_proxy->index(shown, current.isValid() ? current.column() : 0));
    m_following = false;
}

QRect GridControl::ColumnRect(int sourceColumn) const {
    QHeaderView* header = m_table->horizontalHeader();
    // Out-of-range or hidden sections give an empty rect, and the strips skip it because its width
    // is zero.
    if (sourceColumn < 0 || sourceColumn >= header->count() ||
        header->isSectionHidden(sourceColumn))
        return {};
    // Section positions are measured in the table's viewport, so the frame and a visible vertical
    // header are added. With a frame of 1 and an indicator of 30, section position 0 lands at x
    // 31.
    const int offset =
        m_table->frameWidth() +
        (m_table->verticalHeader()->isVisible() ? m_table->verticalHeader()->width() : 0);
    return QRect(offset + header->sectionViewportPosition(sourceColumn), 0,
                 header->sectionSize(sourceColumn), height());
}

void GridControl::ApplyView() {
    // m_applying blocks re-entry from signals raised while the header changes. It also tells
    // OnSectionResized and OnSectionMoved not to write these changes back into the view.
    if (m_applying)
        return;
    m_applying = true;
    const GridOptions& options = m_view->Options();
    QHeaderView* header = m_table->horizontalHeader();
    const int count = m_proxy->columnCount();
    std::vector<int> order;
    std::vector<bool> used(std::size_t(std::max(0, count)), false);
    // The visual order is the view's column order, each source column taken once, followed by
    // source columns no view column uses. Four fields with view columns on sources 2 and 0 give
    // the order 2, 0, 1, 3.
    for (int i = 0; i < m_view->ColumnCount(); ++i) {
        const int s = m_view->Column(i).sourceColumn;
        if (s >= 0 && s < count && !used[std::size_t(s)]) {
            used[std::size_t(s)] = true;
            order.push_back(s);
        }
    }
    for (int s = 0; s < count; ++s)
        if (!used[std::size_t(s)])
            order.push_back(s);
    // Moves section order[v] to visual place v; the places before v are already settled, so one
    // pass is enough.
    for (int v = 0; v < int(order.size()); ++v) {
        const int at = header->visualIndex(order[std::size_t(v)]);
        if (at != v)
            header->moveSection(at, v);
    }
    for (int s = 0; s < count; ++s) {
        const GridColumn* column = m_proxy->ColumnAt(s);
        // Grouped columns show in the group rows instead.
        m_table->setColumnHidden(s, !column || !column->visible || column->groupIndex >= 0);
        if (!column)
            continue;
        // Width and resizability come from the column; sections without a column keep their size
        // and mode.
        header->resizeSection(s, column->width);
        header->setSectionResizeMode(s, column->sizing ? QHeaderView::Interactive
                                                       : QHeaderView::Fixed);
    }
    header->setStretchLastSection(options.autoColumnWidth);
    header->setVisible(options.header);
    // The view's sort column is an index into its columns, so the indicator is set on that
    // column's source section.
    const int sortIndex = m_view->SortColumn();
    header->setSortIndicatorShown(sortIndex >= 0);
    if (sortIndex >= 0)
        header->setSortIndicator(m_view->Column(sortIndex).sourceColumn, m_view->SortOrder());
    m_table->setEditTriggers(options.editing ? QAbstractItemView::DoubleClicked |
                                                   QAbstractItemView::EditKeyPressed |
                                                   QAbstractItemView::AnyKeyPressed
                                             : QAbstractItemView::NoEditTriggers);
    m_bandHeader->setVisible(m_view->Banded());
    // Heights are fixed to the size hints, which count band levels and footer lines, so they
    // follow the view after every apply.
    m_bandHeader->setFixedHeight(m_bandHeader->sizeHint().height());
    m_footer->setVisible(options.footer);
    m_footer->setFixedHeight(m_footer->sizeHint().height());
    UpdateIndicator();
    UpdateGroupBox();
    m_bandHeader->update();
    m_footer->update();
    m_applying = false;
}

void GridControl::UpdateIndicator() {
    const GridOptions& options = m_view->Options();
    QHeaderView* vertical = m_table->verticalHeader();
    vertical->setVisible(options.indicator || options.rowNumbers);
    UpdateIndicatorCaption();
    const QFontMetrics metrics = vertical->fontMetrics();
    // The width fits the caption and, with row numbers, the largest row number, then 14 pixels are
    // added. With 1234 rows "1234" is measured, and an empty grid measures "1".
    int width = metrics.horizontalAdvance(options.indicatorCaption);
    if (options.rowNumbers)
        width = std::max(
            width, metrics.horizontalAdvance(QString::number(std::max(1, m_proxy->rowCount()))));
    vertical->setFixedWidth(width + 14);
}

void GridControl::UpdateIndicatorCaption() {
    const QString& caption = m_view->Options().indicatorCaption;
    // The label is made lazily, only once a non-empty caption exists and the corner button is
    // found; after that every call just sets its text, even to empty.
    if (!m_indicatorCaption) {
        if (caption.isEmpty())
            return;
        // The table's corner button sizes itself with the headers; the caption lies on it and
        // lets the click (select all) through.
        auto* corner = m_table->findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly);
        if (!corner)
            return;
        m_indicatorCaption = new QLabel(corner);
        m_indicatorCaption->setObjectName("IndicatorCaption");
        m_indicatorCaption->setAlignment(Qt::AlignCenter);
        m_indicatorCaption->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* layout = new QHBoxLayout(corner);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_indicatorCaption);
    }
    m_indicatorCaption->setText(caption);
}

void GridControl::UpdateGroupBox() {
    const bool show = m_view->Options().groupByBox;
    m_groupBox->setVisible(show);
    if (!show)
        return;
    // With no grouped columns the box shows a hint; otherwise it shows the group captions in
    // GroupColumns order, joined by " > ".
    QStringList captions;
    for (const GridColumn* column : m_view->GroupColumns())
        captions << column->caption;
    m_groupBox->setText(captions.isEmpty() ? QStringLiteral("右击列标题可按该列分组")
                                           : QStringLiteral("分组: ") + captions.join(" > "));
}

void GridControl::OnSectionClicked(int section) {
    const GridColumn* column = m_proxy->ColumnAt(section);
    if (!column || !column->sorting)
        return;
    const int index = m_view->IndexOf(*column);
    // A click on the column already sorted ascending turns it descending; any other click sorts
    // ascending, so a third click goes back to ascending.
    const Qt::SortOrder order =
        m_view->SortColumn() == index && m_view->SortOrder() == Qt::AscendingOrder
            ? Qt::DescendingOrder
            : Qt::AscendingOrder;
    m_view->SetSort(index, order);
    // The indicator is set directly with m_applying raised, so ApplyView and the resize and move
    // handlers ignore what this triggers.
    m_applying = true;
    m_table->horizontalHeader()->setSortIndicatorShown(true);
    m_table->horizontalHeader()->setSortIndicator(section, order);
    m_applying = false;
}

void GridControl::OnSectionResized(int section, int, int newSize) {
    if (m_applying)
        return;
    // The new width is stored in the column, so a layout saved later holds it.
    if (auto* column = const_cast<GridColumn*>(m_proxy->ColumnAt(section)))
        column->width = newSize;
    m_bandHeader->update();
    m_footer->update();
}

void GridControl::OnSectionMoved() {
    if (m_applying)
        return;
    QHeaderView* header = m_table->horizontalHeader();
    // Collects the view's columns in the header's new visual order; sections without a column are
    // skipped, so the indexes go only to mapped columns.
    std::vector<GridColumn*> shown;
    for (int v = 0; v < header->count(); ++v)
        if (auto* column = const_cast<GridColumn*>(m_proxy->ColumnAt(header->logicalIndex(v))))
            shown.push_back(column);
    m_view->BeginUpdate();
    for (int i = 0; i < int(shown.size()); ++i)
        m_view->SetColumnIndex(*shown[std::size_t(i)], i);
    m_view->EndUpdate();
}

void GridControl::ToggleGrouping(GridColumn& column) {
    // A new group goes to the end, with an index equal to the current number of groups.
    if (column.groupIndex >= 0)
        column.groupIndex = -1;
    else
        column.groupIndex = int(m_view->GroupColumns().size());
    int next = 0; // keep group indexes dense
    // Renumbers in the order GroupColumns returns. After removing the middle one of groups 0, 1
    // and 2, the other two become 0 and 1.
    for (GridColumn* grouped : m_view->GroupColumns())
        grouped->groupIndex = next++;
    m_view->RefreshGroups();
}

void GridControl::OnHeaderMenu(const QPoint& pos) {
    QHeaderView* header = m_table->horizontalHeader();
    auto* column = const_cast<GridColumn*>(m_proxy->ColumnAt(header->logicalIndexAt(pos)));
    QMenu menu(this);
    if (m_view->Options().groupByBox && column) {
        menu.addAction(column->groupIndex >= 0 ? QStringLiteral("取消按此列分组")
                                               : QStringLiteral("按此列分组"),
                       this, [this, column] { Guarded([&] { ToggleGrouping(*column); }); });
        menu.addSeparator();
    }
    if (m_view->Options().quickCustomization) {
        for (int i = 0; i < m_view->ColumnCount(); ++i) {
            GridColumn* c = &m_view->Column(i);
            if (!c->showCaption)
                continue;
            QAction* action = menu.addAction(c->caption);
            action->setCheckable(true);
            action->setChecked(c->visible);
            // Each toggle sets the column's visibility and then lets the view update band
            // visibility.
            connect(action, &QAction::toggled, this, [this, c](bool on) {
                Guarded([&] {
                    c->visible = on;
                    m_view->UpdateBandVisibility();
                });
            });
        }
    }
    if (!menu.isEmpty())
        menu.exec(header->mapToGlobal(pos));
}

} // namespace vx::widgets
