/*
 * Builds the insurance charge item matching window and binds it to MatchingLogic, which holds the
 * lists and does the work. The window provides the toolbar commands, the institution box and
 * search row, three hospital list grids on tabs, and the centre item and rate grids below them.
 * Every UI answer the logic needs (selection, questions, browse, edit and history windows, busy
 * text) comes from WindowUi as a lambda over this window. The current page and institution live in
 * the logic; RefreshView copies them into the tab and box under m_filling, so their change signals
 * do not call back into the logic.
 */
#include "windows/matching/TfrmVXInsurance_IAM1.h"

#include "data/RowValues.h"
#include "frame/ActionGuard.h"
#include "frame/TVxApplication.h"
#include "frame/msgbox/TMsgBoxEx.h"
#include "grid/GridControl.h"
#include "grid/GridProxyModel.h"
#include "hostapi/Records.h"
#include "services/GridLayout.h"
#include "windows/common/ClerkGrids.h"
#include "windows/common/InstitutionBox.h"
#include "windows/common/QtText.h"
#include "windows/common/ToolBars.h"
#include "windows/matching/MatchRecords.h"
#include "windows/matching/MatchingGrids.h"
#include "windows/matching/ScrollPause.h"
#include "windows/matching/TfrmHistoryIAM2.h"
#include "windows/matching/TfrmShowDataSet.h"
#include "windows/matching/TfrmVXInsurance_IAM1_Edit.h"
#include "windows/matching/TfrmVXInsurance_IAM1_Find.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <span>

