/*
 * Builds the read-only browse dialog over a caller's memory table. The constructor only sets up
 * the body and the button texts, and Setup binds the grid. ShowTable runs the dialog in show-only
 * mode, and ChooseRow runs it in choose mode, both modally.
 */
#include "windows/matching/TfrmShowDataSet.h"

#include "frame/ActionGuard.h"
#include "frame/TVxApplication.h"
#include "frame/forms/FormDisplay.h"
#include "grid/GridControl.h"
#include "hostapi/Records.h"
#include "services/GridLayout.h"
#include "windows/matching/MatchingGrids.h"

#include <QApplication>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace vx {

TfrmShowDataSet::TfrmShowDataSet(QWidget* parent) : TDForm(parent) {
    setWindowTitle(QString::fromUtf8(DefaultCaption));
    new QVBoxLayout(Body());
    Body()->layout()->setContentsMargins(2, 2, 2, 2);
    OkButton()->setText(QString::fromUtf8("确定(&O)"));
    CancelButton()->setText(QString::fromUtf8("取消(&C)"));
    resize(900, 560);
}

TfrmShowDataSet::~TfrmShowDataSet() = default;

void TfrmShowDataSet::Setup(MemTable& table, const std::string& title, const std::string& caption,
                            const std::string& layoutName) {
    // Only a pointer is kept, so the table must outlive the window.
    m_table = &table;
    m_title = title;
    m_layoutName = layoutName;
    setWindowTitle(QString::fromStdString(caption.empty() ? title : caption));
    m_grid = matching::MakeListGrid(Body(), "grdDataDBV", table, /*allColumns*/ true);
    widgets::GridView& view = m_grid->View();
    view.Options().footer = true;
    view.Options().groupByBox = false;
    // An empty layout name reads no stored layout.
    if (!layoutName.empty())
        module::LoadGridLayout(view, layoutName);
    // A table without columns gets no footer. Otherwise the first column's footer counts the rows,
    // starting from "共0条".
    if (view.ColumnCount() > 0)
        view.AddFooterItem(view.Column(0), widgets::SummaryKind::Count, QString::fromUtf8("共0条"));
    view.AutoSizeColumns();
    view.NotifyChanged();
    Body()->layout()->addWidget(m_grid);
    matching::AddGridServices(*this, *m_grid, title, layoutName);
    // A double click ends the dialog with Ok, as the OK button does. In choose mode that picks the
    // row; in show mode it just closes.
    ConnectGuarded(m_grid->TableView(), &QAbstractItemView::doubleClicked, this,
                   [this] { done(hostapi::MsgResult::Ok); });
    if (TVxApplication* bridge = AppBridgePtr())
        bridge->HideWaitText();
}

void TfrmShowDataSet::SetShowOnly() {
    OkButton()->setText(QString::fromUtf8("关闭(&C)"));
    CancelButton()->hide();
}

void TfrmShowDataSet::ShowTable(MemTable& table, const std::string& title,
                                const std::string& caption, const std::string& layoutName) {
    TfrmShowDataSet window(QApplication::activeWindow());
    window.Setup(table, title, caption, layoutName);
    window.SetShowOnly();
    ShowFormModal(window);
}

bool TfrmShowDataSet::ChooseRow(MemTable& table, const std::string& title,
                                const std::string& caption, const std::string& layoutName) {
    TfrmShowDataSet window(QApplication::activeWindow());
    window.Setup(table, title, caption, layoutName);
    // True only for an Ok result, from the button or a double click; any other result gives false.
    return ShowFormModal(window) == hostapi::MsgResult::Ok;
}

} // namespace vx
