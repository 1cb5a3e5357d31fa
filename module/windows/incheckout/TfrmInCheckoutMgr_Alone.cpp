/*
 * Builds the window around an InCheckoutLogic that holds the rules and the data. The constructor
 * creates the logic first. It then lays out a tool bar above a horizontal splitter: the two
 * read-only lists go on the left, and the search box and insurance panel go on the right. Each
 * tool bar command and panel callback only forwards to the logic's Stay, Registration or
 * Settlement parts. AfterConstruction opens the logic, then calls RefreshView. RefreshView
 * rebuilds the settlement grid's columns only when the logic's column version has moved, then
 * refreshes the panel.
 */
#include "windows/incheckout/TfrmInCheckoutMgr_Alone.h"

#include "frame/ActionGuard.h"
#include "grid/GridControl.h"
#include "windows/common/ClerkGrids.h"
#include "windows/common/InsurancePanelView.h"
#include "windows/common/ToolBars.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace vx {

using windows::Level;

TfrmInCheckoutMgr_Alone::TfrmInCheckoutMgr_Alone(QWidget* parent,
                                                 std::unique_ptr<windows::InsuranceCentre> centre,
                                                 std::unique_ptr<data::DataPort> data)
    : ClerkForm(parent, InCheckoutLogic::Caption) {
    // The logic must exist before BuildLists and BuildPanelSide, because both read its Stay tables
    // and panel. A null centre or data port is replaced by MakeAdapterCentre or MakeHostDataPort.
    m_logic = std::make_unique<InCheckoutLogic>(
        DefaultUi(), centre ? std::move(centre) : windows::MakeAdapterCentre(),
        data ? std::move(data) : windows::MakeHostDataPort());
    auto* layout = new QVBoxLayout(Body());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(BuildToolBar());
    auto* split = new QSplitter(Qt::Horizontal, Body());
    split->setObjectName("splMain");
    split->addWidget(BuildLists(split));
    split->addWidget(BuildPanelSide(split));
    // Stretch factors 3 and 1 give the lists three quarters of any width gained on resize and the
    // panel side one quarter.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    layout->addWidget(split, 1);
    resize(1100, 680);
}

TfrmInCheckoutMgr_Alone::~TfrmInCheckoutMgr_Alone() = default;

void TfrmInCheckoutMgr_Alone::AfterConstruction() {
    TCForm::AfterConstruction();
    // Open runs inside RunGuarded so a failure while loading goes to the frame's guard.
    // RefreshView follows Open so the panel and the columns show what was just loaded.
    RunGuarded(this, [this] {
        m_logic->Open();
        RefreshView();
    });
}

// Only the part after the first dot names a panel field: "x.y" focuses field "y". A name with no
// dot, or a call before the panel exists, does nothing.
void TfrmInCheckoutMgr_Alone::FocusControl(const std::string& control) {
    const auto dot = control.find('.');
    if (cvg_Insure && dot != std::string::npos)
        cvg_Insure->FocusField(control.substr(dot + 1));
}

void TfrmInCheckoutMgr_Alone::SetUi(windows::ClerkUi ui) {
    // The clerk's answers are merged with the window's own here, in the form, before the logic
    // receives them.
    m_logic->SetUi(MergedUi(std::move(ui)));
}

QToolBar* TfrmInCheckoutMgr_Alone::BuildToolBar() {
    auto* bar = windows::MakeToolBar(Body(), "barRYDJ", "入院登记管理");
    // Card reading is added with AddExclusiveCommand; the four registration and settlement
    // commands below use AddCommand.
    AddExclusiveCommand(bar, "act_ReadCard", "医保刷卡", [this] { m_logic->Stay().ReadCard(); });
    AddCommand(bar, "act_Register", "医保入院登记（更新）",
               [this] { m_logic->Registration().Register(); });
    AddCommand(bar, "act_CancelRegister", "医保入院登记取消",
               [this] { m_logic->Registration().Cancel(); });
    AddCommand(bar, "act_Settle", "医保出院结算", [this] { m_logic->Settlement().Settle(); });
    AddCommand(bar, "act_CancelSettle", "医保出院结算取消",
               [this] { m_logic->Settlement().Cancel(); });
    auto* close = new QAction("关闭", this);
    close->setObjectName("act_Close");
    bar->addAction(close);
    // Close is wired with ConnectAction rather than AddCommand and ends the form with result 0.
    ConnectAction(close, this, [this] { done(0); });
    return bar;
}

