/*
 * Builds the disease matching window around a DiseaseMatchLogic. The window has a toolbar with a
 * query menu and the match commands, an institution combo with a search box, and a vertical
 * splitter holding the hospital disease grid over the matched catalogue grid, each grid bound to
 * one of the logic's tables. WindowUi hands the logic its window callbacks: selection, the busy
 * label, the data browser, the edit dialog and the operator. AfterConstruction opens the logic,
 * fills the combo, loads the grid layouts and applies any opening text. m_filling makes combo
 * changes the window makes itself skip the logic.
 */
#include "windows/diseasematch/TfrmVXInsurance_IBO1.h"

#include "frame/ActionGuard.h"
#include "frame/TVxApplication.h"
#include "grid/GridControl.h"
#include "grid/GridProxyModel.h"
#include "hostapi/Records.h"
#include "services/GridLayout.h"
#include "windows/common/ClerkGrids.h"
#include "windows/common/InstitutionBox.h"
#include "windows/common/QtText.h"
#include "windows/common/ToolBars.h"
#include "windows/diseasematch/TfrmVXInsurance_IBO1_Edit.h"
#include "windows/matching/MatchingGrids.h"
#include "windows/matching/TfrmShowDataSet.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <span>

namespace vx {

namespace {

using windows::Q;

using Column = windows::ColumnSpec;

// Fields of kbmDiagnose; MatchColumns below are fields of kbmIAD1.
constexpr Column DiseaseColumns[] = {
    {"BAK02", "疾病编码"}, {"BAK04", "附加码"},  {"BAK05", "疾病名称"}, {"BAK06", "英文名称"},
    {"BAK07", "说明"},     {"ABBRP", "拼音码"},  {"ABBRW", "五笔码"},   {"BAF02", "疾病类型"},
    {"BAH03", "疾病分类"}, {"BAK17", "有效日期"}};

constexpr Column MatchColumns[] = {
    {"IAD03", "编码"},      {"BAK02", "ICD编码"},   {"IAD04", "名称"},      {"ABBRP", "拼音码"},
    {"ABBRW", "五笔码"},    {"IAD07", "说明"},      {"DISTYPE", "类型"},    {"IAD11", "最高赔付"},
    {"ENABL", "使用"},      {"ABW02", "性别"},      {"IAD13", "更新日期"},  {"IAD14", "有效日期"},
    {"IAD15", "备用字符1"}, {"IAD16", "备用字符2"}, {"IAD17", "备用字符3"}, {"IAD18", "备用字符4"},
    {"BCE03", "对码人"},    {"IBO15", "对码时间"}};

/// Entries the bar carries without work of their own in this window.
constexpr const char* IdleEntries[] = {
    "中心已审核(&Z)",
    "中心审核未通过(&X)",
    "中心未审核",
    "上传对码信息(&U)",
    "撤销对码信息上传(&P)",
    "下载对码信息审核结果(&L)",
    "匹配错误的疾病(当中心目录发生变更时，关联的中心编码不存在的情况）",
    "根据关联的中心项目信息查找医院疾病",
    "删除历史对码信息",
    "查看历史对码信息"};

// Every column is read-only. The view is notified once after all columns are added.
void AddColumns(widgets::GridControl& grid, std::span<const Column> columns) {
    for (const Column& c : columns)
        grid.View().AddColumn(c.field, Q(c.caption)).editing = false;
    grid.View().NotifyChanged();
}

// The menu is owned by `owner` and shown from a tool button with instant popup. The bar's widget
// action is named after the menu, for example "mnuQuery_Button".
QMenu* AddMenu(QWidget* owner, QToolBar* bar, const char* name, const char* caption) {
    auto* menu = new QMenu(Q(caption), owner);
    menu->setObjectName(name);
    auto* button = new QToolButton(bar);
    button->setText(menu->title());
    button->setMenu(menu);
    button->setPopupMode(QToolButton::InstantPopup);
    bar->addWidget(button)->setObjectName(QString(name) + "_Button");
    return menu;
}

} // namespace

// Null collaborators are replaced by the production ones. The logic is built before the bar and
// the lists, because their commands and grids bind to it and its tables.
TfrmVXInsurance_IBO1::TfrmVXInsurance_IBO1(QWidget* parent,
                                           std::unique_ptr<windows::InsuranceCentre> centre,
                                           std::unique_ptr<data::DataPort> data)
    : ClerkForm(parent, diseasematch::Caption) {
    m_logic = std::make_unique<diseasematch::DiseaseMatchLogic>(
        DefaultUi(), WindowUi(), centre ? std::move(centre) : windows::MakeAdapterCentre(),
        data ? std::move(data) : windows::MakeHostDataPort());
    auto* layout = new QVBoxLayout(Body());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(BuildBar());
    layout->addWidget(BuildSearch(Body()));
    layout->addWidget(BuildLists(Body()), 1);
    // The wait label is kept out of the layout; Busy positions it over the body by hand.
    m_wait = new QLabel(Body());
    m_wait->setObjectName("lblWait");
    m_wait->setAlignment(Qt::AlignCenter);
    m_wait->setStyleSheet("QLabel{background:#FFFFE1;border:1px solid #888;padding:8px;}");
    m_wait->hide();
    resize(1200, 720);
}

TfrmVXInsurance_IBO1::~TfrmVXInsurance_IBO1() = default;

// selectCurrent selects the whole row of the current index, and only when that index is valid, so
// the delete fallback acts on the highlighted row.
diseasematch::DiseaseMatchUi TfrmVXInsurance_IBO1::WindowUi() {
    diseasematch::DiseaseMatchUi ui;
    ui.selectedRows = [this] { return SelectedRows(); };
    ui.selectCurrent = [this] {
        QTableView* table = m_gridDiseases->TableView();
        if (table->currentIndex().isValid())
            table->selectionModel()->select(table->currentIndex(),
                                            QItemSelectionModel::ClearAndSelect |
                                                QItemSelectionModel::Rows);
    };
    ui.clearSelection = [this] { m_gridDiseases->TableView()->clearSelection(); };
    ui.busy = [this](const std::string& text) { Busy(text); };
    ui.showList = [](MemTable& list, const std::string& title) {
        TfrmShowDataSet::ShowTable(list, title);
    };
    ui.editMatch = [this](int institution, MemTable& diseases, MemTable& institutions) {
        TfrmVXInsurance_IBO1_Edit::EditMatches(this, institution, diseases, institutions);
    };
    ui.operatorId = [] { return VXUserInfo::Empid(); };
    ui.operatorName = [] { return VXUserInfo::EmpName(); };
    return ui;
}

// Only selectedRows, showList, editMatch and busy can come from windowUi. selectCurrent,
// clearSelection and the operator stay the window's.
void TfrmVXInsurance_IBO1::SetUi(windows::ClerkUi ui, diseasematch::DiseaseMatchUi windowUi) {
    m_logic->SetClerkUi(MergedUi(std::move(ui)));
    diseasematch::DiseaseMatchUi merged = WindowUi();
    TakeIfSet(merged.selectedRows, windowUi.selectedRows);
    TakeIfSet(merged.showList, windowUi.showList);
    TakeIfSet(merged.editMatch, windowUi.editMatch);
    TakeIfSet(merged.busy, windowUi.busy);
    m_logic->SetUi(std::move(merged));
}

QToolBar* TfrmVXInsurance_IBO1::BuildBar() {
    auto* bar = windows::MakeToolBar(Body(), "MainToolBar");
    diseasematch::DiseaseMatchLogic& logic = *m_logic;
    QMenu* query = AddMenu(this, bar, "mnuQuery", "对码查询(&Q)");
    AddCommand(query, "act_QRY_NOMATCHED_ITEM", "未对码疾病(&N)",
               [&logic] { logic.QueryUnmatched(); });
    AddCommand(query, "act_QRY_MATCHED_ITEM", "已对码疾病(&H)", [&logic] { logic.QueryMatched(); });
    AddCommand(query, "act_NotUploadIBO1", "未上传至中心的已对码疾病(&V)",
               [&logic] { logic.QueryNotUploaded(); });
    AddCommand(query, "act_UpLoadedIBO1", "已上传至中心的已对码疾病(&J)",
               [&logic] { logic.QueryUploaded(); });
    AddCommand(query, "act_QryStopMatchInfo", "查询停用对码疾病(以中心目录截止时间为准）",
               [&logic] { logic.QueryStopped(); });
    AddExclusiveCommand(bar, "act_Match", "对码(&M)", [&logic] { logic.Match(); });
    AddExclusiveCommand(bar, "act_Match_Undo", "删除对码信息(&D)",
                        [&logic] { logic.DeleteMatches(); });
    AddExclusiveCommand(bar, "act_AutoMatch", "自动对码(&E)", [&logic] { logic.AutoMatch(); });
    QMenu* more = AddMenu(this, bar, "mnuMore", "扩展功能");
    // These entries are added disabled.
    for (const char* caption : IdleEntries)
        more->addAction(Q(caption))->setEnabled(false);
    windows::AddCloseAction(*bar, *this, [this] { done(0); });
    return bar;
}

QWidget* TfrmVXInsurance_IBO1::BuildSearch(QWidget* parent) {
    auto* panel = new QWidget(parent);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(4, 2, 4, 2);
    row->addWidget(new QLabel(Q("保险机构"), panel));
    m_institution = new QComboBox(panel);
    m_institution->setObjectName("cmbIAA01");
    m_institution->setMinimumWidth(180);
    row->addWidget(m_institution);
    // Changes made while FillInstitutions or RefreshView set the combo are ignored. Others pass
    // the item's data as the institution id through Run.
    ConnectGuarded(
        m_institution, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] {
            if (m_filling)
                return;
            Run([this] { m_logic->SetInstitution(m_institution->currentData().toInt()); });
        });
    // Both buttons trim the edit text. The filter narrows the last base list; the query button
    // searches anew.
    m_findKey = AddSearchBox(*row, "edtFindKey", "请输入编码、名称、拼音码、五笔码");
    AddSearchButton(
        *row, *m_findKey, "btnFilter", "过滤",
        [this] { m_logic->Filter(m_findKey->text().trimmed().toStdString()); }, false);
    AddSearchButton(
        *row, *m_findKey, "act_QRY_ITEM", "对码查询(&Q)",
        [this] { m_logic->Search(m_findKey->text().trimmed().toStdString()); }, true);
    return panel;
}

