/*
 * GridView holds a grid's columns, bands, footer summary items and options over either a MemTable,
 * reached through a MemTableModel it owns, or an outside model it does not own. Columns bind to
 * model columns by field name when the view is bound. Every layout edit goes through
 * NotifyChanged, which BeginUpdate/EndUpdate fold into one layoutChanged. Footer totals are cached
 * in m_totals, one per footer item. ComputeTotals builds the cache lazily, UpdateTotals adjusts it
 * on row events and marks entries stale when it cannot, and FooterText recomputes stale entries
 * before formatting. Sums on bound tables are read from the table's own running sum at each paint.
 */
#include "grid/GridView.h"

#include "grid/SummaryFormat.h"
#include "memtable/FieldDef.h"
#include "model/MemTableModel.h"

#include <QDateTime>
#include <QFontMetrics>
#include <QGuiApplication>

#include <algorithm>

namespace vx::widgets {

namespace {

QString ToQString(const std::string& text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Compares char by char ignoring ASCII case; the four-iterator std::equal also requires equal
// lengths.
bool IEquals(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

// Numeric types are recognised before the storage kind is looked at; Unknown gives None, so such
// columns get no totals.
ValueClass ClassOfField(FieldType type) {
    if (type == FieldType::Unknown)
        return ValueClass::None;
    if (IsNumericField(type))
        return ValueClass::Numeric;
    switch (StorageKindOf(type)) {
    case StorageKind::DateTime:
        return ValueClass::DateTime;
    case StorageKind::Text:
        return ValueClass::Text;
    default:
        return ValueClass::Other;
    }
}

// Every type not listed, an invalid variant included, counts as Text.
ValueClass ClassOfQVariant(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
        return ValueClass::Numeric;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
    case QMetaType::QTime:
        return ValueClass::DateTime;
    default:
        return ValueClass::Text;
    }
}

} // namespace

// Without a GUI application there are no font metrics, so eight units per character are assumed:
// "Total" measures 40.
int DefaultTextWidth(const QString& text) {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return QFontMetrics(QGuiApplication::font()).horizontalAdvance(text);
    return int(text.size()) * 8;
}

GridView::GridView(QObject* parent) : QObject(parent) {}

GridView::~GridView() {
    for (const auto& c : m_modelConnections)
        disconnect(c);
}

// The new model is in place and announced before the old one is released. The swap leaves the old
// model in the local, so listeners reconnect on dataSetChanged while it still exists.
void GridView::SetDataSet(MemTable* table) {
    auto model = std::make_unique<MemTableModel>(table);
    m_table = table;
    m_bound = true;
    m_model = model.get();
    std::swap(m_ownModel, model);
    ConnectModel();
    // Columns are rebound by field name, since field positions may differ in the new table.
    for (auto& column : m_columns)
        BindColumn(*column);
    m_totalsValid = false;
    emit dataSetChanged();
    model.reset(); // the old model goes after the views moved to the new one
}

// An outside model is not owned. Columns keep their source column numbers, and the own model is
// released only after listeners have moved off it.
void GridView::SetModel(QAbstractItemModel* model) {
    m_table = nullptr;
    m_bound = false;
    m_model = model;
    ConnectModel();
    m_totalsValid = false;
    emit dataSetChanged();
    m_ownModel.reset();
}

// Every earlier connection is dropped first, so switching models never leaves the old model still
// changing totals.
void GridView::ConnectModel() {
    for (const auto& c : m_modelConnections)
        disconnect(c);
    m_modelConnections.clear();
    if (!m_model)
        return;
    auto dirty = [this] {
        m_totalsValid = false;
        emit totalsChanged();
    };
    // A reset may change the table's fields, so columns are rebound before the totals are thrown
    // away.
    m_modelConnections.push_back(connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        for (auto& column : m_columns)
            BindColumn(*column);
        m_totalsValid = false;
        emit totalsChanged();
    }));
    m_modelConnections.push_back(connect(m_model, &QAbstractItemModel::rowsInserted, this,
                                         [this](const QModelIndex&, int first, int last) {
                                             UpdateTotals(RowEvent::Inserted, first, last);
                                         }));
    m_modelConnections.push_back(connect(m_model, &QAbstractItemModel::rowsRemoved, this,
                                         [this](const QModelIndex&, int first, int last) {
                                             UpdateTotals(RowEvent::Removed, first, last);
                                         }));
    m_modelConnections.push_back(
        connect(m_model, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                    UpdateTotals(RowEvent::Changed, topLeft.row(), bottomRight.row());
                }));
    // A layout change can move rows, which row-based updates cannot follow, so the totals are
    // dropped entirely.
    m_modelConnections.push_back(connect(m_model, &QAbstractItemModel::layoutChanged, this, dirty));
}

