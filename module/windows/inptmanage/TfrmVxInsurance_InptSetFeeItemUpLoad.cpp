/*
 * Builds the dialog over the caller's fee rows: a grid whose only editable column is the bUpLoad
 * tick, a footer that counts the rows and totals VAJ38, and two buttons that tick or untick every
 * row through TickAll inside Guard. The ticks are written straight into the caller's table, so
 * there is nothing to copy back after OK.
 */
#include "windows/inptmanage/TfrmVxInsurance_InptSetFeeItemUpLoad.h"

#include "grid/GridControl.h"
#include "memtable/MemTable.h"
#include "windows/common/ClerkGrids.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace vx {

namespace {

const char* const TickField = "bUpLoad";

} // namespace

TfrmVxInsurance_InptSetFeeItemUpLoad::TfrmVxInsurance_InptSetFeeItemUpLoad(MemTable& rows,
                                                                           QWidget* parent)
    : TDForm(parent), m_rows(rows) {
    setWindowTitle(QStringLiteral("设置项目上传"));
    m_grid = windows::MakeReadOnlyGrid(Body(), "GridFeeItem", rows,
                                       {{TickField, "上传"},
                                        {"BBY04", "项目编号"},
                                        {"BBY05", "项目名称"},
                                        {"VAJ25", "数量"},
                                        {"VAJ38", "金额"},
                                        {"VAJ46", "记账时间"},
                                        {"IAH04", "医保编码"},
                                        {"IAH05", "医保项目名称"}},
                                       {"VAJ38"});
    // Every column is made unfilterable, then only the tick column is opened for editing and
    // narrowed to 40 pixels, all between BeginUpdate and EndUpdate.
    widgets::GridView& view = m_grid->View();
    view.BeginUpdate();
    for (int i = 0; i < view.ColumnCount(); ++i)
        view.Column(i).filtering = false;
    widgets::GridColumn& tick = *view.ColumnByField(TickField);
    tick.editing = true;
    tick.width = 40;
    view.Options().groupByBox = false;
    view.Options().footer = true;
    // The footer counts rows under the tick column and sums the amounts in VAJ38.
    view.AddFooterItem(tick, widgets::SummaryKind::Count, QStringLiteral("共0条"));
    view.AddFooterItem(*view.ColumnByField("VAJ38"), widgets::SummaryKind::Sum,
                       QStringLiteral("0.00"));
    view.EndUpdate();

    auto* layout = new QVBoxLayout(Body());
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_grid);

    m_selectAll = new QPushButton(QStringLiteral("全选(&A)"), Footer());
    m_selectAll->setObjectName(QStringLiteral("btnSelectAll"));
    m_unselectAll = new QPushButton(QStringLiteral("反选(&D)"), Footer());
    m_unselectAll->setObjectName(QStringLiteral("btnUnselectAll"));
    // The footer's layout is cast to QHBoxLayout, so Footer must lay out horizontally; inserting
    // at 0 and 1 puts both buttons ahead of whatever the footer already holds.
    auto* footer = static_cast<QHBoxLayout*>(Footer()->layout());
    footer->insertWidget(0, m_selectAll);
    footer->insertWidget(1, m_unselectAll);
    connect(m_selectAll, &QPushButton::clicked, this, [this] { Guard([this] { TickAll(true); }); });
    connect(m_unselectAll, &QPushButton::clicked, this,
            [this] { Guard([this] { TickAll(false); }); });

    // Putting rows back on the upload list is the step to think twice about: Enter cancels.
    OkButton()->setDefault(false);
    CancelButton()->setDefault(true);
    resize(760, 420);
}

TfrmVxInsurance_InptSetFeeItemUpLoad::~TfrmVxInsurance_InptSetFeeItemUpLoad() = default;

void TfrmVxInsurance_InptSetFeeItemUpLoad::TickAll(bool on) {
    if (m_rows.IsEmpty())
        return;
    // The record number is kept because the loop walks the cursor through the whole table, from
    // First to Eof.
    const int current = m_rows.RecNo();
    {
        ControlsOff quiet(m_rows);
        for (m_rows.First(); !m_rows.Eof(); m_rows.Next()) {
            m_rows.Edit();
            m_rows.FieldByName(TickField).SetAsBoolean(on);
            m_rows.Post();
        }
        // Each row goes through Edit, set, Post, and the old position is put back while
        // ControlsOff is still in scope.
        m_rows.SetRecNo(current);
    }
}

} // namespace vx
