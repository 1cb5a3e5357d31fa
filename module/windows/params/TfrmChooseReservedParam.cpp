/*
 * Shows a caller's MemTable in a read-only grid of three columns and lets the user accept the
 * table's current row. A double click presses OK. ValidateOK refuses when the table is closed or
 * empty, or has no current record.
 */
#include "windows/params/TfrmChooseReservedParam.h"

#include "errors/VxError.h"
#include "frame/ActionGuard.h"
#include "frame/forms/FormDisplay.h"
#include "grid/GridControl.h"
#include "hostapi/Records.h"
#include "memtable/MemTable.h"
#include "windows/common/ClerkGrids.h"

#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace vx {

TfrmChooseReservedParam::TfrmChooseReservedParam(MemTable& rows, QWidget* parent)
    : TDForm(parent), m_rows(rows) {
    setWindowTitle(QString::fromUtf8(Caption));
    auto* layout = new QVBoxLayout(Body());
    m_grid =
        windows::MakeReadOnlyGrid(Body(), "grdReserved", rows,
                                  {{"IAJ03", "参数分类"}, {"IAJ04", "参数名"}, {"IAJ08", "说明"}});
    layout->addWidget(m_grid);
    // A double click goes through the OK button, so it runs the same ValidateOK check as a click
    // on OK.
    ConnectGuarded(m_grid->TableView(), &QAbstractItemView::doubleClicked, this,
                   [this] { OkButton()->click(); });
    resize(560, 380);
}

TfrmChooseReservedParam::~TfrmChooseReservedParam() = default;

bool TfrmChooseReservedParam::ValidateOK() {
    // RecNo counts from 1, so a value below 1 means the table has no current record.
    if (!m_rows.Active() || m_rows.IsEmpty() || m_rows.RecNo() < 1)
        throw VxError("没有可以选择的系统保留参数！");
    return true;
}

bool TfrmChooseReservedParam::Choose(QWidget* parent, MemTable& rows) {
    TfrmChooseReservedParam dialog(rows, parent);
    return ShowFormModal(dialog) == hostapi::MsgResult::Ok;
}

} // namespace vx
