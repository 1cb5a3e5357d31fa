#pragma once
// The host find dialog's search routine over a module dataset or grid. With a find procedure
// the procedure decides everything; otherwise a grid (a QTableView: the display texts of its
// visible columns in visual order, its current index) is searched with TextMatches.
//
// Failures ("内容为空，查找失败。", "已经到了末尾。", "已经到了顶部。", "没有找到内容 \"...\"") are
// shown in the module's message box (caption "提示", style 16); Find still answers S_OK.
#include "com/ComObject.h"
#include "hostapi/DataSetInterfaces.h"

#include <QPointer>
#include <QTableView>

#include <functional>
#include <optional>
#include <string>

namespace vx {

class MemTable;

/// A window's own search: (dataset or null, grid or null, text, current column only, forward,
/// case sensitive). What the original passed as the procedure's data pointer the closure holds.
using TFindProcedure =
    std::function<void(vx::MemTable* dataset, QTableView* grid, const std::string& text,
                       bool currentColumnOnly, bool forward, bool caseSensitive)>;

/// The row a grid search stops on, or the message it fails with. Headless: tests and the
/// adapter share it.
struct TGridFindResult {
    int row = -1;
    int column = -1;
    std::string failure; ///< empty on success
};

/// One search over `model`'s rows from the view's point of view: `columns` are the logical
/// columns to test in order, `currentRow` the focused row (-1 none). The first search starts
/// on the focused row, later ones beside it.
TGridFindResult FindInGrid(const QAbstractItemModel& model, const std::vector<int>& columns,
                           int currentRow, const std::string& text, bool caseSensitive,
                           bool forward, bool searchedBefore);

class TVXFindEventAdapter final : public vx::hostapi::IVXFindEvent, public vx::ComObjectBase {
public:
    TVXFindEventAdapter(vx::MemTable* dataset, QTableView* grid, std::string text,
                        TFindProcedure procedure = {});
    VX_IMPLEMENT_IUNKNOWN

    vx::HRESULT Find(const std::string& text, vx::VxBool16 caseSensitive, vx::VxBool16 forward,
                     vx::VxBool16 currentColumnOnly) override;

    bool SearchedOnce() const { return m_searchedOnce; }

protected:
    void* FindInterface(const vx::GUID& iid) override;

private:
    void FindInGridView(const std::string& text, bool caseSensitive, bool forward,
                        bool currentColumnOnly);

    vx::MemTable* m_dataset;
    QPointer<QTableView> m_grid;
    std::string m_text;
    TFindProcedure m_procedure;
    bool m_searchedOnce = false;
};

} // namespace vx