QWidget* TfrmInCheckoutMgr_Alone::BuildLists(QWidget* parent) {
    incheckout::Stay& stay = m_logic->Stay();
    auto* lists = new QSplitter(Qt::Vertical, parent);
    // The grid reads stay.kbmVAK1, so it shows whatever rows the logic puts there. The six names
    // in the last list are all amount columns of the eleven shown.
    m_gridVAK1 = windows::MakeReadOnlyGrid(lists, "grdVAK1", stay.kbmVAK1,
                                           {{"VAI04", "结账单据号"},
                                            {"FAB03", "票据号"},
                                            {"VAK21", "全额"},
                                            {"VAK23", "应收金额"},
                                            {"VAK08", "结账金额"},
                                            {"VAK07", "尾数金额"},
                                            {"yhje", "打折优惠"},
                                            {"jmyh", "减免优惠"},
                                            {"BCE03A", "操作员"},
                                            {"VAK13", "结账时间"},
                                            {"VAK17", "说明"}},
                                           {"VAK21", "VAK23", "VAK08", "VAK07", "yhje", "jmyh"});
    lists->addWidget(Level(lists, "医院结算信息", m_gridVAK1));

    // No fixed columns: they come from the rows of the institution's statement.
    m_gridIAS1 = windows::MakeReadOnlyGrid(
        lists, "grdIAS1", stay.kbm_IAS1, {},
        {"本次结算总额", "医保返回费用总额", "统筹支付", "个人账户支付", "现金支付"});
    lists->addWidget(Level(lists, "医保结算信息", m_gridIAS1));
    return lists;
}

QWidget* TfrmInCheckoutMgr_Alone::BuildPanelSide(QWidget* parent) {
    auto* side = new QWidget(parent);
    auto* layout = new QVBoxLayout(side);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* search = new QHBoxLayout();
    // The line edit is kept in a member so the find button's lambda can read it later.
    btnRegNoSearch_RYDJ =
        AddSearchBox(*search, "btnRegNoSearch_RYDJ", "请输入住院号、病人姓名检索住院记录");
    // The lambda reads the box when the button is clicked, so Search gets the text as it is at
    // that moment, not as it was at construction.
    AddSearchButton(
        *search, *btnRegNoSearch_RYDJ, "btnRegNoSearch_RYDJ_Find", "检索",
        [this] { m_logic->Stay().Search(btnRegNoSearch_RYDJ->text().toStdString()); }, true);
    layout->addLayout(search);

    cvg_Insure = new windows::InsurancePanelView(m_logic->Stay().Panel(), m_logic->kbmIAA1, side);
    cvg_Insure->setObjectName("cvg_Insure");
    // Panel changes are passed to the form's Run, the same way the search and commands reach the
    // logic, instead of calling the logic directly from the panel.
    cvg_Insure->onInstitution = [this](int id) {
        Run([this, id] { m_logic->Stay().ChangeInstitution(id); });
    };
    cvg_Insure->onDisease = [this](const std::string& text) {
        Run([this, text] { m_logic->Stay().PickDisease(text); });
    };
    // Thirty-six rows: the panel scrolls on a small screen.
    auto* scroll = new QScrollArea(side);
    scroll->setWidgetResizable(true);
    // Horizontal scrolling is off, so the side gets a minimum width instead. It is the panel's
    // minimum plus the vertical scroll bar's width plus 8, e.g. 300 + 17 + 8 = 325.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(cvg_Insure);
    side->setMinimumWidth(cvg_Insure->minimumWidth() +
                          scroll->verticalScrollBar()->sizeHint().width() + 8);
    layout->addWidget(scroll, 1);
    return side;
}

// Columns are rebuilt only when the logic's settlement column version differs from the one last
// shown, which starts at 0. Repeated refreshes without a change cost nothing.
void TfrmInCheckoutMgr_Alone::SyncSettlementColumns() {
    const incheckout::Stay& stay = m_logic->Stay();
    if (m_settlementColumns == stay.SettlementColumnsVersion())
        return;
    m_settlementColumns = stay.SettlementColumnsVersion();
    widgets::GridView& view = m_gridIAS1->View();
    view.BeginUpdate();
    // Removing from the last index keeps each remaining index valid until the grid is empty.
    while (view.ColumnCount() > 0)
        view.RemoveColumn(view.ColumnCount() - 1);
    // With institution 0 the grid is left with no columns. Otherwise CreateAllColumns builds them
    // from the table and each one is made non-editing.
    if (stay.SettlementColumnsInstitution() != 0) {
        view.CreateAllColumns();
        for (int i = 0; i < view.ColumnCount(); ++i)
            view.Column(i).editing = false;
    }
    view.EndUpdate();
    // Sizing runs after EndUpdate so widths are measured on the finished column set.
    view.AutoSizeColumns();
}

void TfrmInCheckoutMgr_Alone::RefreshView() {
    SyncSettlementColumns();
    cvg_Insure->Refresh();
}

} // namespace vx