int GridView::SourceRowCount() const {
    return m_model ? m_model->rowCount() : 0;
}

// Only bound views bind by name; a table with no fields yet gives -1 for every column.
void GridView::BindColumn(GridColumn& column) const {
    if (m_bound)
        column.sourceColumn =
            m_table && m_table->FieldCount() > 0 ? m_table->FieldIndex(column.fieldName) : -1;
}

// The caption is, in order, the given caption, the field's display name, or the field name. The
// returned reference stays valid while the column exists, because columns are held by unique_ptr.
GridColumn& GridView::AddColumn(const std::string& fieldName, const QString& caption) {
    auto column = std::make_unique<GridColumn>();
    column->fieldName = fieldName;
    BindColumn(*column);
    column->caption = caption;
    if (caption.isEmpty() && m_table && column->sourceColumn >= 0)
        column->caption = ToQString(m_table->Def(column->sourceColumn).DisplayName());
    if (caption.isEmpty() && column->caption.isEmpty())
        column->caption = ToQString(fieldName);
    m_columns.push_back(std::move(column));
    NotifyChanged();
    return *m_columns.back();
}

GridColumn& GridView::AddModelColumn(int sourceColumn, const QString& caption) {
    auto column = std::make_unique<GridColumn>();
    column->sourceColumn = sourceColumn;
    column->caption = caption;
    if (caption.isEmpty() && m_model)
        column->caption = m_model->headerData(sourceColumn, Qt::Horizontal).toString();
    m_columns.push_back(std::move(column));
    NotifyChanged();
    return *m_columns.back();
}

// Begin/EndUpdate fold the many NotifyChanged calls into one layoutChanged. Fields that already
// have a column, matched without case, and model columns already shown are skipped.
void GridView::CreateAllColumns() {
    BeginUpdate();
    if (m_bound && m_table) {
        for (int i = 0; i < m_table->FieldCount(); ++i)
            if (!ColumnByField(m_table->Def(i).name))
                AddColumn(m_table->Def(i).name);
    } else if (m_model) {
        for (int i = 0; i < m_model->columnCount(); ++i) {
            const bool exists = std::any_of(m_columns.begin(), m_columns.end(),
                                            [i](const auto& c) { return c->sourceColumn == i; });
            if (!exists)
                AddModelColumn(i);
        }
    }
    EndUpdate();
}

// Footer items hold raw column pointers, so the column's items are removed before the column is
// destroyed; at() throws for an out-of-range index.
void GridView::RemoveColumn(int index) {
    GridColumn* column = m_columns.at(std::size_t(index)).get();
    std::erase_if(m_footerItems, [column](const GridSummaryItem& i) { return i.column == column; });
    m_columns.erase(m_columns.begin() + index);
    m_totalsValid = false;
    NotifyChanged();
}

GridColumn* GridView::ColumnByField(std::string_view fieldName) const {
    for (const auto& column : m_columns)
        if (!column->fieldName.empty() && IEquals(column->fieldName, fieldName))
            return column.get();
    return nullptr;
}

int GridView::IndexOf(const GridColumn& column) const {
    for (std::size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].get() == &column)
            return int(i);
    return -1;
}

// The target is clamped: with five columns, moving to 9 lands at 4. Moving the unique_ptr keeps
// outside pointers to the column valid.
void GridView::SetColumnIndex(GridColumn& column, int index) {
    const int from = IndexOf(column);
    if (from < 0)
        return;
    index = std::clamp(index, 0, ColumnCount() - 1);
    if (index == from)
        return;
    auto owned = std::move(m_columns[std::size_t(from)]);
    m_columns.erase(m_columns.begin() + from);
    m_columns.insert(m_columns.begin() + index, std::move(owned));
    NotifyChanged();
}

// Bound views take the class from the field type. Model views guess it from row 0's EditRole
// value, and an empty model gives Text.
ValueClass GridView::ValueClassOf(const GridColumn& column) const {
    if (column.sourceColumn < 0)
        return ValueClass::None;
    if (m_bound) {
        if (!m_table || column.sourceColumn >= m_table->FieldCount())
            return ValueClass::None;
        return ClassOfField(m_table->Def(column.sourceColumn).type);
    }
    if (!m_model || m_model->rowCount() == 0)
        return ValueClass::Text;
    return ClassOfQVariant(m_model->index(0, column.sourceColumn).data(Qt::EditRole));
}