namespace vx {

using matching::BatchKind;
using matching::ItemType;
using matching::MatchState;

namespace {

using windows::Q;

using Column = windows::ColumnSpec;

// Drug list columns. Every hospital list starts with IAM06_Color, which is shown as state text.
constexpr Column MedColumns[] = {
    {"IAM06_Color", "状态"}, {"BBX04", "药品编码"}, {"BBY04", "规格编码"},  {"BBX05", "通用名"},
    {"BBY05", "商品名"},     {"BBY06", "规格"},     {"BBY08", "单位"},      {"BDG02", "剂量单位"},
    {"BAP02", "剂型"},       {"BAG03", "含量"},     {"BDG02A", "门诊单位"}, {"BAG05", "门诊包装"},
    {"BDG02B", "住院单位"},  {"BAG07", "住院包装"}, {"BDG02C", "药库单位"}, {"BAG09", "药库包装"},
    {"BAG40", "价格单位"},   {"BAG41", "价格包装"}, {"BBY25", "价格"},      {"BAG18", "批发价"},
    {"BAG23", "成本价"},     {"BAG19", "指导价"},   {"BAG11", "产地类型"},  {"BAG13", "自制药品"},
    {"BAG15", "批准文号"},   {"BBE02", "产地"},     {"ABF02", "收据费别"},  {"BBY10", "标准编码"},
    {"BBY11", "备用编码"}};

constexpr Column TarColumns[] = {
    {"IAM06_Color", "状态"}, {"BBY04", "收费项目编码"}, {"BBY05", "名称"},
    {"BBY06", "规格"},       {"BBY08", "单位"},         {"BBY25", "单价"},
    {"ABF02", "收据费别"},   {"BBY10", "标准编码"},     {"BBY11", "备用编码"}};

constexpr Column MaterialColumns[] = {
    {"IAM06_Color", "状态"}, {"BBX04", "材料编码"}, {"BBY04", "规格编码"}, {"BBX05", "通用名"},
    {"BBY05", "商品名"},     {"BBY06", "规格"},     {"BBY08", "单位"},     {"BDG02", "剂量单位"},
    {"BCT30", "剂量规格"},   {"BCT18", "包装单位"}, {"BCT19", "换算系数"}, {"BBY25", "价格"},
    {"BCT20", "批发价"},     {"BCT23", "成本价"},   {"BCT08", "自制材料"}, {"BCT06", "一次性材料"},
    {"BCT15", "批准文号"},   {"ACN02", "产地类型"}, {"BBE02", "生产商"},   {"ABF02", "收据费别"},
    {"BBY10", "标准编码"},   {"BBY11", "备用编码"}};

constexpr Column CentreColumns[] = {
    {"IAA03", "保险机构"},      {"IAM10", "开始生效日期"}, {"IAM11", "失效日期"},
    {"IAM12", "医院项目编码"},  {"IAM13", "医院项目名称"}, {"IAH04", "中心项目编码"},
    {"IAH05", "中心项目名称"},  {"IAH06", "商品名"},       {"IAH07", "英文名称"},
    {"IAH14", "规格"},          {"IAH48", "包装规格"},     {"IAH15", "剂型"},
    {"IAH16", "单位"},          {"IAM17", "中心单位换算"}, {"IAF03", "保险费别代码"},
    {"IAF04", "保险费别"},      {"IAE03", "赔付类型代码"}, {"IAE04", "赔付类型"},
    {"IAH17", "参考价"},        {"IAH18", "限价"},         {"IAH41", "项目内涵"},
    {"IAH33", "标准编码"},      {"IAH25", "自负比例"},     {"IAH32", "产地"},
    {"IAH36", "批准文号"},      {"IAH43", "说明"},         {"IAH44", "备注"},
    {"IAH46", "项目失效日期 "}, {"IAH42", "除外内容"},     {"IAM06", "审核状态"},
    {"IAM07", "对码说明"},      {"BCE03", "对码人"},       {"IAM16", "对码时间"}};

constexpr Column RateColumns[] = {{"IAW04", "偿付费别"},
                                  {"IAK25B", "人员类别"},
                                  {"ACF03", "业务类型"},
                                  {"IAV05", "自负比例"},
                                  {"FundPayRate", "报销比例"}};

// Adds each column read-only in array order, then notifies the view once.
void AddColumns(widgets::GridControl& grid, std::span<const Column> columns) {
    for (const Column& c : columns)
        grid.View().AddColumn(c.field, Q(c.caption)).editing = false;
    grid.View().NotifyChanged();
}

} // namespace

// A null centre, data port or record maker falls back to the adapter centre, the host data port or
// the production records, so callers may pass their own.
TfrmVXInsurance_IAM1::TfrmVXInsurance_IAM1(QWidget* parent,
                                           std::unique_ptr<windows::InsuranceCentre> centre,
                                           std::unique_ptr<data::DataPort> data,
                                           matching::BatchRecordMaker makeRecord)
    : ClerkForm(parent, matching::Caption) {
    // The logic is created before any grid, because BuildLists binds grids to its tables and
    // BuildBar captures it.
    m_logic = std::make_unique<matching::MatchingLogic>(
        DefaultUi(), WindowUi(), centre ? std::move(centre) : windows::MakeAdapterCentre(),
        data ? std::move(data) : windows::MakeHostDataPort(),
        makeRecord ? std::move(makeRecord) : matching::ProductionRecords());
    auto* layout = new QVBoxLayout(Body());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(BuildBar());
    layout->addWidget(BuildSearch(Body()));
    layout->addWidget(BuildLists(Body()), 1);
    // The wait label floats over the body rather than sitting in the layout; Busy places and shows
    // it.
    m_wait = new QLabel(Body());
    m_wait->setObjectName("lblWait");
    m_wait->setAlignment(Qt::AlignCenter);
    m_wait->setStyleSheet("QLabel{background:#FFFFE1;border:1px solid #888;padding:8px;}");
    m_wait->hide();
    resize(1280, 760);
}

TfrmVXInsurance_IAM1::~TfrmVXInsurance_IAM1() = default;

matching::MatchingUi TfrmVXInsurance_IAM1::WindowUi() {
    matching::MatchingUi ui;
    // These answers resolve the grid of the logic's current page at call time, not at
    // construction.
    ui.selectedRows = [this] { return SelectedRows(); };
    ui.selectCurrent = [this] {
        QTableView* table = HospitalGrid(m_logic->Page()).TableView();
        if (table->currentIndex().isValid())
            table->selectionModel()->select(table->currentIndex(),
                                            QItemSelectionModel::ClearAndSelect |
                                                QItemSelectionModel::Rows);
    };
    ui.selectAll = [this] { HospitalGrid(m_logic->Page()).TableView()->selectAll(); };
    ui.clearSelection = [this] { HospitalGrid(m_logic->Page()).TableView()->clearSelection(); };
    // Custom buttons come back counted from FirstCustom. The first three map to 0, 1 and 2, e.g.
    // FirstCustom+1 gives 1; any other result gives -1.
    ui.ask3 = [](const std::string& text, const std::string& title, const std::string& buttons) {
        const int answer =
            AppBridge().MessageBoxButtons(text, title, 0, 0, hostapi::MsgStyle::Question, buttons);
        const int index = answer - hostapi::MsgResult::FirstCustom;
        return index >= 0 && index <= 2 ? index : -1;
    };
    ui.askTitled = [this](const std::string& text, const std::string& title) {
        return ShowMsgBoxOwned(this, text, {}, title, {},
                               hostapi::MsgStyle::Question | hostapi::MsgStyle::YesNo) ==
               hostapi::MsgResult::Yes;
    };
    ui.busy = [this](const std::string& text) { Busy(text); };
    ui.showList = [](MemTable& list, const std::string& title) {
        TfrmShowDataSet::ShowTable(list, title);
    };
    ui.chooseFromList = [](MemTable& list, const std::string& title, const std::string& caption,
                           const std::string& layout) {
        return TfrmShowDataSet::ChooseRow(list, title, caption, layout);
    };
    ui.editMatch = [this](int institution, MemTable& hospital, ItemType type,
                          MemTable& institutions) {
        TfrmVXInsurance_IAM1_Edit::EditMatches(this, institution, hospital, type, institutions);
    };
    ui.askFind = [this](int institution, matching::CentreItemFind& find) {
        return TfrmVXInsurance_IAM1_Find::Ask(this, m_logic->Data(), institution, find);
    };
    ui.showHistory = [](int institution, int item, const std::string& name, bool deletable) {
        TfrmHistoryIAM2::ShowHistory(institution, item, name, deletable);
    };
    // The history deletion right is read from whether the frame left act_IAM2_Del visible.
    ui.historyDeletable = [this] { return m_actHistoryDelete && m_actHistoryDelete->isVisible(); };
    ui.operatorId = [] { return VXUserInfo::Empid(); };
    ui.operatorName = [] { return VXUserInfo::EmpName(); };
    return ui;
}

// Clerk answers are merged with the defaults. Only the window answers named below are taken from
// windowUi; selectCurrent, selectAll, clearSelection, historyDeletable and the operator answers
// always stay this window's own.
void TfrmVXInsurance_IAM1::SetUi(windows::ClerkUi ui, matching::MatchingUi windowUi) {
    m_logic->SetClerkUi(MergedUi(std::move(ui)));
    matching::MatchingUi merged = WindowUi();
    TakeIfSet(merged.selectedRows, windowUi.selectedRows);
    TakeIfSet(merged.ask3, windowUi.ask3);
    TakeIfSet(merged.askTitled, windowUi.askTitled);
    TakeIfSet(merged.showList, windowUi.showList);
    TakeIfSet(merged.busy, windowUi.busy);
    TakeIfSet(merged.chooseFromList, windowUi.chooseFromList);
    TakeIfSet(merged.editMatch, windowUi.editMatch);
    TakeIfSet(merged.askFind, windowUi.askFind);
    TakeIfSet(merged.showHistory, windowUi.showHistory);
    m_logic->SetUi(std::move(merged));
}

// The menu hangs on an instant-popup tool button. The bar's action for that button is named after
// the menu plus "_Button".
QMenu* TfrmVXInsurance_IAM1::AddMenu(QToolBar* bar, const char* name, const char* caption) {
    auto* menu = new QMenu(Q(caption), this);
    menu->setObjectName(name);
    auto* button = new QToolButton(bar);
    button->setText(menu->title());
    button->setMenu(menu);
    button->setPopupMode(QToolButton::InstantPopup);
    QAction* placed = bar->addWidget(button);
    placed->setObjectName(QString(name) + "_Button");
    return menu;
}

QToolBar* TfrmVXInsurance_IAM1::BuildBar() {
    auto* bar = windows::MakeToolBar(Body(), "MainToolBar");
    // Commands capture the logic by reference; the window owns it, so it outlives the bar's
    // actions.
    matching::MatchingLogic& logic = *m_logic;

    QMenu* query = AddMenu(bar, "mnuQuery", "对码查询(&Q)");
    AddCommand(query, "act_QRY_NOMATCHED_ITEM", "未对码项目(&N)",
               [&logic] { logic.QueryUnmatched(); });
    AddCommand(query, "act_QRY_MATCHED_ITEM", "已对码项目(&H)", [&logic] { logic.QueryMatched(); });
    AddCommand(query, "act_WrongMatchINfo",
               "匹配错误的项目(当中心目录发生变更时，关联的中心编码不存在的情况）",
               [&logic] { logic.QueryWrong(); });
    AddCommand(query, "act_QryStopMatchInfo", "查询停用对码项目(以中心目录截止时间为准）",
               [&logic] { logic.QueryStopped(); });
    AddCommand(query, "act_QryItem_ByCentreItem", "根据关联的中心项目信息查找医院项目",
               [&logic] { logic.QueryByCentreItem(); });

    QMenu* uploads = AddMenu(bar, "mnuUploadQuery", "对码上传查询(&W)");
    AddCommand(uploads, "act_NotUploadIAM1", "未上传至中心的已对码项目(&V)",
               [&logic] { logic.QueryInState(MatchState::NotUploaded); });
    AddCommand(uploads, "act_UpLoadIAM1_WaitPass", "中心未审核",
               [&logic] { logic.QueryInState(MatchState::Waiting); });
    AddCommand(uploads, "act_UpLoadIAM1_Pass", "中心已审核(&Z)",
               [&logic] { logic.QueryInState(MatchState::Passed); });
    AddCommand(uploads, "act_UpLoadIAM1_NotPass", "中心审核未通过(&X)",
               [&logic] { logic.QueryInState(MatchState::Refused); });
    AddCommand(uploads, "act_UpLoadedIAM1", "已上传至中心的已对码项目(&J)",
               [&logic] { logic.QueryUploaded(); });

    AddExclusiveCommand(bar, "act_Match", "对码(&M)", [&logic] { logic.Match(); });
    AddExclusiveCommand(bar, "act_AutoMatch", "自动对码(&E)", [&logic] { logic.AutoMatch(); });
    AddExclusiveCommand(bar, "act_Match_Undo", "删除对码信息(&D)",
                        [&logic] { logic.DeleteMatches(); });

    QMenu* more = AddMenu(bar, "mnuMore", "扩展功能");
    AddExclusiveCommand(more, "btnMatchByGYZZ", "以国药准字对码",
                        [&logic] { logic.MatchByApproval(); });
    AddCommand(more, "btnQueryMatchedRe", "查询重复对码项目", [&logic] { logic.QueryMatched(); });
    // Both history commands open the same history. Whether deletion is allowed comes from the
    // visibility of act_IAM2_Del, through historyDeletable.
    AddCommand(more, "btnQueryHistoryMatchInfo", "查看历史对码信息",
               [&logic] { logic.ShowHistory(); });
    // The right to delete history rows: the frame hides it from users without the right.
    m_actHistoryDelete =
        AddCommand(more, "act_IAM2_Del", "删除历史对码信息", [&logic] { logic.ShowHistory(); });

    m_reportMenu = AddMenu(bar, "mnuReport", "医院项目上报操作");
    // The report menu's button is the action just added to the bar. Hiding that action hides the
    // whole menu.
    m_reportMenuAction = bar->actions().last();
    m_actReport = AddExclusiveCommand(m_reportMenu, "act_UpLoadHosItem", "项目上报(&L)",
                                      [&logic] { logic.RunBatch(BatchKind::Report); });
    m_actUndoReport = AddExclusiveCommand(m_reportMenu, "act_UpLoadHosItem_Undo", "撤销项目上报",
                                          [&logic] { logic.RunBatch(BatchKind::UndoReport); });

    QMenu* upload = AddMenu(bar, "mnuUpload", "对码信息上传操作");
    AddExclusiveCommand(upload, "act_UploadMatchInf", "上传对码信息(&U)",
                        [&logic] { logic.RunBatch(BatchKind::Upload); });
    AddExclusiveCommand(upload, "act_UpLoadMatchInf_Undo", "撤销对码信息上传(&P)",
                        [&logic] { logic.RunBatch(BatchKind::UndoUpload); });
    AddExclusiveCommand(upload, "act_DownLoadMatchInf", "下载对码信息审核结果(&L)",
                        [&logic] { logic.RunBatch(BatchKind::Download); });

    windows::AddCloseAction(*bar, *this, [this] { done(0); });
    return bar;
}

QWidget* TfrmVXInsurance_IAM1::BuildSearch(QWidget* parent) {
    auto* panel = new QWidget(parent);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(4, 2, 4, 2);
    row->addWidget(new QLabel(Q("保险机构"), panel));
    m_institution = new QComboBox(panel);
    m_institution->setObjectName("cmbIAA01");
    m_institution->setMinimumWidth(180);
    row->addWidget(m_institution);
    ConnectGuarded(
        m_institution, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] {
            // Programmatic fills and refreshes set m_filling, so only a user's choice reaches
            // SetInstitution.
            if (m_filling)
                return;
            Run([this] { m_logic->SetInstitution(m_institution->currentData().toInt()); });
        });
    m_findKey = AddSearchBox(*row, "edtFindKey", "请输入编码、名称、拼音码、五笔码");
    // The key is trimmed before it is searched.
    AddSearchButton(
        *row, *m_findKey, "act_QRY_ITEM", "对码查询(&Q)",
        [this] { m_logic->Search(m_findKey->text().trimmed().toStdString()); }, true);
    return panel;
}