QWidget* TfrmVXInsurance_IBO1::BuildLists(QWidget* parent) {
    auto* split = new QSplitter(Qt::Vertical, parent);
    split->setObjectName("splLists");
    auto* top = new QWidget(split);
    auto* topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->addWidget(new QLabel(Q("医院疾病目录"), top));
    // allColumns is false, so the grid shows only the columns added from DiseaseColumns.
    m_gridDiseases =
        matching::MakeListGrid(top, "GridDiagnoseDBV", m_logic->kbmDiagnose, /*allColumns*/ false);
    AddColumns(*m_gridDiseases, DiseaseColumns);
    matching::AddGridServices(*this, *m_gridDiseases, "未命名", {});
    // A double click opens the same match dialog as the Match command.
    ConnectGuarded(m_gridDiseases->TableView(), &QAbstractItemView::doubleClicked, this,
                   [this] { Run([this] { m_logic->Match(); }); });
    topLayout->addWidget(m_gridDiseases, 1);
    split->addWidget(top);
    auto* bottom = new QWidget(split);
    auto* bottomLayout = new QVBoxLayout(bottom);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    bottomLayout->addWidget(new QLabel(Q(" 对应的中心疾病目录"), bottom));
    m_gridMatch = matching::MakeListGrid(bottom, "GridIAD1DBV", m_logic->kbmIAD1, false);
    AddColumns(*m_gridMatch, MatchColumns);
    matching::AddGridServices(*this, *m_gridMatch, "未命名", {});
    bottomLayout->addWidget(m_gridMatch, 1);
    split->addWidget(bottom);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    return split;
}