int GridView::AddBand(const QString& caption, int parent) {
    m_bands.push_back(GridBand{caption, true, parent});
    NotifyChanged();
    return BandCount() - 1;
}

// A band is shown only when some visible column sits in it or in a band nested inside it. The
// guard of 64 steps ends a parent chain that loops.
void GridView::UpdateBandVisibility() {
    std::vector<bool> shows(m_bands.size(), false);
    for (const auto& column : m_columns) {
        if (!column->visible)
            continue;
        // A visible column shows its band and every band around it.
        for (int b = column->band, guard = 0; b >= 0 && b < BandCount() && guard < 64;
             b = m_bands[std::size_t(b)].parent, ++guard)
            shows[std::size_t(b)] = true;
    }
    for (std::size_t b = 0; b < m_bands.size(); ++b)
        m_bands[b].visible = shows[b];
    NotifyChanged();
}

void GridView::AddFooterItem(const GridColumn& column, SummaryKind kind, const QString& format) {
    m_footerItems.push_back(GridSummaryItem{&column, kind, format});
    m_totalsValid = false;
    NotifyChanged();
}

// Fixed Text items are kept, because they are not computed totals.
void GridView::ClearFooterItems() {
    std::erase_if(m_footerItems,
                  [](const GridSummaryItem& item) { return item.kind != SummaryKind::Text; });
    m_totals.clear();
    m_totalsValid = false;
    NotifyChanged();
}

// The column's first Text item is updated, or one is added; an unchanged text causes no
// notification.
void GridView::SetFooterText(const GridColumn& column, const QString& text) {
    for (GridSummaryItem& item : m_footerItems) {
        if (item.column == &column && item.kind == SummaryKind::Text) {
            if (item.format == text)
                return;
            item.format = text;
            NotifyChanged();
            return;
        }
    }
    AddFooterItem(column, SummaryKind::Text, text);
}

// inert marks items no row event can change. Count is the model's row count, nulls included. Other
// kinds need a numeric column, or a date column for Max/Min. Bound tables scan rows for Max/Min
// and read the running sum for Sum/Average. Model views scan EditRole values, skipping invalid and
// null ones.
GridView::Total GridView::Compute(const GridSummaryItem& item) const {
    Total total;
    total.inert = true;
    const GridColumn* column = item.column;
    if (!column || !m_model || item.kind == SummaryKind::None || item.kind == SummaryKind::Text)
        return total;
    const int rows = m_model->rowCount();
    if (item.kind == SummaryKind::Count) {
        total.inert = false;
        total.valid = true;
        total.count = rows;
        return total;
    }
    const int c = column->sourceColumn;
    if (c < 0)
        return total;
    const ValueClass kind = ValueClassOf(*column);
    const bool wantsOrder = item.kind == SummaryKind::Max || item.kind == SummaryKind::Min;
    if (kind != ValueClass::Numeric && !(wantsOrder && kind == ValueClass::DateTime))
        return total;
    total.inert = false;
    if (m_bound && m_table) {
        total.money = StorageKindOf(m_table->Def(c).type) == StorageKind::Currency;
        if (wantsOrder) {
            for (int r = 0; r < rows; ++r)
                TakeBest(total, item, r);
        } else {
            total.running = true;
            ReadRunningSum(total, c);
        }
    } else {
        std::optional<QVariant> best;
        for (int r = 0; r < rows; ++r) {
            const QVariant value = m_model->index(r, c).data(Qt::EditRole);
            if (!value.isValid() || value.isNull())
                continue;
            ++total.count;
            if (wantsOrder) {
                if (!best) {
                    best = value;
                } else {
                    const auto order = QVariant::compare(value, *best);
                    // Values QVariant::compare cannot order against the current best neither
                    // replace it nor stop the scan.
                    if (item.kind == SummaryKind::Max ? order == QPartialOrdering::Greater
                                                      : order == QPartialOrdering::Less)
                        best = value;
                }
            } else {
                total.number += value.toDouble();
            }
        }
        if (best) {
            if (kind == ValueClass::DateTime)
                total.text = best->toString();
            else
                total.number = best->toDouble();
        }
    }
    // A column with only null values stays invalid, so FooterText shows nothing and Average never
    // divides by zero.
    total.valid = total.count > 0;
    return total;
}