// Picks columns by item type; any type other than drug or charge item gets the material columns.
widgets::GridControl* TfrmVXInsurance_IAM1::MakeHospitalGrid(QWidget* parent, const char* name,
                                                             MemTable& table, ItemType type) {
    widgets::GridControl* grid = matching::MakeListGrid(parent, name, table, false);
    const std::span<const Column> columns =
        type == ItemType::Drug         ? std::span<const Column>(MedColumns)
        : type == ItemType::ChargeItem ? std::span<const Column>(TarColumns)
                                       : std::span<const Column>(MaterialColumns);
    AddColumns(*grid, columns);
    // IAM06_Color shows the state text, e.g. 1 as "待审核". A null value stays blank instead of being
    // passed to StateText.
    grid->DisplayModel().SetCellText([&table](int row, int column, const QString& text) {
        if (column >= 0 && column == table.FieldIndex("IAM06_Color")) {
            const Variant& value = table.ValueAt(row, column);
            return value.IsNull() ? QString()
                                  : QString::fromStdString(matching::StateText(value.AsInt()));
        }
        return text;
    });
    matching::AddGridServices(*this, *grid, "未命名", {});
    // A double click runs the same Match as the toolbar command.
    ConnectGuarded(grid->TableView(), &QAbstractItemView::doubleClicked, this,
                   [this] { Run([this] { m_logic->Match(); }); });
    return grid;
}

