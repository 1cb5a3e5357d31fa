/*
 * The charge catalogue window: a toolbar, an institution box with a quick search, the item grid
 * over the logic's kbmIAH1, and two grids below it for the current item's ratios and payment
 * rules. All commands go to CatalogueLogic. The window supplies the logic's Ui: the busy label,
 * the edit, filter and progress dialogs, and a titled question. The logic is created in the
 * constructor, before any widget that captures it. AfterConstruction then opens it, fills the
 * institution box and loads the saved grid layout. m_filling keeps the box's change signal from
 * reloading while the box is being filled.
 */
#include "windows/catalogue/TfrmVXInsurance_IAH1.h"

#include "frame/ActionGuard.h"
#include "frame/msgbox/TMsgBoxEx.h"
#include "grid/GridControl.h"
#include "grid/MoneyColumnDelegate.h"
#include "services/FindDialog.h"
#include "services/GridLayout.h"
#include "text/Format.h"
#include "windows/catalogue/TfrmVXInsurance_IAH1_Edit.h"
#include "windows/catalogue/TfrmVXInsurance_IAH1_Find.h"
#include "windows/common/ClerkGrids.h"
#include "windows/common/InstitutionBox.h"
#include "windows/common/QtText.h"
#include "windows/common/ScopedFlag.h"
#include "windows/common/ToolBars.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

#include <set>

