#pragma once
// Lets the clerk tick which of the fee rows set not to be uploaded may be uploaded again. The
// rows come in a memory table with a Boolean bUpLoad beside the fee columns; the ticks stay in
// that table for the caller to read after OK.
#include "frame/forms/TDForm.h"

class QPushButton;

namespace vx {

class MemTable;

namespace widgets {
class GridControl;
}

class TfrmVxInsurance_InptSetFeeItemUpLoad : public TDForm {
    Q_OBJECT
public:
    /// `rows` (not owned) must outlive the dialog and hold the field bUpLoad.
    explicit TfrmVxInsurance_InptSetFeeItemUpLoad(MemTable& rows, QWidget* parent = nullptr);
    ~TfrmVxInsurance_InptSetFeeItemUpLoad() override;

    /// Ticks (全选) or unticks (反选) every row; the current row stays where it was.
    void TickAll(bool on);

    widgets::GridControl* Grid() const { return m_grid; }
    QPushButton* SelectAllButton() const { return m_selectAll; }
    QPushButton* UnselectAllButton() const { return m_unselectAll; }

private:
    MemTable& m_rows;
    widgets::GridControl* m_grid = nullptr;
    QPushButton* m_selectAll = nullptr;
    QPushButton* m_unselectAll = nullptr;
};

} // namespace vx