QWidget* TfrmVXInsurance_IAM1::BuildLists(QWidget* parent) {
    auto* split = new QSplitter(Qt::Vertical, parent);
    split->setObjectName("splLists");
    m_pages = new QTabWidget(split);
    m_pages->setObjectName("pcLocal");
    // Tabs are added in ItemType order, so the type is the tab index plus one: drug 0→1, charge
    // item 1→2, material 2→3.
    m_gridMed = MakeHospitalGrid(m_pages, "GridMedDBV", m_logic->kbmMed, ItemType::Drug);
    m_gridTar = MakeHospitalGrid(m_pages, "GridTarDBV", m_logic->kbmTar, ItemType::ChargeItem);
    m_gridMaterial =
        MakeHospitalGrid(m_pages, "GridMaterialDBV", m_logic->kbmMaterial, ItemType::Material);
    m_pages->addTab(m_gridMed, Q("医院药品目录"));
    m_pages->addTab(m_gridTar, Q("医院收费项目目录"));
    m_pages->addTab(m_gridMaterial, Q("医院材料目录"));
    // Tab changes made by the user move the logic's page; changes made by RefreshView are skipped
    // through m_filling.
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int index) {
        if (m_filling)
            return;
        RunGuarded(
            this, [this, index] { Run([this, index] { m_logic->SetPage(ItemType(index + 1)); }); });
    });
    split->addWidget(m_pages);

    m_centrePages = new QTabWidget(split);
    m_centrePages->setObjectName("pcCenter");
    m_gridCentre =
        matching::MakeListGrid(m_centrePages, "GridCenterItemDBV", m_logic->kbmCenterItem, false);
    AddColumns(*m_gridCentre, CentreColumns);
    // Centre rows keep black text. The background follows the review state through StateCellColour
    // against the palette base colour, and a missing IAM06 field passes -1.
    m_gridCentre->DisplayModel().SetRowLook([this](int row, int role) -> QVariant {
        const MemTable& centre = m_logic->kbmCenterItem;
        if (role == Qt::ForegroundRole)
            return QBrush(Qt::black);
        if (role != Qt::BackgroundRole)
            return {};
        const int column = centre.FieldIndex("IAM06");
        const int state = column < 0 ? -1 : centre.ValueAt(row, column).AsInt();
        return QBrush(matching::StateCellColour(state, palette().base().color()));
    });
    matching::AddGridServices(*this, *m_gridCentre, "未命名", {});
    m_centrePages->addTab(m_gridCentre, Q("项目对照信息"));
    m_gridRate = matching::MakeListGrid(m_centrePages, "GridRateDBV", m_logic->kbmRate, false);
    AddColumns(*m_gridRate, RateColumns);
    matching::AddGridServices(*this, *m_gridRate, "未命名", {});
    m_centrePages->addTab(m_gridRate, Q("对应的中心项目的比例信息"));
    split->addWidget(m_centrePages);
    // The hospital tabs take three fifths of any extra height and the centre tabs two fifths.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    return split;
}