namespace vx {

using catalogue::EditMode;
using windows::ColumnSpec;
using windows::Level;

namespace {

// This is both the grid's object name and the key its layout is saved and loaded under, from the
// toolbar, the context menu and AfterConstruction.
constexpr const char* GridName = "GridIAH1DBV";

using windows::Q;

// The grid columns in display order. IAW04, IAF04, IAE04, ACF03, ChildOnly and ResidentOnly come
// from the columns that CatalogueListRows adds; the rest are fields of the statement's rows.
constexpr ColumnSpec ListColumns[] = {{"IAH04", "编码"},
                                      {"IAH05", "名称"},
                                      {"IAH06", "商品名"},
                                      {"IAH07", "英文名"},
                                      {"IAW04", "偿付费别"},
                                      {"IAF03", "保险费别编码"},
                                      {"IAF04", "保险费别"},
                                      {"IAE03", "赔付类型编码"},
                                      {"IAE04", "赔付类型"},
                                      {"ABBRP", "拼音码"},
                                      {"ABBRW", "五笔码"},
                                      {"IAH14", "规格"},
                                      {"IAH48", "包装规格"},
                                      {"IAH15", "剂型"},
                                      {"IAH50", "剂型名称"},
                                      {"IAH16", "单位"},
                                      {"IAH17", "参考价"},
                                      {"IAH18", "限价"},
                                      {"IAH19", "限额"},
                                      {"IAH20", "每日限额"},
                                      {"IAH21", "限量"},
                                      {"IAH22", "草药限制"},
                                      {"IAH23", "复方限制"},
                                      {"IAH24", "其它限制"},
                                      {"IAH25", "自负比例"},
                                      {"IAH26", "审批标志"},
                                      {"IAH27", "医院级别"},
                                      {"IAH28", "处方药"},
                                      {"IAH29", "GMP标志"},
                                      {"IAH30", "零差率标志"},
                                      {"IAH31", "状态"},
                                      {"IAH32", "产地"},
                                      {"IAH33", "标准编码"},
                                      {"IAH34", "自费编码"},
                                      {"IAH35", "备用编码"},
                                      {"IAH36", "批准文号"},
                                      {"IAH37", "管理级别"},
                                      {"IAH38", "产地类型"},
                                      {"ACF01", "业务性质代码"},
                                      {"ACF03", "业务性质"},
                                      {"IAH41", "项目内涵"},
                                      {"IAH51", "除外内容"},
                                      {"IAH43", "说明"},
                                      {"IAH44", "备注"},
                                      {"IAH45", "更新日期"},
                                      {"IAH49", "开始日期"},
                                      {"IAH46", "截止日期"},
                                      {"ChildOnly", "儿童用药限制"},
                                      {"ResidentOnly", "居民用药限制"},
                                      {"IAH42", "用药（诊疗）限制信息"}};

/// Columns shown as a tick: set at 1, clear otherwise.
const std::set<std::string> CheckColumns = {"IAH23", "IAH26",     "IAH28",       "IAH29",
                                            "IAH30", "ChildOnly", "ResidentOnly"};
// Given to MoneyColumnDelegate together with the list, for how these columns' cells are drawn.
const std::set<std::string> MoneyColumns = {"IAH17", "IAH18", "IAH19", "IAH20",
                                            "IAH21", "IAH22", "IAH25"};

} // namespace

// A null centre or data port is replaced by the host's defaults, so the window works when given
// neither.
TfrmVXInsurance_IAH1::TfrmVXInsurance_IAH1(QWidget* parent,
                                           std::unique_ptr<windows::InsuranceCentre> centre,
                                           std::unique_ptr<data::DataPort> data)
    : ClerkForm(parent, catalogue::Caption) {
    // The logic must exist before BuildBar and BuildLists, because their handlers capture it and
    // the grids bind to its tables.
    m_logic = std::make_unique<catalogue::CatalogueLogic>(
        DefaultUi(), WindowUi(), centre ? std::move(centre) : windows::MakeAdapterCentre(),
        data ? std::move(data) : windows::MakeHostDataPort());
    auto* layout = new QVBoxLayout(Body());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(BuildBar());
    layout->addWidget(BuildSearchRow());
    layout->addWidget(BuildLists(), 1);
    // The busy label is a child of Body but is not in the layout, so busyText can place it over
    // the grids. It starts hidden.
    m_wait = new QLabel(Body());
    m_wait->setObjectName("lblWait");
    m_wait->setAlignment(Qt::AlignCenter);
    m_wait->setStyleSheet("QLabel{background:#FFFFE1;border:1px solid #888;padding:8px;}");
    m_wait->hide();
    resize(1180, 720);
}

TfrmVXInsurance_IAH1::~TfrmVXInsurance_IAH1() = default;

catalogue::Ui TfrmVXInsurance_IAH1::WindowUi() {
    catalogue::Ui ui;
    ui.busyText = [this](const std::string& text) {
        // An empty text hides the label. A non-empty text resizes the label and centres it over
        // Body.
        m_wait->setText(Q(text));
        m_wait->setVisible(!text.empty());
        if (!text.empty()) {
            m_wait->adjustSize();
            m_wait->move((Body()->width() - m_wait->width()) / 2,
                         (Body()->height() - m_wait->height()) / 2);
            m_wait->raise();
            // repaint draws the label at once, so it shows before the load that follows keeps the
            // event loop busy.
            m_wait->repaint();
        }
    };
    ui.editItem = [this](EditMode mode) { return EditItem(mode); };
    ui.filter = [this](int institution, std::string& statement) {
        return AskFilter(institution, statement);
    };
    ui.progress = [this](int stored, int total) { return ShowProgress(stored, total); };
    // The question is answered only by the Yes button; any other result counts as no.
    ui.askTitled = [this](const std::string& text, const std::string& title) {
        return ShowMsgBoxOwned(this, text, {}, title, {},
                               hostapi::MsgStyle::Question | hostapi::MsgStyle::YesNo) ==
               hostapi::MsgResult::Yes;
    };
    return ui;
}

// The clerk's side is merged before it reaches the logic. The window side starts from this
// window's own handlers, and each of windowUi's handlers is offered to TakeIfSet over the matching
// one.
void TfrmVXInsurance_IAH1::SetUi(windows::ClerkUi ui, catalogue::Ui windowUi) {
    m_logic->SetClerkUi(MergedUi(std::move(ui)));
    catalogue::Ui merged = WindowUi();
    TakeIfSet(merged.busyText, windowUi.busyText);
    TakeIfSet(merged.editItem, windowUi.editItem);
    TakeIfSet(merged.filter, windowUi.filter);
    TakeIfSet(merged.progress, windowUi.progress);
    TakeIfSet(merged.askTitled, windowUi.askTitled);
    m_logic->SetUi(std::move(merged));
}

QToolBar* TfrmVXInsurance_IAH1::BuildBar() {
    auto* bar = windows::MakeToolBar(Body(), "ToolBar");
    // The lambdas hold a reference to the logic, which m_logic owns for as long as the window
    // lives.
    catalogue::CatalogueLogic& logic = *m_logic;
    AddCommand(bar, "act_Refresh", "查询总记录", [&logic] { logic.CountAndShowFirstPage(); });
    AddCommand(bar, "act_Prior", "上一页", [&logic] { logic.PriorPage(); });
    AddCommand(bar, "act_Next", "下一页", [&logic] { logic.NextPage(); });
    AddCommand(bar, "act_Last", "最后一页", [&logic] { logic.LastPage(); });
    bar->addSeparator();
    AddCommand(bar, "act_Add", "新增(&N)", [&logic] { logic.Add(); });
    AddCommand(bar, "act_Edit", "编辑(&E)", [&logic] { logic.Edit(); });
    AddCommand(bar, "act_AddByCopy", "复制新增(&T)", [&logic] { logic.AddByCopy(); });
    AddCommand(bar, "act_Delete", "删除(&D)", [&logic] { logic.Delete(); });
    bar->addSeparator();
    AddCommand(bar, "act_Find", "过滤(&F)", [&logic] { logic.Filter(); });
    AddExclusiveCommand(bar, "act_DownLoad", "下载(&L)", [&logic] { logic.Download(); });
    bar->addSeparator();
    // The export, layout and find commands are the same ones the grid's context menu offers.
    AddCommand(bar, "act_Export", "导出到EXECL文件(&E)",
               [this] { module::ExportGrid(*m_grid, "中心目录"); });
    AddCommand(bar, "act_GridSetting", "设置表格属性(S)",
               [this] { module::EditGridLayout(m_grid->View(), false, GridName); });
    AddCommand(bar, "act_GridFind", "查找(F)",
               [this] { ShowFindDialog(*m_grid->TableView(), std::string()); });
    // The close action ends the window through done with result 0.
    windows::AddCloseAction(*bar, *this, [this] { done(0); });
    return bar;
}

QWidget* TfrmVXInsurance_IAH1::BuildSearchRow() {
    auto* row = new QWidget(Body());
    row->setObjectName("cvgSearch");
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(new QLabel(Q("保险机构"), row));
    cmbIAA01 = new QComboBox(row);
    cmbIAA01->setObjectName("cmbIAA01");
    cmbIAA01->setMinimumWidth(200);
    layout->addWidget(cmbIAA01);
    ConnectGuarded(cmbIAA01, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] {
        // While FillInstitutions fills the box, index changes do not call SetInstitution, because
        // Open has already chosen the institution.
        if (m_filling)
            return;
        // The item's data is taken as the institution number. Run handles the logic's errors.
        Run([this] { m_logic->SetInstitution(cmbIAA01->currentData().toInt()); });
    });
    layout->addSpacing(16);
    edtFindKey = AddSearchBox(*layout, "edtFindKey", "编码、名称、拼音码、五笔码");
    AddSearchButton(
        *layout, *edtFindKey, "btnFindKey", " 快速检索 ",
        [this] { m_logic->QuickSearch(edtFindKey->text().toStdString()); }, true);
    return row;
}

