/*
 * Serves the host's find dialog for a grid. Find either hands the request to a supplied find
 * procedure or searches the grid view itself. FindInGridView gathers the visible columns in screen
 * order and asks FindInGrid for the next matching row from the current one. It then moves the
 * current cell there or shows FindInGrid's failure message. The adapter remembers whether it has
 * searched before, and that decides whether the current row is tested or skipped.
 */
#include "data/adapters/TVXFindEventAdapter.h"

#include "com/Boundary.h"
#include "data/adapters/TextMatch.h"
#include "errors/VxError.h"
#include "frame/msgbox/TMsgBoxEx.h"
#include "text/Utf8.h"

#include <QHeaderView>

namespace vx {

namespace {

// Reports the first listed column whose display text matches. The pattern arrives already
// upper-cased when the search ignores case.
bool RowMatches(const QAbstractItemModel& model, int row, const std::vector<int>& columns,
                const std::string& pattern, bool caseSensitive, int& matchColumn) {
    for (int column : columns) {
        const std::string text =
            model.index(row, column).data(Qt::DisplayRole).toString().toStdString();
        if (TextMatches(text, pattern, caseSensitive)) {
            matchColumn = column;
            return true;
        }
    }
    return false;
}

} // namespace

TGridFindResult FindInGrid(const QAbstractItemModel& model, const std::vector<int>& columns,
                           int currentRow, const std::string& text, bool caseSensitive,
                           bool forward, bool searchedBefore) {
    TGridFindResult result;
    const std::string pattern = caseSensitive ? text : AsciiUpper(text);
    const int rows = model.rowCount();
    if (rows == 0) {
        result.failure = "内容为空，查找失败。";
        return result;
    }
    // The edge messages belong to a search that would start outside the grid. Refusing on the
    // edge row itself would refuse the very first search of a one-row grid, and the first
    // search of any grid whose focused row is the last, although that row was never tested.
    const int focused = currentRow < 0 ? (forward ? 0 : rows - 1) : currentRow;
    // Example with 5 rows and row 4 focused: a first forward search starts at 4 and tests it,
    // while a later one starts at 5 and gets the end message.
    const int start = !searchedBefore ? focused : forward ? focused + 1 : focused - 1;
    if (forward && start > rows - 1) {
        result.failure = "已经到了末尾。";
        return result;
    }
    if (!forward && start < 0) {
        result.failure = "已经到了顶部。";
        return result;
    }
    const int step = forward ? 1 : -1;
    // Searches only up to the grid's edge in the chosen direction, with no wrap-around; reaching
    // the edge gives the not-found message.
    for (int row = start; row >= 0 && row < rows; row += step) {
        int column = -1;
        if (RowMatches(model, row, columns, pattern, caseSensitive, column)) {
            result.row = row;
            result.column = column;
            return result;
        }
    }
    result.failure = "没有找到内容 \"" + text + "\"";
    return result;
}

TVXFindEventAdapter::TVXFindEventAdapter(MemTable* dataset, QTableView* grid, std::string text,
                                         TFindProcedure procedure)
    : m_dataset(dataset), m_grid(grid), m_text(std::move(text)), m_procedure(std::move(procedure)) {
}

void* TVXFindEventAdapter::FindInterface(const GUID& iid) {
    if (iid == IID_IUnknown || iid == IidOf<hostapi::IVXFindEvent>())
        return static_cast<hostapi::IVXFindEvent*>(this);
    return nullptr;
}

HRESULT TVXFindEventAdapter::Find(const std::string& text, VxBool16 caseSensitive, VxBool16 forward,
                                  VxBool16 currentColumnOnly) {
    // The find dialog asks for no reason: a failed search is E_UNEXPECTED, an aborted one done.
    constexpr BoundaryRules FindRules{E_UNEXPECTED, ""};
    std::string unreported;
    return CallGuarded(FindRules, unreported, [&] {
        // A supplied procedure replaces the built-in grid search entirely.
        if (m_procedure) {
            m_procedure(m_dataset, m_grid.data(), text, currentColumnOnly != 0, forward != 0,
                        caseSensitive != 0);
        } else if (m_grid) {
            FindInGridView(text, caseSensitive != 0, forward != 0, currentColumnOnly != 0);
        }
    });
}

void TVXFindEventAdapter::FindInGridView(const std::string& text, bool caseSensitive, bool forward,
                                         bool currentColumnOnly) {
    QTableView& view = *m_grid;
    QAbstractItemModel* model = view.model();
    if (!model)
        return;
    const QModelIndex current = view.currentIndex();
    std::vector<int> columns;
    const QHeaderView* header = view.horizontalHeader();
    // Columns are taken in visual order, so the search follows the on-screen arrangement; hidden
    // columns are skipped.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!view.isColumnHidden(logical))
            columns.push_back(logical);
    }
    // Only the focused column is searched when this is asked and a cell is focused; otherwise the
    // flag is ignored.
    if (currentColumnOnly && current.isValid())
        columns = {current.column()};
    const TGridFindResult found =
        FindInGrid(*model, columns, current.isValid() ? current.row() : -1, text, caseSensitive,
                   forward, m_searchedOnce);
    // Set after the first search even when it fails, so every later search steps past the current
    // row.
    m_searchedOnce = true;
    if (!found.failure.empty()) {
        ShowMsgBox(found.failure, "提示", 16);
        return;
    }
    const int column = currentColumnOnly && current.isValid() ? current.column() : found.column;
    const QModelIndex target = model->index(found.row, column);
    view.setCurrentIndex(target);
    view.scrollTo(target);
}

} // namespace vx