// Open must come before FillInstitutions, since the combo is filled from kbmIAA1. Example: the
// opening text "FindKey= abc \r\n" shows "abc" in the edit, because trimmed drops the spaces and
// the "\r". The logic's own parse keeps " abc ". RefreshView then sets the combo to the logic's
// institution.
void TfrmVXInsurance_IBO1::AfterConstruction() {
    ClerkForm::AfterConstruction();
    RunGuarded(this, [this] {
        m_logic->Open();
        FillInstitutions();
        for (widgets::GridControl* grid : {m_gridDiseases, m_gridMatch})
            module::LoadGridLayout(grid->View());
        if (!m_openText.empty()) {
            m_findKey->setText(QString::fromStdString(m_openText)
                                   .section("FindKey=", 1)
                                   .section('\n', 0, 0)
                                   .trimmed());
            m_logic->OpenWithText(m_openText);
        }
        RefreshView();
    });
}

// Only stored here; it is applied in AfterConstruction once the institutions are loaded.
void TfrmVXInsurance_IBO1::ApplyCommandText(const std::string& text) {
    m_openText = text;
}

void TfrmVXInsurance_IBO1::FillInstitutions() {
    m_filling = true;
    windows::FillInstitutionBox(*m_institution, m_logic->kbmIAA1, true);
    m_filling = false;
}

// Selected view rows are sorted, mapped through the display model to source rows and made 1-based.
// For example, view row 2 showing source row 5 yields record 6. Rows without a source (negative)
// are dropped.
std::vector<int> TfrmVXInsurance_IBO1::SelectedRows() {
    QModelIndexList selected = m_gridDiseases->TableView()->selectionModel()->selectedRows();
    std::sort(selected.begin(), selected.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    std::vector<int> rows;
    for (const QModelIndex& index : selected) {
        const int source = m_gridDiseases->DisplayModel().SourceRow(index.row());
        if (source >= 0)
            rows.push_back(source + 1);
    }
    return rows;
}

// Empty text only hides the label. Otherwise the label is centred in the body, raised and
// repainted. Events are then processed without user input, so it shows during a long blocking call
// while clicks still cannot start another command.
void TfrmVXInsurance_IBO1::Busy(const std::string& text) {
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

// Looks up by object name, such as "cmbIAA01" from InstitutionControl; an unknown name does
// nothing.
void TfrmVXInsurance_IBO1::FocusControl(const std::string& control) {
    if (auto* widget = findChild<QWidget*>(QString::fromStdString(control)))
        widget->setFocus();
}

// findData returns -1 for an institution the combo lacks; the first item is then chosen. The flag
// keeps this from calling SetInstitution.
void TfrmVXInsurance_IBO1::RefreshView() {
    m_filling = true;
    const int index = m_institution->findData(m_logic->Institution());
    m_institution->setCurrentIndex(std::max(0, index));
    m_filling = false;
}

} // namespace vx