// Null values are skipped. Only a strictly better value replaces the best, so ties keep the
// earlier row: Max over 5, 7, 7 in rows 0 to 2 ends with bestRow 1. The value is stored as text
// for dates, as currency for money, and as a double otherwise.
void GridView::TakeBest(Total& total, const GridSummaryItem& item, int row) const {
    const int c = item.column->sourceColumn;
    const Variant& value = m_table->ValueAt(row, c);
    if (value.IsNull())
        return;
    ++total.count;
    if (total.bestRow >= 0) {
        const int order = value.Compare(m_table->ValueAt(total.bestRow, c));
        if (item.kind == SummaryKind::Max ? order <= 0 : order >= 0)
            return;
    }
    total.bestRow = row;
    if (ValueClassOf(*item.column) == ValueClass::DateTime)
        total.text = ToQString(FieldValueText(m_table->Def(c).type, value));
    else if (total.money)
        total.currency = value.AsCurrency();
    else
        total.number = value.AsDouble();
    total.valid = true;
}

// The table supplies count, sum and money flag together; valid requires at least one counted
// value.
void GridView::ReadRunningSum(Total& total, int column) const {
    // Between a change of the table's fields and the reset that announces it, the column may
    // name no number: nothing to show, and a paint must not fail.
    if (!m_table || column < 0 || column >= m_table->FieldCount() ||
        !IsNumericField(m_table->Def(column).type)) {
        total.valid = false;
        total.count = 0;
        return;
    }
    const ColumnSum sum = m_table->SumOf(column);
    total.money = sum.money;
    total.count = sum.count;
    total.currency = sum.currency;
    total.number = sum.number;
    total.valid = total.count > 0;
}

// Returns false when the cached best cannot be adjusted and must be recomputed. Rows after a
// removal move up by n: bestRow 10 with rows 3 to 5 removed becomes 7. An insert at or before the
// best moves it down, then the new or changed rows are compared against it.
bool GridView::UpdateBest(Total& total, const GridSummaryItem& item, RowEvent event, int first,
                          int last) const {
    const int n = last - first + 1;
    // Losing the best row's value leaves only a full look for the next best.
    if (total.bestRow >= first && (event != RowEvent::Inserted && total.bestRow <= last))
        return false;
    if (event == RowEvent::Removed) {
        if (total.bestRow > last)
            total.bestRow -= n;
        return true;
    }
    if (event == RowEvent::Inserted && total.bestRow >= first)
        total.bestRow += n;
    for (int r = first; r <= last; ++r)
        TakeBest(total, item, r);
    return true;
}

// Inert items never change, Count just re-reads the row count, and running sums are read again at
// paint time. Model views keep no row index, so they always ask for a recompute.
bool GridView::UpdateTotal(Total& total, const GridSummaryItem& item, RowEvent event, int first,
                           int last) const {
    if (total.inert)
        return true;
    if (item.kind == SummaryKind::Count) {
        total.count = m_model->rowCount();
        return true;
    }
    if (!m_bound || !m_table || !item.column || item.column->sourceColumn < 0)
        return false;
    if (total.running)
        return true; // the table keeps the sum itself
    return UpdateBest(total, item, event, first, last);
}

// Only an existing cache that matches the footer items is updated; stale entries stay stale for
// ComputeTotals. totalsChanged is emitted in every case so the footer repaints.
void GridView::UpdateTotals(RowEvent event, int first, int last) {
    if (m_totalsValid && m_totals.size() == m_footerItems.size()) {
        for (std::size_t i = 0; i < m_footerItems.size(); ++i) {
            Total& total = m_totals[i];
            if (!total.stale && !UpdateTotal(total, m_footerItems[i], event, first, last))
                total.stale = true;
        }
    }
    emit totalsChanged();
}

// Recomputes only stale entries while the cache matches the footer items; otherwise it rebuilds
// all of them and marks the cache valid.
void GridView::ComputeTotals() const {
    if (m_totalsValid && m_totals.size() == m_footerItems.size()) {
        for (std::size_t i = 0; i < m_footerItems.size(); ++i)
            if (m_totals[i].stale)
                m_totals[i] = Compute(m_footerItems[i]);
        return;
    }
    m_totals.clear();
    for (const auto& item : m_footerItems)
        m_totals.push_back(Compute(item));
    m_totalsValid = true;
}