QWidget* TfrmVXInsurance_IAH1::BuildLists() {
    auto* split = new QSplitter(Qt::Vertical, Body());
    split->setObjectName("splLists");
    auto* top = new QWidget(split);
    auto* topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    m_grid = new widgets::GridControl(top);
    m_grid->setObjectName(GridName);
    // The grid reads and moves the logic's kbmIAH1 directly, so a scroll in the grid reaches the
    // table's afterScroll handler.
    m_grid->SetDataSet(&m_logic->kbmIAH1);
    BuildGridColumns();
    topLayout->addWidget(m_grid, 1);
    AddGridMenu(*m_grid, "中心目录");
    ConnectGuarded(m_grid->TableView(), &QAbstractItemView::doubleClicked, this,
                   [this] { Run([this] { m_logic->Edit(); }); });
    // The item the clerk moves to shows its ratios and rules; a failure is shown, not thrown
    // into the grid.
    MemTableHandlers& handlers = m_logic->kbmIAH1.Handlers();
    // The handler the logic installed, which is FollowCursor, is copied into follow before it is
    // replaced, and is then called inside RunGuarded. Assigning without the copy would lose it.
    handlers.afterScroll = [this, follow = handlers.afterScroll](MemTable& table) {
        RunGuarded(this, [&] { follow(table); });
    };

    auto* bottom = new QSplitter(Qt::Horizontal, split);
    m_gridRatios = windows::MakeReadOnlyGrid(bottom, "GridIAV1", m_logic->kbmIAV1,
                                             {{"IAW04", "偿付费别"},
                                              {"IAK25", "人员类别"},
                                              {"ACF03", "业务类型"},
                                              {"IAV05", "自负比例"},
                                              {"FundPayRate", "报销比例"}},
                                             {"IAV05", "FundPayRate"});
    // Adjacent equal IAW04 cells are merged, since the ratios are rows of one reimbursement class.
    m_gridRatios->View().ColumnByField("IAW04")->cellMerge = true;
    m_gridRatios->DisplayModel().SetCellText([this](int row, int column, const QString& text) {
        const MemTable& ratios = m_logic->kbmIAV1;
        // Only the IAK25 column is changed: its code is shown as the IAK25B text from kbmIAK25.
        // Before the person classes are read, or when a code is not found, the raw text stays.
        if (column != ratios.FieldIndex("IAK25") || !m_logic->kbmIAK25.Active())
            return text;
        const Variant shown =
            m_logic->kbmIAK25.Lookup("IAK25", {ratios.ValueAt(row, column)}, "IAK25B");
        return shown.IsNull() ? text : Q(shown.AsText());
    });
    m_gridRules = windows::MakeReadOnlyGrid(bottom, "GridIBP1", m_logic->kbmIBP1,
                                            {{"IBP03", "人员待遇类别"},
                                             {"IBP05", "自付比例"},
                                             {"IBP04", "收费项目等级"},
                                             {"IBP06", "备注"}},
                                            {"IBP05"});
    // The ratios grid sits on the left of the lower splitter and the rules grid on the right.
    bottom->addWidget(Level(bottom, "项目与人员类别报销比例信息", m_gridRatios));
    bottom->addWidget(Level(bottom, "项目自付比例信息", m_gridRules));
    split->addWidget(top);
    split->addWidget(bottom);
    // The extra height is shared 4 to 1, so the list keeps most of the window as it grows.
    split->setStretchFactor(0, 4);
    split->setStretchFactor(1, 1);
    return split;
}

