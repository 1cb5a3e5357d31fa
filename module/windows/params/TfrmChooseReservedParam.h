#pragma once
// The system-reserved parameter definitions to choose one from (caption "系统保留参数"): a
// read-only list; OK or a double click takes the current row.
#include "frame/forms/TDForm.h"

namespace vx {

class MemTable;

namespace widgets {
class GridControl;
}

class TfrmChooseReservedParam : public TDForm {
    Q_OBJECT
public:
    static constexpr const char* Caption = "系统保留参数";

    /// `rows` (not owned) must outlive the dialog; its current row is the choice.
    explicit TfrmChooseReservedParam(MemTable& rows, QWidget* parent = nullptr);
    ~TfrmChooseReservedParam() override;

    widgets::GridControl& Grid() { return *m_grid; }

    /// Runs the dialog; true when a row was chosen (it is the current row of `rows`).
    static bool Choose(QWidget* parent, MemTable& rows);

protected:
    bool ValidateOK() override;

private:
    MemTable& m_rows;
    widgets::GridControl* m_grid = nullptr;
};

} // namespace vx