// The item is found by address, so it must be an element of m_footerItems; a copy finds nothing
// and gives an empty text. An empty format defaults to "0.######".
QString GridView::FooterText(const GridSummaryItem& item) const {
    if (item.kind == SummaryKind::Text)
        return item.format;
    ComputeTotals();
    std::size_t at = 0;
    while (at < m_footerItems.size() && &m_footerItems[at] != &item)
        ++at;
    if (at >= m_footerItems.size())
        return {};
    Total& total = m_totals[at];
    // Running sums are read again on every call, so they reflect the table at paint time.
    if (total.running)
        ReadRunningSum(total, item.column->sourceColumn);
    if (!total.valid)
        return {};
    const QString format = item.format.isEmpty() ? QStringLiteral("0.######") : item.format;
    switch (item.kind) {
    case SummaryKind::Count:
        return FormatSummary(format, double(total.count));
    case SummaryKind::Sum:
        return total.money ? FormatSummary(format, total.currency)
                           : FormatSummary(format, total.number);
    case SummaryKind::Average:
        return total.money ? FormatSummary(format, total.currency.ToDouble() / double(total.count))
                           : FormatSummary(format, total.number / double(total.count));
    case SummaryKind::Max:
    case SummaryKind::Min:
        // A non-empty text means a date best was found, which is formatted as text instead of as a
        // number.
        if (!total.text.isEmpty())
            return FormatSummaryText(format, total.text);
        return total.money ? FormatSummary(format, total.currency)
                           : FormatSummary(format, total.number);
    case SummaryKind::None:
    case SummaryKind::Text:
        break;
    }
    return {};
}

std::vector<QString> GridView::FooterTexts(const GridColumn& column) const {
    std::vector<QString> texts;
    for (const auto& item : m_footerItems)
        if (item.column == &column)
            texts.push_back(FooterText(item));
    return texts;
}

// Returns the grouped columns in groupIndex order; stable_sort keeps view order for equal indexes.
std::vector<GridColumn*> GridView::GroupColumns() const {
    std::vector<GridColumn*> grouped;
    for (const auto& column : m_columns)
        if (column->groupIndex >= 0)
            grouped.push_back(column.get());
    std::stable_sort(grouped.begin(), grouped.end(), [](const GridColumn* a, const GridColumn* b) {
        return a->groupIndex < b->groupIndex;
    });
    return grouped;
}

void GridView::SetSort(int columnIndex, Qt::SortOrder order) {
    // An out-of-range index means no sort. sortChanged is emitted even when nothing changed, so
    // the proxy rebuilds on every call.
    m_sortColumn = columnIndex >= 0 && columnIndex < ColumnCount() ? columnIndex : -1;
    m_sortOrder = order;
    emit sortChanged();
}

void GridView::RefreshGroups() {
    emit groupingChanged();
}

// When the model has no display value, a check state is shown as one of two fixed texts for
// checked and unchecked.
QString GridView::DisplayText(int row, const GridColumn& column) const {
    if (!m_model || column.sourceColumn < 0)
        return {};
    const QModelIndex index = m_model->index(row, column.sourceColumn);
    const QVariant display = index.data(Qt::DisplayRole);
    if (display.isValid())
        return display.toString();
    const QVariant check = index.data(Qt::CheckStateRole);
    if (check.isValid())
        return check.toInt() == Qt::Checked ? QStringLiteral("是") : QStringLiteral("否");
    return {};
}

// Measures the caption, or the band caption for a banded column, and at most the first 21 rows,
// then adds 30 for sortable columns and 10 for the others: caption 60, widest cell 90, sortable
// gives 120.
void GridView::AutoSizeColumns(const std::function<int(const QString&)>& textWidth) {
    const auto measure = textWidth ? textWidth : DefaultTextWidth;
    const int rows = std::min(SourceRowCount(), 21);
    for (auto& column : m_columns) {
        if (!column->sizing)
            continue;
        QString caption = column->caption;
        if (Banded() && column->band >= 0 && column->band < BandCount())
            caption = m_bands[std::size_t(column->band)].caption;
        int widest = measure(caption);
        for (int r = 0; r < rows; ++r)
            widest = std::max(widest, measure(DisplayText(r, *column)));
        column->width = widest + (column->sorting ? 30 : 10);
    }
    NotifyChanged();
}

void GridView::EndUpdate() {
    // Only the outermost EndUpdate emits, and only when something changed inside; an extra
    // EndUpdate at depth 0 does nothing.
    if (m_updateDepth > 0 && --m_updateDepth == 0 && m_changedInUpdate) {
        m_changedInUpdate = false;
        emit layoutChanged();
    }
}

void GridView::NotifyChanged() {
    // Inside an update only a flag is set, so a batch of changes costs one layoutChanged.
    if (m_updateDepth > 0) {
        m_changedInUpdate = true;
        return;
    }
    emit layoutChanged();
}

} // namespace vx::widgets