void TfrmVXInsurance_IAH1::BuildGridColumns() {
    widgets::GridView& view = m_grid->View();
    // BeginUpdate and EndUpdate bracket the column setup.
    view.BeginUpdate();
    for (const ColumnSpec& c : ListColumns)
        view.AddColumn(c.field, Q(c.caption)).editing = false;
    view.Options().rowNumbers = true;
    view.Options().footer = true;
    // The count goes under IAH04 and starts as its initial text. RefreshView writes the page text
    // under IAH05.
    view.AddFooterItem(*view.ColumnByField("IAH04"), widgets::SummaryKind::Count,
                       QStringLiteral("共0条"));
    view.EndUpdate();
    m_grid->TableView()->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->TableView()->setItemDelegate(
        new widgets::MoneyColumnDelegate(m_logic->kbmIAH1, MoneyColumns, m_grid->TableView()));
    m_grid->DisplayModel().SetCellText([this](int row, int column, const QString& text) {
        const MemTable& list = m_logic->kbmIAH1;
        // column is used as a field index of kbmIAH1. An index out of range, or a field not in
        // CheckColumns, keeps the text.
        if (column < 0 || column >= list.FieldCount() ||
            !CheckColumns.contains(list.Def(column).name))
            return text;
        const Variant value = list.ValueAt(row, column);
        // Only an exact 1 shows a tick. For example, IAH26 with 0, 2 or null shows an empty cell.
        return !value.IsNull() && value.AsInt() == 1 ? Q("√") : QString();
    });
}

void TfrmVXInsurance_IAH1::AddGridMenu(widgets::GridControl& grid, const std::string& exportName) {
    QTableView* table = grid.TableView();
    table->setContextMenuPolicy(Qt::CustomContextMenu);
    // exportName is captured by value, while the grid is captured by reference, so the grid must
    // outlive the connection.
    ConnectGuarded(table, &QWidget::customContextMenuRequested, this, [this, &grid, exportName] {
        QMenu menu(this);
        QAction* exportAction = menu.addAction(Q("导出到EXECL文件(&E)"));
        QAction* edit = menu.addAction(Q("设置表格属性(S)"));
        QAction* find = menu.addAction(Q("查找(F)"));
        // exec blocks until the clerk picks an action or dismisses the menu; dismissing gives
        // null, which matches none of the three.
        QAction* chosen = menu.exec(QCursor::pos());
        if (chosen == exportAction)
            module::ExportGrid(grid, exportName);
        else if (chosen == edit)
            module::EditGridLayout(grid.View(), false, GridName);
        else if (chosen == find)
            ShowFindDialog(*grid.TableView(), std::string());
    });
}

