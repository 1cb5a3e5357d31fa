/*
 * Lays out the uncertain-request window: a toolbar whose three commands call into UncertainLogic,
 * and a read-only grid bound to the logic's kbmIBJ1 list. The logic is built first, so the toolbar
 * lambdas and the grid have something to use. The first load runs last, through the frame's guard,
 * once the grid is in place to show the rows.
 */
#include "windows/uncertain/TfrmVxInsurance_Uncertain.h"

#include "frame/ActionGuard.h"
#include "frame/TVxApplication.h"
#include "grid/GridControl.h"
#include "windows/common/ClerkGrids.h"
#include "windows/common/ToolBars.h"

#include <QToolBar>
#include <QVBoxLayout>

namespace vx {

TfrmVxInsurance_Uncertain::TfrmVxInsurance_Uncertain(QWidget* parent, int institution,
                                                     windows::InsuranceCentre& centre,
                                                     data::DataPort& data)
    : ClerkForm(parent, uncertain::Caption), m_ui(DefaultUi()) {
    // Built in the body rather than the initialiser list, after m_ui already holds its value; the
    // clerk name recorded with each step is the logged-in user's.
    m_logic =
        std::make_unique<uncertain::UncertainLogic>(m_ui, centre, data, VXUserInfo::EmpName());
    auto* layout = new QVBoxLayout(Body());
    layout->setContentsMargins(0, 0, 0, 0);
    QToolBar* bar = windows::MakeToolBar(this, "ToolBar1");
    AddCommand(bar, "act_Resolve", "查询处理(&Q)", [this] { m_logic->ResolveCurrent(); });
    AddCommand(bar, "act_Reverse", "冲正(&R)", [this] { m_logic->ReverseCurrent(); });
    AddCommand(bar, "act_ResolveAll", "全部查询处理(&A)", [this] { m_logic->ResolveAll(); });
    windows::AddCloseAction(*bar, *this, [this] { done(0); });
    layout->addWidget(bar);
    // Columns show in the order listed here, not in the order kbmIBJ1 declares its fields.
    m_grid = windows::MakeReadOnlyGrid(this, "GridUncertain", m_logic->kbmIBJ1,
                                       {{"IBJ10", "发送时间"},
                                        {"CommandName", "业务"},
                                        {"VAA07", "就诊ID"},
                                        {"IBJ05", "请求金额"},
                                        {"StateName", "状态"},
                                        {"IBJ02", "请求号"},
                                        {"IAA01", "保险机构ID"},
                                        {"BCE03", "操作员"},
                                        {"Outcome", "处理结果"}},
                                       {"IBJ05"});
    // Only these four columns get fixed widths; the rest keep the grid's defaults. Each field must
    // be one of the grid's columns, because the result of ColumnByField is used without a check.
    for (const auto& [field, width] :
         {std::pair{"IBJ10", 150}, {"StateName", 150}, {"IBJ02", 250}, {"Outcome", 420}})
        m_grid->View().ColumnByField(field)->width = width;
    // Called once, after all four widths are set, so the view takes them up together.
    m_grid->View().NotifyChanged();
    windows::AddGridMenu(*this, *m_grid, uncertain::Caption,
                         {{"查找(&F)", windows::GridMenuAction::Find},
                          {"导出到EXECL文件(E)", windows::GridMenuAction::Export}});
    layout->addWidget(m_grid, 1);
    resize(1200, 420);
    // Runs last so the rows land in a grid that already exists; a failed load is handled by the
    // guard instead of leaving the constructor.
    RunGuarded(this, [this, institution] { m_logic->Load(institution); });
}

TfrmVxInsurance_Uncertain::~TfrmVxInsurance_Uncertain() = default;

void TfrmVxInsurance_Uncertain::SetUi(windows::ClerkUi ui) {
    m_ui = MergedUi(std::move(ui));
}

} // namespace vx
