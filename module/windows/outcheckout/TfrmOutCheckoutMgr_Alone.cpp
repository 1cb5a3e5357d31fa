/*
 * Hosts the outpatient window's three tabs (registration, settlement, refund) over an
 * OutCheckoutLogic, which owns the tables, the insurance panels and the work each command does.
 * The widgets only bind to the logic's tables and forward toolbar, menu and search actions to the
 * matching page of the logic. Dates and the refund institution live in the logic's pages.
 * TakeInput copies the clerk's edits into them, and RefreshView writes the pages' values back into
 * the edits. AfterConstruction opens the logic before anything is shown from it.
 */
#include "windows/outcheckout/TfrmOutCheckoutMgr_Alone.h"

#include "frame/ActionGuard.h"
#include "grid/GridControl.h"
#include "windows/common/ClerkGrids.h"
#include "windows/common/DateEdits.h"
#include "windows/common/InstitutionBox.h"
#include "windows/common/InsurancePanelView.h"
#include "windows/common/ToolBars.h"

#include <QAction>
#include <QComboBox>
#include <QCursor>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

#include <set>

namespace vx {

namespace {

using vx::widgets::GridControl;

using windows::Level;

} // namespace

TfrmOutCheckoutMgr_Alone::TfrmOutCheckoutMgr_Alone(
    QWidget* parent, std::unique_ptr<vx::windows::InsuranceCentre> centre,
    std::unique_ptr<vx::data::DataPort> data)
    : ClerkForm(parent, OutCheckoutLogic::Caption) {
    // A null centre or data port falls back to the adapter centre or the host data port, and the
    // logic takes ownership of whichever it receives. The logic must exist before the Build*Page
    // calls below, because they bind grids and panels to its tables.
    m_logic = std::make_unique<OutCheckoutLogic>(
        DefaultUi(), centre ? std::move(centre) : vx::windows::MakeAdapterCentre(),
        data ? std::move(data) : vx::windows::MakeHostDataPort());
    auto* layout = new QVBoxLayout(Body());
    layout->setContentsMargins(0, 0, 0, 0);
    // The tabs are added in a fixed order: registration, settlement, refund.
    m_pages = new QTabWidget(Body());
    m_pages->setObjectName("pcMain");
    m_pages->addTab(BuildRegistrationPage(), "门诊挂号管理");
    m_pages->addTab(BuildSettlementPage(), "门诊结算");
    m_pages->addTab(BuildRefundPage(), "门诊退费");
    // Each tab switch rewrites the date edits and panels from the logic, so a tab shows the values
    // the logic holds, not stale edits.
    vx::ConnectGuarded(m_pages, &QTabWidget::currentChanged, this, [this] { RefreshView(); });
    layout->addWidget(m_pages);
    resize(1100, 680);
}

TfrmOutCheckoutMgr_Alone::~TfrmOutCheckoutMgr_Alone() = default;

// Open runs with the current time first. The institution box and the edits are filled from what
// the logic holds after that, and the guard wraps all three steps together.
void TfrmOutCheckoutMgr_Alone::AfterConstruction() {
    TCForm::AfterConstruction();
    vx::RunGuarded(this, [this] {
        m_logic->Open(vx::DateTime::Now());
        FillInstitutionBox();
        RefreshView();
    });
}

// The name "cmbIAA01" focuses the refund combo. Any other name is a panel name, a dot and a field.
// For example, "cvg_Insure_MZJS.IAR25" focuses field IAR25 on the settlement panel, while a name
// starting "cvg_Insure." picks the registration panel. A name without a dot focuses nothing.
void TfrmOutCheckoutMgr_Alone::FocusControl(const std::string& control) {
    if (control == "cmbIAA01") {
        cmbIAA01->setFocus();
        return;
    }
    const auto dot = control.find('.');
    // rfind with position 0 only matches at the start, so this is a prefix test.
    windows::InsurancePanelView* panel =
        control.rfind("cvg_Insure_MZJS", 0) == 0 ? cvg_Insure_MZJS : cvg_Insure;
    if (panel && dot != std::string::npos)
        panel->FocusField(control.substr(dot + 1));
}

void TfrmOutCheckoutMgr_Alone::SetUi(outcheckout::Ui ui) {
    // The logic keeps its tables and collaborators; only the clerk's side is replaced.
    m_logic->SetUi(MergedUi(std::move(ui)));
}

// The reverse of RefreshView. The combo's item data is the institution id, and an empty combo
// yields an invalid QVariant, whose toInt is 0.
void TfrmOutCheckoutMgr_Alone::TakeInput() {
    m_logic->RegistrationPage().regDate = windows::FromQDate(dtRegDate_GH->date());
    outcheckout::SettlementPage& settlement = m_logic->SettlementPage();
    settlement.settleStart = windows::FromQDate(dtRegDateStart_MZJS->date());
    settlement.settleEnd = windows::FromQDate(dtRegDateEnd_MZJS->date());
    outcheckout::RefundPage& refund = m_logic->RefundPage();
    refund.refundStart = windows::FromQDate(edtDateStart->date());
    refund.refundEnd = windows::FromQDate(edtDateEnd->date());
    refund.refundInstitution = cmbIAA01->currentData().toInt();
}

QWidget* TfrmOutCheckoutMgr_Alone::BuildRegistrationPage() {
    OutCheckoutLogic& logic = *m_logic;
    auto* page = new QWidget(this);
    page->setObjectName("tsMZGH");
    auto* layout = new QVBoxLayout(page);
    auto* bar = windows::MakeToolBar(page, "barMZGH", "门诊挂号");
    // Card reading goes to the logic with the registration page named, so the card lands in that
    // page's panel.
    AddExclusiveCommand(bar, "act_ReadCard_GH", "医保刷卡",
                        [this] { m_logic->ReadCard(OutCheckoutLogic::Page::Registration); });
    AddCommand(bar, "act_Register_GH", "医保门诊挂号",
               [this] { m_logic->RegistrationPage().Register(); });
    AddCommand(bar, "act_Cancel_GH", "医保门诊退号",
               [this] { m_logic->RegistrationPage().CancelRegistration(); });
    layout->addWidget(bar);

    auto* search = new QHBoxLayout();
    search->addWidget(new QLabel("挂号日期", page));
    dtRegDate_GH = windows::MakeDateEdit(page, "dtRegDate_GH");
    search->addWidget(dtRegDate_GH);
    btnRegNoSearch_GH = AddSearchBox(*search, "btnRegNoSearch_GH", "请输入门诊号检索挂号记录");
    AddSearchButton(
        *search, *btnRegNoSearch_GH, "btnRegNoSearch_GH_Find", "检索",
        [this] {
            m_logic->RegistrationPage().SearchRegistration(btnRegNoSearch_GH->text().toStdString());
        },
        true);
    layout->addLayout(search);

    auto* split = new QSplitter(Qt::Horizontal, page);
    // The grid is read-only and shows the logic's registration table through the listed
    // field/caption pairs.
    m_gridMZGH = windows::MakeReadOnlyGrid(
        split, "grdMZGH", logic.RegistrationPage().kbmMZGH,
        {{"VAC02", "就诊号"},   {"BCB02", "号别"},     {"BAO02", "号类"},     {"BCB03", "类别"},
         {"VAC06", "复诊"},     {"BBY05", "项目"},     {"BCK03", "科室"},     {"BCE03A", "医生"},
         {"VAC09", "号序"},     {"VAA02", "卡号"},     {"VAA03", "门诊号"},   {"VAA05", "姓名"},
         {"ABW01", "性别"},     {"BDP02", "病人类别"}, {"ABC02", "费别"},     {"VAC36", "挂号时间"},
         {"BCE03A", "操作员"},  {"VAC45", "状态"},     {"VAC70", "结算状态"}, {"VAA34", "电话"},
         {"VAA35", "移动电话"}, {"VAA33", "住址"}});
    split->addWidget(Level(split, "挂号信息", m_gridMZGH));
    // The panel view edits the logic's registration panel. Institution and disease picks go back
    // through Run to the logic, naming the same page.
    cvg_Insure = new windows::InsurancePanelView(logic.Panel(OutCheckoutLogic::Page::Registration),
                                                 logic.kbmIAA1, split);
    cvg_Insure->setObjectName("cvg_Insure");
    cvg_Insure->onInstitution = [this](int id) {
        Run([this, id] { m_logic->ChangeInstitution(OutCheckoutLogic::Page::Registration, id); });
    };
    cvg_Insure->onDisease = [this](const std::string& text) {
        Run([this, text] { m_logic->PickDisease(OutCheckoutLogic::Page::Registration, text); });
    };
    split->addWidget(cvg_Insure);
    // The list side gets three parts of the width for each part the panel gets.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    layout->addWidget(split, 1);
    return page;
}

QWidget* TfrmOutCheckoutMgr_Alone::BuildSettlementPage() {
    OutCheckoutLogic& logic = *m_logic;
    auto* page = new QWidget(this);
    page->setObjectName("tsMZJS");
    auto* layout = new QVBoxLayout(page);
    auto* bar = windows::MakeToolBar(page, "barMZJS", "门诊结算");
    AddExclusiveCommand(bar, "act_ReadCard_MZJS", "医保刷卡",
                        [this] { m_logic->ReadCard(OutCheckoutLogic::Page::Settlement); });
    AddCommand(bar, "act_Settle_MZJS", "医保门诊结算",
               [this] { m_logic->SettlementPage().Settle(); });
    AddCommand(bar, "act_DeleteCheckout_MZJS", "删除门诊结算单",
               [this] { m_logic->SettlementPage().DropCurrentCheckout(); });
    layout->addWidget(bar);

    auto* search = new QHBoxLayout();
    search->addWidget(new QLabel("挂号起止日期", page));
    dtRegDateStart_MZJS = windows::MakeDateEdit(page, "dtRegDateStart_MZJS");
    dtRegDateEnd_MZJS = windows::MakeDateEdit(page, "dtRegDateEnd_MZJS");
    search->addWidget(dtRegDateStart_MZJS);
    search->addWidget(dtRegDateEnd_MZJS);
    btnRegNoSearch_MZJS = AddSearchBox(*search, "btnRegNoSearch_MZJS", "请输入门诊号检索挂号记录");
    // Builds one click handler per button. The box text is read at click time, and append decides
    // whether the search replaces the list (主单) or adds to it (追加).
    auto searchCheckouts = [this](bool append) {
        return [this, append] {
            m_logic->SettlementPage().SearchCheckouts(btnRegNoSearch_MZJS->text().toStdString(),
                                                      append);
        };
    };
    AddSearchButton(*search, *btnRegNoSearch_MZJS, "btnMain_MZJS", "主单", searchCheckouts(false),
                    true)
        ->setDefault(true);
    AddSearchButton(*search, *btnRegNoSearch_MZJS, "btnAppend_MZJS", "追加", searchCheckouts(true),
                    false);
    layout->addLayout(search);

    auto* split = new QSplitter(Qt::Horizontal, page);
    auto* lists = new QSplitter(Qt::Vertical, split);
    // The trailing list names the amount column among those shown.
    m_gridVAK1 = windows::MakeReadOnlyGrid(lists, "grdVAK1", logic.SettlementPage().kbmVAK1,
                                           {{"Selected", "医保结算"},
                                            {"VAA03", "门诊号"},
                                            {"BCB02", "号别"},
                                            {"BCK03A", "就诊科室"},
                                            {"VAA05", "姓名"},
                                            {"ABW01", "性别"},
                                            {"VAA10", "年龄"},
                                            {"VAI04", "结账单据号"},
                                            {"VAK08", "结账金额"},
                                            {"VAK13", "结帐时间"}},
                                           {"VAK08"});
    // Column 0 is Selected. It alone is made editable, so the clerk can tick checkouts for
    // settlement. NotifyChanged lets the grid take up the changed column setting.
    m_gridVAK1->View().Column(0).editing = true;
    m_gridVAK1->View().NotifyChanged();
    // The select-all and clear menu is parented to the grid and pops up at the cursor on a right
    // click in the table.
    auto* menu = new QMenu(m_gridVAK1);
    menu->setObjectName("pmVAK1");
    AddCommand(menu, "act_SelectAll_MZJS", "全部选择",
               [this] { m_logic->SettlementPage().SelectAll(true); });
    AddCommand(menu, "act_ClearSelection_MZJS", "清除选择",
               [this] { m_logic->SettlementPage().SelectAll(false); });
    m_gridVAK1->TableView()->setContextMenuPolicy(Qt::CustomContextMenu);
    vx::ConnectGuarded(m_gridVAK1->TableView(), &QWidget::customContextMenuRequested, this,
                       [menu] { menu->popup(QCursor::pos()); });
    lists->addWidget(Level(lists, "门诊结算单", m_gridVAK1));
    // The details grid shows kbmVAJ1, the charge lines of the checkout current in the list above.
    // The trailing list names its money columns.
    m_gridVAJ1 = windows::MakeReadOnlyGrid(
        lists, "grdVAJ1", logic.SettlementPage().kbmVAJ1,
        {{"VAI04", "单据号"},
         {"BDN02", "类别"},
         {"BBY05", "名称"},
         {"BBY06", "规格"},
         {"ABF02", "费别"},
         {"VAJ35", "单位"},
         {"BBY08", "单位"},
         {"CountNexts", "数次"},
         {"VAJ25", "总量"},
         {"VAJ33", "单价"},
         {"SuitMoney", "应收金额"},
         {"FactMoney", "实收金额"},
         {"VAJ36", "全额"},
         {"VAJ38", "结账金额"},
         {"yhje", "打折优惠"},
         {"jmyh", "减免优惠"},
         {"BCK03", "开单科室"},
         {"BCE03B", "医生"},
         {"BCK03A", "执行科室"},
         {"ABC02", "类型"},
         {"BCE03A", "划价人"},
         {"VAJ57", "摘要"},
         {"VAJ05", ""}},
        {"VAJ33", "SuitMoney", "FactMoney", "VAJ36", "VAJ38", "yhje", "jmyh"});
    // The last column, VAJ05, is shown without a caption.
    m_gridVAJ1->View().Column(m_gridVAJ1->View().ColumnCount() - 1).showCaption = false;
    lists->addWidget(Level(lists, "费用明细", m_gridVAJ1));
    split->addWidget(lists);
    // The settlement tab has its own panel view over the logic's settlement panel, separate from
    // the registration one. FocusControl tells the two apart by the "cvg_Insure_MZJS" prefix.
    cvg_Insure_MZJS = new windows::InsurancePanelView(
        logic.Panel(OutCheckoutLogic::Page::Settlement), logic.kbmIAA1, split);
    cvg_Insure_MZJS->setObjectName("cvg_Insure_MZJS");
    cvg_Insure_MZJS->onInstitution = [this](int id) {
        Run([this, id] { m_logic->ChangeInstitution(OutCheckoutLogic::Page::Settlement, id); });
    };
    cvg_Insure_MZJS->onDisease = [this](const std::string& text) {
        Run([this, text] { m_logic->PickDisease(OutCheckoutLogic::Page::Settlement, text); });
    };
    split->addWidget(cvg_Insure_MZJS);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    layout->addWidget(split, 1);
    return page;
}

QWidget* TfrmOutCheckoutMgr_Alone::BuildRefundPage() {
    OutCheckoutLogic& logic = *m_logic;
    auto* page = new QWidget(this);
    page->setObjectName("tsMZTF");
    auto* layout = new QVBoxLayout(page);
    auto* bar = windows::MakeToolBar(page, "barMZTF", "门诊退费");
    AddCommand(bar, "act_Refund", "医保门诊退费", [this] { m_logic->RefundPage().Refund(); });
    layout->addWidget(bar);

    auto* search = new QHBoxLayout();
    search->addWidget(new QLabel("医保结算起止日期", page));
    edtDateStart = windows::MakeDateEdit(page, "edtDateStart");
    edtDateEnd = windows::MakeDateEdit(page, "edtDateEnd");
    search->addWidget(edtDateStart);
    search->addWidget(edtDateEnd);
    search->addWidget(new QLabel("保险机构", page));
    // The box is filled from kbmIAA1 in FillInstitutionBox once the logic is open. Its current
    // item data becomes refundInstitution in TakeInput.
    cmbIAA01 = new QComboBox(page);
    cmbIAA01->setObjectName("cmbIAA01");
    cmbIAA01->setMinimumWidth(140);
    search->addWidget(cmbIAA01);
    search->addWidget(new QLabel("病人检索", page));
    edtKeyWord =
        AddSearchBox(*search, "edtKeyWord", "请输入门诊号或姓名拼音码检索病人起止时间段内结账记录");
    AddSearchButton(
        *search, *edtKeyWord, "btnKeyWord", "检索",
        [this] {
            // The text goes in as a named string and is written back afterwards, so the box shows
            // whatever SearchSettlements leaves in it.
            std::string text = edtKeyWord->text().toStdString();
            m_logic->RefundPage().SearchSettlements(text);
            edtKeyWord->setText(QString::fromStdString(text));
        },
        true);
    layout->addLayout(search);

    // The refund grid lists the logic's settlement records (kbmIAS1). Money columns are named
    // last.
    m_gridIAS1 = windows::MakeReadOnlyGrid(page, "grdIAS1", logic.RefundPage().kbmIAS1,
                                           {{"VAA03", "门诊号"},
                                            {"IAR25", "社保登记号"},
                                            {"IAI03", "医疗类别"},
                                            {"VAA05", "姓名"},
                                            {"ABW01", "性别"},
                                            {"VAA10", "年龄"},
                                            {"VAA15", "身份证号"},
                                            {"IAS37", "总金额"},
                                            {"IAS39", "医保返回总额"},
                                            {"IAS40", "现金"},
                                            {"IAS45", "赔付总额"},
                                            {"IAS46", "个人账户支付"},
                                            {"IAS28", "结算时间"},
                                            {"BCE03A", "医生"},
                                            {"BCK03", "就诊科室"},
                                            {"IAK04", "医保卡号"},
                                            {"IAK05", "保险号"},
                                            {"IAS12", "中心结算流水号"},
                                            {"IAS31", "状态"}},
                                           {"IAS37", "IAS39", "IAS40", "IAS45", "IAS46"});
    layout->addWidget(m_gridIAS1, 1);
    return page;
}

void TfrmOutCheckoutMgr_Alone::FillInstitutionBox() {
    OutCheckoutLogic& logic = *m_logic;
    // The blocker mutes the combo's signals while its items are rebuilt and lifts them when the
    // function returns. The current choice comes from refundInstitution.
    const QSignalBlocker block(cmbIAA01);
    windows::FillInstitutionBoxOn(*cmbIAA01, logic.kbmIAA1, logic.RefundPage().refundInstitution);
}

// Writes the pages' dates back into all five date edits and redraws both insurance panels. The
// institution combo is not touched here; only FillInstitutionBox sets it.
void TfrmOutCheckoutMgr_Alone::RefreshView() {
    dtRegDate_GH->setDate(windows::ToQDate(m_logic->RegistrationPage().regDate));
    const outcheckout::SettlementPage& settlement = m_logic->SettlementPage();
    dtRegDateStart_MZJS->setDate(windows::ToQDate(settlement.settleStart));
    dtRegDateEnd_MZJS->setDate(windows::ToQDate(settlement.settleEnd));
    const outcheckout::RefundPage& refund = m_logic->RefundPage();
    edtDateStart->setDate(windows::ToQDate(refund.refundStart));
    edtDateEnd->setDate(windows::ToQDate(refund.refundEnd));
    cvg_Insure->Refresh();
    cvg_Insure_MZJS->Refresh();
}

} // namespace vx