// Drug, and any value outside the enum, falls through to the drug grid.
widgets::GridControl& TfrmVXInsurance_IAM1::HospitalGrid(ItemType type) {
    switch (type) {
    case ItemType::ChargeItem:
        return *m_gridTar;
    case ItemType::Material:
        return *m_gridMaterial;
    case ItemType::Drug:
        break;
    }
    return *m_gridMed;
}

void TfrmVXInsurance_IAM1::ShowPage(ItemType type) {
    // The tab index is the item type minus one (see BuildLists).
    m_pages->setCurrentIndex(int(type) - 1);
}

void TfrmVXInsurance_IAM1::AfterConstruction() {
    ClerkForm::AfterConstruction();
    // Open runs first; the institution box is then filled from the logic's kbmIAA1 and the stored
    // grid layouts are loaded. m_opened is set before the open text is applied, so later
    // ApplyCommandText calls apply their text at once.
    RunGuarded(this, [this] {
        m_logic->Open();
        FillInstitutions();
        for (widgets::GridControl* grid :
             {m_gridMed, m_gridTar, m_gridMaterial, m_gridCentre, m_gridRate})
            module::LoadGridLayout(grid->View());
        // The report menu shows when either report command is offered, and each command shows only
        // when it is offered itself.
        m_reportMenuAction->setVisible(m_logic->OffersReport() || m_logic->OffersUndoReport());
        m_actReport->setVisible(m_logic->OffersReport());
        m_actUndoReport->setVisible(m_logic->OffersUndoReport());
        m_centrePages->setCurrentIndex(0);
        m_opened = true;
        ApplyOpenText();
        RefreshView();
    });
}