void TfrmVXInsurance_IAH1::AfterConstruction() {
    TCForm::AfterConstruction();
    // Open must come before FillInstitutions, which needs kbmIAA1 and the chosen institution. The
    // saved layout loads after the columns that BuildGridColumns made.
    RunGuarded(this, [this] {
        Run([this] {
            m_logic->Open();
            FillInstitutions();
            module::LoadGridLayout(m_grid->View(), GridName);
        });
    });
}

void TfrmVXInsurance_IAH1::FillInstitutions() {
    // m_filling stays set until this scope ends, including when filling the box throws.
    const windows::ScopedFlag filling(m_filling);
    windows::FillInstitutionBoxOn(*cmbIAA01, m_logic->kbmIAA1, m_logic->Institution());
}

void TfrmVXInsurance_IAH1::FocusControl(const std::string& control) {
    // Only cmbIAA01 is handled; any other name does nothing.
    if (control == "cmbIAA01")
        cmbIAA01->setFocus();
}

QString TfrmVXInsurance_IAH1::PageInfo() const {
    const widgets::GridView& view = m_grid->View();
    // Returns the format of the first footer item of kind Text, or an empty string when there is
    // none.
    for (const widgets::GridSummaryItem& item : view.FooterItems())
        if (item.kind == widgets::SummaryKind::Text)
            return item.format;
    return {};
}

void TfrmVXInsurance_IAH1::RefreshView() {
    // The page text is written under the IAH05 column.
    m_grid->View().SetFooterText(*m_grid->View().ColumnByField("IAH05"), Q(m_logic->PageText()));
}

bool TfrmVXInsurance_IAH1::EditItem(EditMode mode) {
    // The dialog gets the list and the institutions, and edits against kbmIAH1. The result only
    // tells whether something was saved.
    TfrmVXInsurance_IAH1_Edit dialog(m_logic->Context(), m_logic->Institution(), mode,
                                     m_logic->kbmIAA1, m_logic->kbmIAH1, this);
    dialog.exec();
    return dialog.Editor().Saved();
}

bool TfrmVXInsurance_IAH1::AskFilter(int institution, std::string& statement) {
    TfrmVXInsurance_IAH1_Find dialog(m_logic->Context(), institution, this);
    // On cancel, statement is left unchanged and false tells Filter to do nothing.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    statement = dialog.Statement();
    return true;
}

bool TfrmVXInsurance_IAH1::ShowProgress(int stored, int total) {
    // The dialog is made on the first call of each download. With a minimum duration of 0 it shows
    // at once, and with auto close and auto reset off it stays up at 100 until it is reset here.
    if (!m_progress) {
        m_progress = std::make_unique<QProgressDialog>(Q("正在保存下载的医保目录..."), Q("取消"), 0,
                                                       100, this);
        m_progress->setObjectName("dlgDownloadProgress");
        m_progress->setWindowTitle(Q(catalogue::Caption));
        m_progress->setWindowModality(Qt::WindowModal);
        m_progress->setMinimumDuration(0);
        m_progress->setAutoClose(false);
        m_progress->setAutoReset(false);
    }
    // The multiplication is done in 64 bits so stored times 100 cannot overflow; for example, 250
    // of 1000 gives 25. A total of 0 shows 100.
    const int percent = total > 0 ? static_cast<int>(std::int64_t(stored) * 100 / total) : 100;
    m_progress->setLabelText(Q(Format("正在保存(%d/%d)，已完成%d%%",
                                      {Variant(stored), Variant(total), Variant(percent)})));
    m_progress->setValue(percent);
    // Processing events lets the label repaint and a click on Cancel register before wasCanceled
    // is read.
    QApplication::processEvents();
    const bool keepGoing = !m_progress->wasCanceled();
    // The dialog is dropped when everything is stored or when the clerk cancels, so the next
    // download builds a new one.
    if (stored >= total || !keepGoing)
        m_progress.reset();
    return keepGoing;
}

} // namespace vx