void TfrmVXInsurance_IAM1::ApplyCommandText(const std::string& text) {
    // The text is kept so that AfterConstruction applies it when the window is not open yet.
    m_openText = text;
    // A second opening of the window brings it forward with the new text.
    if (m_opened) {
        RunGuarded(this, [this] {
            ApplyOpenText();
            RefreshView();
        });
    }
}

void TfrmVXInsurance_IAM1::ApplyOpenText() {
    if (m_openText.empty())
        return;
    // The search box gets the text after the first "FindKey=" up to the line end, trimmed. For
    // example, "A=1\nFindKey= abc \nB=2" gives "abc"; without "FindKey=" the box is emptied.
    m_findKey->setText(
        QString::fromStdString(m_openText).section("FindKey=", 1).section('\n', 0, 0).trimmed());
    m_logic->OpenWithText(m_openText);
}

void TfrmVXInsurance_IAM1::FillInstitutions() {
    // Set during the fill so the box's index changes do not reach SetInstitution.
    m_filling = true;
    windows::FillInstitutionBox(*m_institution, m_logic->kbmIAA1, true);
    m_filling = false;
}

// Selected view rows are sorted and mapped through the display model to source rows. Rows that map
// to a negative value are dropped. The rest are returned 1-based in view order, e.g. source row 0
// as 1.
std::vector<int> TfrmVXInsurance_IAM1::SelectedRows() {
    widgets::GridControl& grid = HospitalGrid(m_logic->Page());
    QModelIndexList selected = grid.TableView()->selectionModel()->selectedRows();
    std::sort(selected.begin(), selected.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    std::vector<int> rows;
    for (const QModelIndex& index : selected) {
        const int source = grid.DisplayModel().SourceRow(index.row());
        if (source >= 0)
            rows.push_back(source + 1);
    }
    return rows;
}

// Empty text hides the label. Otherwise the label is sized, centred on the body, raised and
// painted, and pending events other than user input are processed, so the text appears before the
// logic's long work continues.
void TfrmVXInsurance_IAM1::Busy(const std::string& text) {
    m_wait->setText(QString::fromStdString(text));
    m_wait->setVisible(!text.empty());
    if (text.empty())
        return;
    m_wait->adjustSize();
    m_wait->move((Body()->width() - m_wait->width()) / 2,
                 (Body()->height() - m_wait->height()) / 2);
    m_wait->raise();
    m_wait->repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TfrmVXInsurance_IAM1::keyPressEvent(QKeyEvent* event) {
    QTableView* table = HospitalGrid(m_logic->Page()).TableView();
    // Select-all on the focused hospital grid runs with the hospital table's scroll handler
    // paused. The handler is then restored and fired once, so follow-up loads happen for one row
    // and not for each row selected.
    if (event->matches(QKeySequence::SelectAll) && table->hasFocus()) {
        matching::ScrollPause pause(m_logic->Hospital());
        table->selectAll();
        // Restore marks the pause restored, so its destructor leaves the handler alone.
        RunGuarded(this, [&] { pause.Restore(/*fire*/ true); });
        return;
    }
    ClerkForm::keyPressEvent(event);
}

// A control name that matches no child does nothing.
void TfrmVXInsurance_IAM1::FocusControl(const std::string& control) {
    if (auto* widget = findChild<QWidget*>(QString::fromStdString(control)))
        widget->setFocus();
}

void TfrmVXInsurance_IAM1::RefreshView() {
    // The box and tab follow the logic's institution and page. An institution missing from the box
    // gives index -1, which is clamped to the first entry.
    m_filling = true;
    const int index = m_institution->findData(m_logic->Institution());
    m_institution->setCurrentIndex(std::max(0, index));
    m_pages->setCurrentIndex(int(m_logic->Page()) - 1);
    m_filling = false;
    // Repaints the centre grid so the state colours follow the refreshed data.
    m_gridCentre->TableView()->viewport()->update();
}

} // namespace vx
