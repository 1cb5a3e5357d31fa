/*
 * Runs the inpatient insurance management window. It shows a toolbar of upload, budget, download,
 * self-pay and record commands, and a patient grid with three ways to choose patients. Tabbed
 * pages on the right hold local fee details, centre fee details, budget results and an upload log.
 * All data and operations live in the InptManageLogic held in m_logic. The window gives that logic
 * callbacks through WindowUi and SetUi, and RefreshView redraws the widgets from the logic's
 * state. The constructor only builds widgets; AfterConstruction then opens the logic and fills the
 * widgets from it. The m_filling flag keeps changes made by code to the institution box from
 * triggering a patient refresh.
 */
#include "windows/inptmanage/TfrmVxInsurance_InptManage.h"

#include "data/RowValues.h"
#include "errors/VxError.h"
#include "frame/ActionGuard.h"
#include "frame/TVxApplication.h"
#include "frame/msgbox/TMsgBoxEx.h"
#include "grid/GridControl.h"
#include "grid/GridProxyModel.h"
#include "hostapi/Records.h"
#include "services/FindDialog.h"
#include "services/GridLayout.h"
#include "services/TPrintPackage.h"
#include "text/Format.h"
#include "windows/common/ClerkGrids.h"
#include "windows/common/GridMenu.h"
#include "windows/common/InstitutionBox.h"
#include "windows/common/QtText.h"
#include "windows/common/ToolBars.h"
#include "windows/inptmanage/TfrmAutoUpLoadOption.h"
#include "windows/inptmanage/TfrmInputDate.h"
#include "windows/inptmanage/TfrmVxInsurance_InptSetFeeItemUpLoad.h"

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QCursor>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace vx {

using inptmanage::Page;
using windows::ColumnSpec;
using windows::Level;

namespace {

using windows::Q;

// Builds the Qt value field by field, so only whole seconds carry over; RefreshView uses it to
// show the fee search bounds.
QDateTime ToQt(const DateTime& value) {
    return QDateTime(QDate(value.Year(), value.Month(), value.Day()),
                     QTime(value.Hour(), value.Minute(), value.Second()));
}

// The inverse of ToQt; milliseconds in the edit are dropped. TakeInput uses it to copy the fee
// time range into the search.
DateTime FromQt(const QDateTime& value) {
    const QDate d = value.date();
    const QTime t = value.time();
    return DateTime::FromParts(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second());
}

// Patient grid columns in display order, as field then caption. BuildPatientSide shows the IAA01
// column through ListText instead of its raw value.
constexpr ColumnSpec PatientColumns[] = {{"VAA04", "住院号"},
                                         {"Status", "状态"},
                                         {"VAA05", "姓名"},
                                         {"ABW01", "性别"},
                                         {"IAK05", "保险号"},
                                         {"IAR25", "社保登记号"},
                                         {"IAR46", "病案信息上传状态"},
                                         {"VAE84", "病案归档"},
                                         {"BDP02", "病人类别"},
                                         {"InDept", "住院科室"},
                                         {"InWard", "住院病区"},
                                         {"BCQ04B", "床位号"},
                                         {"IAA01", "保险机构"},
                                         {"IAI04", "医疗类别"},
                                         {"IAB03", "分中心"},
                                         {"VAE11", "入院日期"},
                                         {"VAE26", "出院日期"},
                                         {"VAE01", "登记ID"},
                                         {"IAR43", "人员类别"},
                                         {"IAR13", "单位名称"},
                                         {"VAA15", "身份证号"}};

// Fee grid columns in display order. BuildFeePage makes only VAJ39 editable, and shows AAS01,
// IAE03 and IAF03 through their lists.
constexpr ColumnSpec FeeColumns[] = {
    {"VAJ01", "流水号"},     {"VAJ39", "自费"},      {"BBY04", "编码"},
    {"BBY05", "项目名称"},   {"BBY06", "规格"},      {"IAQ02", "上传状态"},
    {"IAQ07", "自负金额"},   {"IAQ08", "医保金额"},  {"IAQ09", "自负比例"},
    {"ABF02", "收据费别"},   {"AAS01", "偿付类别"},  {"BAP02", "剂型"},
    {"VAJ23", "剂数"},       {"VAJ24", "单量"},      {"VAJ25", "总数量"},
    {"VAJ35", "零售单位"},   {"VAJ38B", "记账金额"}, {"VAJ38", "原金额"},
    {"BCE03B", "开单人"},    {"BCE03C", "执行者"},   {"BCK03C", "开单科室"},
    {"BCK03D", "执行科室"},  {"VAJ46", "记账时间"},  {"IAH04", "医保编码"},
    {"IAH05", "医保项目"},   {"IAF03", "保险费别"},  {"IAE03", "赔付类型"},
    {"IAH04C", "不上传标志"}};

/// A grid over `table` with `columns` in order, read-only unless named in `editable`.
widgets::GridControl* MakeGrid(QWidget* parent, const char* name, MemTable& table,
                               std::span<const ColumnSpec> columns,
                               std::initializer_list<const char*> editable = {}) {
    // The grid is parented to `parent`, so Qt deletes it along with its parent widget.
    auto* grid = new widgets::GridControl(parent);
    grid->setObjectName(name);
    grid->SetDataSet(&table);
    for (const ColumnSpec& c : columns) {
        widgets::GridColumn& column = grid->View().AddColumn(c.field, Q(c.caption));
        // A plain linear match on field names; with the default empty `editable`, every column
        // stays read-only.
        column.editing = std::any_of(editable.begin(), editable.end(), [&](const char* field) {
            return std::string_view(field) == c.field;
        });
    }
    // Notified once after all columns are added, so the view is rebuilt a single time.
    grid->View().NotifyChanged();
    grid->TableView()->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Extended selection lets the clerk pick several rows, and SelectedRows hands them to the
    // logic.
    grid->TableView()->setSelectionMode(QAbstractItemView::ExtendedSelection);
    return grid;
}

/// The text a list shows for a value (IAE03 → IAE04 …); the value itself when not listed.
QString ListText(const MemTable& list, const char* valueField, const char* textField,
                 const Variant& value) {
    // An inactive list is not searched at all, and a null value is shown as its own text instead
    // of being looked up.
    if (!list.Active() || value.IsNull())
        return Q(value.AsText());
    // Finds the row whose valueField equals the value and returns its textField. With no match,
    // the raw value is shown; for example, a code 3 that is missing from the list displays as "3".
    const Variant text = list.Lookup(valueField, {value}, textField);
    return Q(text.IsNull() ? value.AsText() : text.AsText());
}

} // namespace

TfrmVxInsurance_InptManage::TfrmVxInsurance_InptManage(
    QWidget* parent, std::unique_ptr<windows::InsuranceCentre> centre,
    std::unique_ptr<data::DataPort> data)
    : ClerkForm(parent, InptManageLogic::Caption) {
    // A null centre or data port is replaced by the host default, so callers may inject their own.
    // The WindowUi callbacks dereference grid and label pointers that are assigned further down,
    // so the logic must not call them before construction finishes.
    m_logic = std::make_unique<InptManageLogic>(
        DefaultUi(), WindowUi(), centre ? std::move(centre) : windows::MakeAdapterCentre(),
        data ? std::move(data) : windows::MakeHostDataPort());
    // The fee colours are read once here, changed by ChooseColour, and written back by the
    // destructor.
    m_colours = inptmanage::ReadFeeColours(inptmanage::FeeColoursPath());
    auto* layout = new QVBoxLayout(Body());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(BuildMainBar());
    auto* split = new QSplitter(Qt::Horizontal, Body());
    split->setObjectName("splMain");
    split->addWidget(BuildPatientSide(split));
    split->addWidget(BuildPages(split));
    // Stretch factors of 2 and 3 split extra width 40/60; for example, 1000 spare pixels give 400
    // to the patients and 600 to the pages.
    split->setStretchFactor(0, 2);
    split->setStretchFactor(1, 3);
    layout->addWidget(split, 1);
    // The wait label is a child of Body but is kept out of the layout, so it floats over the other
    // widgets. The waitText callback positions and shows it.
    m_wait = new QLabel(Body());
    m_wait->setObjectName("lblWait");
    m_wait->setAlignment(Qt::AlignCenter);
    m_wait->setStyleSheet("QLabel{background:#FFFFE1;border:1px solid #888;padding:8px;}");
    m_wait->hide();
    // The log memo mirrors the logic's log. When the log was emptied, the memo is cleared before
    // the new line is appended. m_log already exists here because BuildPages ran above.
    m_logic->Log().SetOnChange([this](bool emptied, const std::string& line) {
        if (emptied)
            m_log->clear();
        m_log->appendPlainText(Q(line));
    });
    resize(1280, 760);
}

TfrmVxInsurance_InptManage::~TfrmVxInsurance_InptManage() {
    // The auto-upload timer is shut down while m_logic still exists, before the members are
    // destroyed.
    if (m_logic->HasAutoUpload())
        m_logic->AutoUpload().Shutdown();
    // A destructor must not throw, so a failed write is swallowed here.
    try {
        inptmanage::WriteFeeColours(inptmanage::FeeColoursPath(), m_colours);
    } catch (const std::exception&) {
        // The colours are a convenience: a folder that cannot be written keeps the defaults.
    }
}

// Packs every widget access the logic needs into callbacks, so the logic never touches widgets
// directly. Each lambda captures `this`.
inptmanage::InptManageUi TfrmVxInsurance_InptManage::WindowUi() {
    inptmanage::InptManageUi ui;
    // Each selection callback returns 1-based source row numbers, as computed by SelectedRows.
    ui.selectedPatients = [this] { return SelectedRows(*m_gridPatients); };
    ui.selectedFees = [this] { return SelectedRows(*m_gridFees); };
    ui.selectedCentreFees = [this] { return SelectedRows(*m_gridCentre); };
    // Makes the current row the only selection. Without a valid current index, nothing changes.
    ui.selectCurrentPatient = [this] {
        QTableView* table = m_gridPatients->TableView();
        if (table->currentIndex().isValid())
            table->selectionModel()->select(table->currentIndex(),
                                            QItemSelectionModel::ClearAndSelect |
                                                QItemSelectionModel::Rows);
    };
    ui.clearPatientSelection = [this] { m_gridPatients->TableView()->clearSelection(); };
    ui.showPage = [this](Page page) { ShowPage(page); };
    // An empty text hides the overlay. Any other text centres the overlay on Body and repaints it
    // at once, so it shows during a blocking step. For example, Body 1280×700 and a label 200×40
    // place it at (540, 330).
    ui.waitText = [this](const std::string& text) {
        m_wait->setText(Q(text));
        m_wait->setVisible(!text.empty());
        if (!text.empty()) {
            m_wait->adjustSize();
            m_wait->move((Body()->width() - m_wait->width()) / 2,
                         (Body()->height() - m_wait->height()) / 2);
            m_wait->raise();
            m_wait->repaint();
        }
    };
    // Returns the dialog's result; `start` and `end` are passed in as the initial range and
    // receive the chosen dates.
    ui.askDates = [this](const std::string& title, DateTime& start, DateTime& end) {
        return TfrmInputDate::Ask(this, title, "开始日期", "结束日期", start, end);
    };
    // The dialog edits `rows` in place, and only acceptance counts as a confirmed choice.
    ui.chooseFeesToUpload = [this](MemTable& rows) {
        TfrmVxInsurance_InptSetFeeItemUpLoad dialog(rows, this);
        return dialog.exec() == QDialog::Accepted;
    };
    // Without an application bridge, the user is not treated as an administrator.
    ui.isAdministrator = [] {
        TVxApplication* bridge = AppBridgePtr();
        return bridge && bridge->IsAdministrator(true);
    };
    // Only an explicit Yes confirms; No or closing the box returns false.
    ui.confirmWarning = [this](const std::string& text) {
        return ShowMsgBoxOwned(this, text, {}, InptManageLogic::Caption, {},
                               hostapi::MsgStyle::Warning | hostapi::MsgStyle::YesNo) ==
               hostapi::MsgResult::Yes;
    };
    ui.processEvents = [] { QApplication::processEvents(); };
    // A run disables the two commands first and enables them again however it ends, so the
    // title shows its progress between the two.
    ui.enableUploadCommands = [this](bool enabled) {
        m_actUpload->setEnabled(enabled);
        m_actBudget->setEnabled(enabled);
        if (enabled)
            setWindowTitle(Q(InptManageLogic::Caption));
    };
    // The title becomes the caption followed by, for example, "自动上传 3/10" and the item text.
    // enableUploadCommands(true) restores the plain caption.
    ui.showProgress = [this](int index, int count, const std::string& text) {
        setWindowTitle(
            Q(Format("%s - 自动上传 %d/%d %s", {Variant(InptManageLogic::Caption), Variant(index),
                                                Variant(count), Variant(text)})));
    };
    // Passes this workstation's address to the options dialog, together with the settings it edits
    // in place.
    ui.editAutoUploadOptions = [](inptmanage::TInptAutoUpLoadInfoSet& settings) {
        return TfrmAutoUpLoadOption::Edit(settings, inptmanage::HostWorkstation().address);
    };
    return ui;
}

// The clerk callbacks are merged separately. The window callbacks start from WindowUi, and
// TakeIfSet decides for each of the eight listed callbacks whether the caller's version replaces
// the default. The callbacks that drive widgets directly (selection of the current patient,
// showPage, waitText, processEvents, enabling the commands and progress) always stay the window's
// own.
void TfrmVxInsurance_InptManage::SetUi(windows::ClerkUi ui, inptmanage::InptManageUi windowUi) {
    m_logic->SetClerkUi(MergedUi(std::move(ui)));
    inptmanage::InptManageUi merged = WindowUi();
    TakeIfSet(merged.selectedPatients, windowUi.selectedPatients);
    TakeIfSet(merged.selectedFees, windowUi.selectedFees);
    TakeIfSet(merged.selectedCentreFees, windowUi.selectedCentreFees);
    TakeIfSet(merged.askDates, windowUi.askDates);
    TakeIfSet(merged.chooseFeesToUpload, windowUi.chooseFeesToUpload);
    TakeIfSet(merged.isAdministrator, windowUi.isAdministrator);
    TakeIfSet(merged.confirmWarning, windowUi.confirmWarning);
    TakeIfSet(merged.editAutoUploadOptions, windowUi.editAutoUploadOptions);
    m_logic->SetUi(std::move(merged));
}

// Builds the main toolbar with its drop-down menus. The command lambdas capture a reference to the
// logic object, which stays valid while m_logic owns it. m_actUpload and m_actBudget are kept
// because enableUploadCommands and RefreshView toggle them. m_actWithdrawAll and m_actUnlock are
// kept for ApplyOffers.
QToolBar* TfrmVxInsurance_InptManage::BuildMainBar() {
    auto* bar = windows::MakeToolBar(Body(), "MainToolBar");
    m_mainBar = bar;
    InptManageLogic& logic = *m_logic;

    m_uploadMenu = new QMenu(Q("住院费用明细上传操作(&U)"), this);
    m_uploadMenu->setObjectName("mnuUpload");
    m_actUpload = AddExclusiveCommand(m_uploadMenu, "act_UpLoad", "费用上传(续传)(&U)",
                                      [&logic] { logic.Operations().UploadFees(); });
    m_actWithdrawAll = AddExclusiveCommand(m_uploadMenu, "act_ClearUpLoad", "撤销费用上传(&X)",
                                           [&logic] { logic.Operations().WithdrawAll(); });
    AddExclusiveCommand(m_uploadMenu, "act_ReUpLoad", "费用重传(&R)",
                        [&logic] { logic.Operations().UploadAgain(); });
    m_actUnlock = AddExclusiveCommand(m_uploadMenu, "act_UnLock", "病人费用上传解锁(&X)",
                                      [&logic] { logic.Operations().Unlock(); });
    // The action is checkable, and `triggered` delivers its new checked state. SwitchAutoUpload
    // then brings the check back in line with the timer.
    m_actAutoUpload = new QAction(Q(inptmanage::AutoUploadTimer::StartCaption), this);
    m_actAutoUpload->setObjectName("act_AutoUpLoad");
    m_actAutoUpload->setCheckable(true);
    m_actAutoUpload->setVisible(false); // shown once the settings of this workstation are read
    m_uploadMenu->addAction(m_actAutoUpload);
    QObject::connect(m_actAutoUpload, &QAction::triggered, this,
                     [this](bool on) { RunGuarded(this, [this, on] { SwitchAutoUpload(on); }); });
    AddCommand(m_uploadMenu, "act_AutoUpLoadOption", "住院费用自动上传设置",
               [&logic] { logic.EditAutoUploadOptions(); });
    m_actUnlock->setToolTip(
        Q("为了避免多个客户端机器同时上传某个病人费用，系统在上传单个病人费用明细前都会自动锁"
          "定这个病人，以防止其他客户端机器同时上传这个病人的费用。此功能是用来解锁"));
    // InstantPopup opens the menu on a plain click, since the button has no command of its own.
    auto* uploadButton = new QToolButton(bar);
    uploadButton->setObjectName("btnUploadMenu");
    uploadButton->setText(m_uploadMenu->title());
    uploadButton->setMenu(m_uploadMenu);
    uploadButton->setPopupMode(QToolButton::InstantPopup);
    bar->addWidget(uploadButton);

    m_actBudget = AddExclusiveCommand(bar, "act_PreCheckout", "预算(&P)",
                                      [&logic] { logic.Operations().PreCheckout(); });
    m_actDownload = AddExclusiveCommand(bar, "act_DownLoad", "费用明细下载(&D)",
                                        [&logic] { logic.Operations().DownloadCentreFees(); });

    auto* selfPaying = new QMenu(Q("转自费病人(&O)"), this);
    selfPaying->setObjectName("mnuSelfPaying");
    AddExclusiveCommand(
        selfPaying, "act_ToSelfPaying",
        "正常转自费(撤销病人在中心的就医登记记录后，同时清除病人本地的医疗保险信息)",
        [&logic] { logic.Operations().ToSelfPaying(); });
    AddExclusiveCommand(
        selfPaying, "act_ToSelfPayingLocal",
        "异常转自费(确认病人当前未在中心办理入院登记的情况下，直接使用本功能清除病人本地的医"
        "疗保险信息)",
        [&logic] { logic.Operations().ToSelfPayingWithoutCentre(); });
    auto* selfButton = new QToolButton(bar);
    selfButton->setText(selfPaying->title());
    selfButton->setMenu(selfPaying);
    selfButton->setPopupMode(QToolButton::InstantPopup);
    bar->addWidget(selfButton);

    auto* info = new QMenu(Q("住院信息上传(&I)"), this);
    info->setObjectName("mnuInpatientInfo");
    AddExclusiveCommand(info, "act_UpLoadOrders", "上传住院医嘱",
                        [&logic] { logic.Operations().UploadOrders(); });
    AddCommand(info, "act_PreviewFrontSheet", "病案首页预览", [this] { PreviewFrontSheet(); });
    AddExclusiveCommand(info, "act_UpLoadRecord", "上传病案信息",
                        [&logic] { logic.Operations().UploadMedicalRecord(); });
    AddExclusiveCommand(info, "act_UndoRecord", "撤销病案信息",
                        [&logic] { logic.Operations().UndoMedicalRecord(); });
    auto* infoButton = new QToolButton(bar);
    infoButton->setText(info->title());
    infoButton->setMenu(info);
    infoButton->setPopupMode(QToolButton::InstantPopup);
    bar->addWidget(infoButton);

    // Close is added last on purpose: AddMethodButtons inserts its entries before the bar's last
    // action, so Close stays at the end. done(0) still goes through CanCloseWith, which refuses
    // while work is running.
    auto* close = new QAction(Q("关闭(&C)"), this);
    close->setObjectName("act_Close");
    bar->addAction(close);
    ConnectAction(close, this, [this] { done(0); });
    return bar;
}

QWidget* TfrmVxInsurance_InptManage::BuildPatientSide(QWidget* parent) {
    auto* side = new QSplitter(Qt::Vertical, parent);
    side->setObjectName("splPatients");
    auto* box = new QWidget(side);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    m_gridPatients = MakeGrid(box, "grdPatients", m_logic->Patients().kbmPt, PatientColumns);
    // Only the IAA01 column is rewritten, to the institution name from kbmIAA1; every other cell
    // keeps its text. The column index is looked up again for each cell.
    m_gridPatients->DisplayModel().SetCellText([this](int row, int column, const QString& text) {
        const MemTable& patients = m_logic->Patients().kbmPt;
        if (column == patients.FieldIndex("IAA01"))
            return ListText(m_logic->kbmIAA1, "IAA01", "IAA03", patients.ValueAt(row, column));
        return text;
    });
    layout->addWidget(Level(box, "社保住院病人浏览", m_gridPatients), 1);
    m_patientCount = new QLabel(box);
    m_patientCount->setObjectName("lblPatientCount");
    layout->addWidget(m_patientCount);
    windows::AddGridMenu(this, *m_gridPatients, "未命名");
    // A row the clerk moves to shows its fees' time range; a failure is shown, not thrown
    // into the grid.
    MemTableHandlers& handlers = m_logic->Patients().kbmPt.Handlers();
    // The logic's existing afterScroll handler is captured by value and wrapped. It still runs on
    // every move, but now inside Run and RunGuarded, so an error is reported by the window.
    handlers.afterScroll = [this, logic = handlers.afterScroll](MemTable& table) {
        RunGuarded(this, [&] { Run([&] { logic(table); }); });
    };
    // A double-click on a patient switches to the fee page.
    ConnectGuarded(m_gridPatients->TableView(), &QAbstractItemView::doubleClicked, this,
                   [this] { ShowPage(Page::Fees); });
    side->addWidget(box);
    side->addWidget(BuildSelection(side));
    // Only the grid part is stretched, so extra height goes to the patient grid rather than to the
    // selection panel.
    side->setStretchFactor(0, 3);
    return side;
}

// Builds the three ways of choosing patients: by institution, by search code, and by discharge or
// archive date.
QWidget* TfrmVxInsurance_InptManage::BuildSelection(QWidget* parent) {
    auto* panel = new QWidget(parent);
    panel->setObjectName("cvgSelect");
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(2, 2, 2, 2);

    auto* first = new QGroupBox(
        Q("方式一：按所选保险机构过滤出所有在院社保病人（不含出院结账的社保病人）"), panel);
    auto* firstRow = new QFormLayout(first);
    m_institution = new QComboBox(first);
    m_institution->setObjectName("IAA01");
    firstRow->addRow(Q("保险机构"), m_institution);
    // FillInstitutions and RefreshView set the index from code with m_filling raised. Without this
    // check, each of those changes would set the institution again and refresh the patient list.
    ConnectGuarded(m_institution, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                   [this] {
                       if (m_filling)
                           return;
                       Run([this] {
                           // The institution is set before Refresh, so the refresh reads the new
                           // choice.
                           m_logic->Patients().SetInstitution(m_institution->currentData().toInt());
                           m_logic->Patients().Refresh();
                       });
                   });
    layout->addWidget(first);

    auto* second =
        new QGroupBox(Q("方式二：输入检索码检索单个病人（在院或出院结账社保病人）"), panel);
    auto* secondRow = new QHBoxLayout(second);
    secondRow->addWidget(new QLabel(Q("病人检索"), second));
    m_patientSearch = AddSearchBox(*secondRow, "PatientSearch", "请输入住院号、姓名检索病人");
    AddSearchButton(
        *secondRow, *m_patientSearch, "btnPatientSearch", "检索",
        [this] { m_logic->Patients().Search(m_patientSearch->text().toStdString()); }, true);
    layout->addWidget(second);

    auto* third =
        new QGroupBox(Q("方式三：按出院日期查询（出院结账社保病人，请先选择保险机构）"), panel);
    auto* thirdRow = new QHBoxLayout(third);
    thirdRow->addWidget(new QLabel(Q("起止日期"), third));
    // The date range box is read-only; RefreshView fills it from the logic's DateRangeText.
    m_dateRange = new QLineEdit(third);
    m_dateRange->setObjectName("DateRange");
    m_dateRange->setReadOnly(true);
    thirdRow->addWidget(m_dateRange, 1);
    auto* discharged = new QPushButton(Q("出院"), third);
    discharged->setObjectName("btnDischarged");
    // Both buttons run the same query and differ only in the DateKind they pass.
    ConnectButton(discharged, this, [this] {
        Run([this] { m_logic->Patients().QueryByDate(inptmanage::DateKind::Discharge); });
    });
    auto* archived = new QPushButton(Q("归档"), third);
    archived->setObjectName("btnArchived");
    ConnectButton(archived, this, [this] {
        Run([this] { m_logic->Patients().QueryByDate(inptmanage::DateKind::Archive); });
    });
    thirdRow->addWidget(discharged);
    thirdRow->addWidget(archived);
    layout->addWidget(third);
    layout->addStretch(1);
    return panel;
}

// The tabs must be added in the order of the Page values, because ShowPage uses int(page) as the
// tab index. ApplyOffers also assumes the centre page is tab 1.
QWidget* TfrmVxInsurance_InptManage::BuildPages(QWidget* parent) {
    m_pages = new QTabWidget(parent);
    m_pages->setObjectName("pgcPages");
    m_pages->addTab(BuildFeePage(m_pages), Q("住院费用明细"));
    m_pages->addTab(BuildCentrePage(m_pages), Q("中心端费用明细"));
    // A one-column table; RefreshView fills its rows, using the budget captions as row headers.
    m_budget = new QTableWidget(0, 1, m_pages);
    m_budget->setObjectName("cvgBudget");
    m_budget->setHorizontalHeaderLabels({Q("值")});
    m_budget->horizontalHeader()->setStretchLastSection(true);
    m_budget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pages->addTab(m_budget, Q("预算结果"));
    m_log = new QPlainTextEdit(m_pages);
    m_log->setObjectName("memLog");
    m_log->setReadOnly(true);
    m_pages->addTab(m_log, Q("费用上传日志"));
    return m_pages;
}

QWidget* TfrmVxInsurance_InptManage::BuildFeePage(QWidget* parent) {
    auto* page = new QWidget(parent);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(BuildFeeSearch(page));

    m_feeBar = windows::MakeToolBar(page, "FeeItem_Bar");
    InptManageLogic& logic = *m_logic;
    // The fee bar commands act directly on the logic's fee state.
    AddCommand(m_feeBar, "act_FeeQuery", "费用查询(&Q)", [&logic] { logic.Fees().Query(); });
    AddCommand(m_feeBar, "act_SetOwnPay", "设置费用自费(&Z)",
               [&logic] { logic.Fees().SaveOwnPay(); });
    AddCommand(m_feeBar, "act_SetNotUpload", "设置费用不上传(&N)",
               [&logic] { logic.Fees().SetNotUploaded(); });
    AddCommand(m_feeBar, "act_SetUpload", "设置费用上传",
               [&logic] { logic.Fees().SetUploadAgain(); });
    auto* colours = new QMenu(Q("费用明细背景色设置"), this);
    // Each name points to a string literal with static storage, so the lambda can keep the
    // pointer. ChooseColour maps the name to a colour slot by its prefix.
    for (const char* name : {"甲类背景色", "乙类背景色", "丙类背景色", "目录外自费背景色"}) {
        QAction* action = colours->addAction(Q(name));
        ConnectAction(action, this, [this, name] { ChooseColour(name); });
    }
    auto* colourButton = new QToolButton(m_feeBar);
    colourButton->setText(colours->title());
    colourButton->setMenu(colours);
    colourButton->setPopupMode(QToolButton::InstantPopup);
    m_feeBar->addWidget(colourButton);
    layout->addWidget(m_feeBar);

    MemTable& fees = m_logic->Fees().kbmFeeList;
    // Only VAJ39 can be edited in the grid; all other fee columns are read-only.
    m_gridFees = MakeGrid(page, "grdFees", fees, FeeColumns, {"VAJ39"});
    // Three code columns are shown as text from their lists: AAS01 from repayKinds, IAE03 from
    // payKinds and IAF03 from feeKinds. The other columns keep their text.
    m_gridFees->DisplayModel().SetCellText([this](int row, int column, const QString& text) {
        const MemTable& list = m_logic->Fees().kbmFeeList;
        if (column == list.FieldIndex("AAS01"))
            return ListText(m_logic->repayKinds, "AAS01", "AAS02", list.ValueAt(row, column));
        if (column == list.FieldIndex("IAE03"))
            return ListText(m_logic->Patients().payKinds, "IAE03", "IAE04",
                            list.ValueAt(row, column));
        if (column == list.FieldIndex("IAF03"))
            return ListText(m_logic->Patients().feeKinds, "IAF03", "IAF04",
                            list.ValueAt(row, column));
        return text;
    });
    // Called for each row and role. The foreground role gets the look's font colour, and any other
    // role gets the background brush. LookOf decides the look from the VAJ39 flag, the pay and
    // repay kind texts and VAJ38B.
    m_gridFees->DisplayModel().SetRowLook([this](int row, int role) -> QVariant {
        const MemTable& list = m_logic->Fees().kbmFeeList;
        const auto value = [&](const char* field) {
            // A field missing from the table yields a null Variant instead of reading column -1.
            const int column = list.FieldIndex(field);
            return column < 0 ? Variant() : list.ValueAt(row, column);
        };
        // A null pay kind is passed as an empty string rather than as the text ListText would give
        // for a null value.
        const Variant payKind = value("IAE03");
        const inptmanage::FeeRowLook look = inptmanage::LookOf(
            value("VAJ39").AsBool(),
            payKind.IsNull()
                ? std::string()
                : ListText(m_logic->Patients().payKinds, "IAE03", "IAE04", payKind).toStdString(),
            ListText(m_logic->repayKinds, "AAS01", "AAS02", value("AAS01")).toStdString(),
            value("VAJ38B"));
        if (role == Qt::ForegroundRole)
            return QBrush(look.font);
        // The palette's base colour is passed along with the stored colours when choosing the
        // background.
        return QBrush(
            inptmanage::BackgroundColour(m_colours, look.background, palette().base().color()));
    });
    layout->addWidget(m_gridFees, 1);
    windows::AddGridMenu(this, *m_gridFees, "未命名");
    return page;
}

// Builds the fee search panel: item search on the left, time and kind filters in the middle, and
// centre matching kinds on the right. TakeInput reads most of these widgets back into the fee
// search.
QWidget* TfrmVxInsurance_InptManage::BuildFeeSearch(QWidget* parent) {
    auto* panel = new QWidget(parent);
    panel->setObjectName("cvgFeeSearch");
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(2, 2, 2, 2);

    auto* byItem = new QGroupBox(Q("按项目直接检索"), panel);
    auto* itemRow = new QVBoxLayout(byItem);
    m_itemSearch =
        AddSearchBox(*itemRow, "ItemSearch", "请输入项目规格编码或名称检索对应项目记账费用明细");
    AddSearchButton(
        *itemRow, *m_itemSearch, "btnItemSearch", "检索",
        [this] { m_logic->Fees().SearchItem(m_itemSearch->text().toStdString()); }, true);
    m_itemSearch->setMinimumWidth(160);
    layout->addWidget(byItem);

    auto* byTime = new QGroupBox(Q("按记账时间段进行检索"), panel);
    auto* timeForm = new QFormLayout(byTime);
    m_feeBegin = new QDateTimeEdit(byTime);
    m_feeBegin->setObjectName("BeginTime");
    m_feeEnd = new QDateTimeEdit(byTime);
    m_feeEnd->setObjectName("EndTime");
    for (QDateTimeEdit* edit : {m_feeBegin, m_feeEnd}) {
        edit->setDisplayFormat("yyyy-MM-dd HH:mm:ss");
        edit->setCalendarPopup(true);
    }
    timeForm->addRow(Q("开始时间"), m_feeBegin);
    timeForm->addRow(Q("结束时间"), m_feeEnd);
    // Creates a line edit through the `box` reference, so m_repayKind and m_receiptKind are set
    // before any pick can run. The "…" button runs the picker through Run.
    const auto pickerRow = [&](const char* name, QLineEdit*& box, std::function<void()> pick) {
        auto* row = new QHBoxLayout();
        box = new QLineEdit(byTime);
        box->setObjectName(name);
        row->addWidget(box, 1);
        auto* button = new QPushButton("…", byTime);
        button->setFixedWidth(28);
        ConnectButton(button, this, [this, pick] { Run(pick); });
        row->addWidget(button);
        return row;
    };
    timeForm->addRow(Q("偿付类别"),
                     pickerRow("RepayKind", m_repayKind, [this] { PickRepayKind(); }));
    timeForm->addRow(Q("收据费别"),
                     pickerRow("ReceiptKind", m_receiptKind, [this] { PickReceiptKind(); }));
    m_ownPay = new QComboBox(byTime);
    m_ownPay->setObjectName("OwnPay");
    for (const std::string& choice : inptmanage::OwnPayChoices())
        m_ownPay->addItem(Q(choice));
    // The last own-pay choice starts out selected.
    m_ownPay->setCurrentIndex(m_ownPay->count() - 1);
    timeForm->addRow(Q("自费特性"), m_ownPay);
    m_extra = new QComboBox(byTime);
    m_extra->setObjectName("Extra");
    // The leading empty item means no extra condition by default; TakeInput passes its empty text.
    m_extra->addItem(QString());
    for (const std::string& choice : inptmanage::ExtraChoices())
        m_extra->addItem(Q(choice));
    timeForm->addRow(Q("附加查询条件"), m_extra);
    layout->addWidget(byTime, 1);

    auto* byMatch = new QGroupBox(Q("按对应的中心项目信息（对码信息）进行检索"), panel);
    auto* matchForm = new QFormLayout(byMatch);
    // FillKindLists fills both boxes, each with a blank first entry.
    m_payKind = new QComboBox(byMatch);
    m_payKind->setObjectName("PayKind");
    m_feeKind = new QComboBox(byMatch);
    m_feeKind->setObjectName("FeeKind");
    matchForm->addRow(Q("赔付类型"), m_payKind);
    matchForm->addRow(Q("保险费别"), m_feeKind);
    layout->addWidget(byMatch);
    return panel;
}

// The centre grid is created with no columns. SyncCentreColumns builds them once the centre list's
// institution is known.
QWidget* TfrmVxInsurance_InptManage::BuildCentrePage(QWidget* parent) {
    auto* page = new QWidget(parent);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    m_centreBar = windows::MakeToolBar(page, "CenterFeeItem_Bar");
    // The withdraw command acts on the rows chosen in this grid, which selectedCentreFees reports.
    m_actWithdrawChosen = AddExclusiveCommand(m_centreBar, "act_WithdrawChosen", "撤销上传(&R)",
                                              [this] { m_logic->Operations().WithdrawChosen(); });
    layout->addWidget(m_centreBar);
    m_gridCentre =
        MakeGrid(page, "GridCenterFeeListDBV", m_logic->Operations().kbmCenterFeeList, {});
    layout->addWidget(m_gridCentre, 1);
    windows::AddGridMenu(this, *m_gridCentre, "未命名");
    return page;
}

// Fills the window once the widgets exist. Opening the logic comes first, because the later steps
// read the institutions, offers, methods and lists it holds. All steps run in one guarded lambda,
// so an exception in one step skips the steps after it.
void TfrmVxInsurance_InptManage::AfterConstruction() {
    TCForm::AfterConstruction();
    RunGuarded(this, [this] {
        m_logic->Open();
        FillInstitutions();
        m_logic->ShowDefaultInstitution();
        module::LoadGridLayout(m_gridFees->View());
        module::LoadGridLayout(m_gridPatients->View());
        ApplyOffers();
        AddMethodButtons();
        ShowAutoUploadSwitch();
        ShowPage(Page::Fees);
        RefreshView();
    });
}

void TfrmVxInsurance_InptManage::ApplyCommandText(const std::string& text) {
    // The command text goes to the logic, which opens the patient for that stay.
    RunGuarded(this,
               [this, &text] { Run([this, &text] { m_logic->Patients().OpenForStay(text); }); });
}

// m_filling stays raised during the fill so the index changes do not refresh patients. An
// institution missing from the box gives findData -1, which std::max turns into index 0.
void TfrmVxInsurance_InptManage::FillInstitutions() {
    m_filling = true;
    windows::FillInstitutionBox(*m_institution, m_logic->kbmIAA1, true);
    m_institution->setCurrentIndex(
        std::max(0, m_institution->findData(m_logic->Patients().Institution())));
    m_filling = false;
}

// Tab 1 is the centre page. When it is shown, tab 0's caption marks its records as the hospital's
// own. The centre bar and the withdraw, unlock and download commands follow their offer flags.
void TfrmVxInsurance_InptManage::ApplyOffers() {
    const InptManageOffers& offers = m_logic->Offers();
    const int centrePage = 1;
    m_pages->setTabVisible(centrePage, offers.centreFees);
    m_pages->setTabText(0, Q(offers.centreFees ? "住院费用明细记录(本院)" : "住院费用明细记录"));
    m_pages->setTabText(centrePage, Q("住院费用明细记录(中心端)"));
    m_actDownload->setVisible(offers.centreFees);
    m_centreBar->setVisible(offers.withdrawChosen);
    m_actWithdrawChosen->setVisible(offers.withdrawChosen);
    m_actWithdrawAll->setVisible(offers.withdrawAll);
    m_actUnlock->setVisible(offers.unlock);
}

// Adds the logic's method buttons, each to the fee bar or the main bar. A button's path names
// nested sub-menus, matched by title without regard to case and created when missing. Each
// button's index into Buttons() is what Methods().Run receives.
void TfrmVxInsurance_InptManage::AddMethodButtons() {
    const auto& buttons = m_logic->Methods().Buttons();
    for (std::size_t index = 0; index < buttons.size(); ++index) {
        const inptmanage::MethodButton& button = buttons[index];
        QWidget* target =
            button.bar == inptmanage::MethodBar::Fees ? static_cast<QWidget*>(m_feeBar) : m_mainBar;
        // Sub-menus by caption, found or made; on the main bar before its last entry.
        for (const std::string& part : button.path) {
            QMenu* found = nullptr;
            for (QAction* action : target->actions())
                if (action->menu() &&
                    action->menu()->title().compare(Q(part), Qt::CaseInsensitive) == 0)
                    found = action->menu();
            if (!found) {
                found = new QMenu(Q(part), this);
                // On the main bar, new menus go before the last action, which is Close. On the fee
                // bar and inside menus, a null `before` appends at the end.
                QAction* before = target == m_mainBar && !target->actions().isEmpty()
                                      ? target->actions().last()
                                      : nullptr;
                target->insertAction(before, found->menuAction());
            }
            // The next path part is searched for inside the menu just found or made.
            target = found;
        }
        QAction* action = new QAction(Q(button.caption), this);
        action->setObjectName(Q(button.name));
        // The main bar always has at least Close, so last() has an action to insert before.
        QAction* before = target == m_mainBar ? target->actions().last() : nullptr;
        target->insertAction(before, action);
        // The action is disabled while its method runs, and the Enable guard re-enables it when
        // the lambda ends, even if Run throws. A second click therefore cannot start the method
        // again while it is running.
        ConnectAction(action, this, [this, index, action] {
            action->setEnabled(false);
            struct Enable {
                QAction* action;
                ~Enable() { action->setEnabled(true); }
            } enable{action};
            Run([this, index] { m_logic->Methods().Run(index); });
        });
    }
}

// Refills the pay and fee kind boxes only when the current patient's institution differs from the
// one they were last filled for.
void TfrmVxInsurance_InptManage::FillKindLists() {
    const inptmanage::Patients& patients = m_logic->Patients();
    const int institution = data::CurrentInt(patients.kbmPt, "IAA01");
    if (institution == m_kindListsInstitution)
        return;
    m_kindListsInstitution = institution;
    const auto fill = [](QComboBox* box, const MemTable& list, const char* value,
                         const char* text) {
        box->clear();
        // The blank first entry has empty data, so TakeInput reads "" when no kind is chosen. An
        // inactive list leaves only this entry.
        box->addItem(QString(), QString());
        if (!list.Active())
            return;
        const int v = list.FieldIndex(value), t = list.FieldIndex(text);
        for (int row = 0; row < list.RecordCount(); ++row)
            box->addItem(Q(list.ValueAt(row, t).AsText()), Q(list.ValueAt(row, v).AsText()));
    };
    fill(m_payKind, patients.payKinds, "IAE03", "IAE04");
    fill(m_feeKind, patients.feeKinds, "IAF03", "IAF04");
}

void TfrmVxInsurance_InptManage::PickRepayKind() {
    data::PickedRow row;
    // The current box text seeds the pick. On success, the code goes into the search and the name
    // into the box; on cancel, both stay as they were.
    if (m_logic->Data().Pick(
            {inptmanage::SqlRepayKinds, m_repayKind->text().toStdString(), {}, {"AAS01", "AAS02"}},
            row)) {
        m_logic->Fees().search.repayKind = row["AAS01"];
        m_repayKind->setText(Q(row["AAS02"]));
    }
}

void TfrmVxInsurance_InptManage::PickReceiptKind() {
    data::PickedRow row;
    if (m_logic->Data().Pick({inptmanage::SqlReceiptKinds,
                              m_receiptKind->text().toStdString(),
                              {},
                              {"ABF01", "ABF02"}},
                             row)) {
        m_logic->Fees().search.receiptKind = row["ABF01"];
        m_receiptKind->setText(Q(row["ABF02"]));
    }
}

// Copies the search widgets into the logic's fee query. The repay and receipt codes are set only
// by the pickers. Here they are only cleared, when their box is blank, so editing the text without
// picking keeps the earlier code.
void TfrmVxInsurance_InptManage::TakeInput() {
    inptmanage::FeeQuery& search = m_logic->Fees().search;
    search.begin = FromQt(m_feeBegin->dateTime());
    search.end = FromQt(m_feeEnd->dateTime());
    if (m_repayKind->text().trimmed().isEmpty())
        search.repayKind.clear();
    if (m_receiptKind->text().trimmed().isEmpty())
        search.receiptKind.clear();
    search.payKind = m_payKind->currentData().toString().toStdString();
    search.insuranceKind = m_feeKind->currentData().toString().toStdString();
    // The own-pay and extra conditions are passed as display text, unlike the kind boxes, which
    // pass their item data.
    search.ownPay = m_ownPay->currentText().toStdString();
    search.extra = m_extra->currentText().toStdString();
}

void TfrmVxInsurance_InptManage::ShowPage(Page page) {
    // The tab index equals the Page value, which matches the order BuildPages adds the tabs in.
    m_pages->setCurrentIndex(int(page));
}

// Returns the selected rows as 1-based source rows, in view order. For example, if view rows 4 and
// 1 map to source rows 7 and 2, sorting gives view 1 then 4, and the result is {3, 8}. Rows the
// display model cannot map (negative) are skipped.
std::vector<int> TfrmVxInsurance_InptManage::SelectedRows(widgets::GridControl& grid) const {
    std::vector<int> rows;
    QTableView* table = grid.TableView();
    QModelIndexList selected = table->selectionModel()->selectedRows();
    std::sort(selected.begin(), selected.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    for (const QModelIndex& index : selected) {
        const int source = grid.DisplayModel().SourceRow(index.row());
        if (source >= 0)
            rows.push_back(source + 1);
    }
    return rows;
}

// Rebuilds the centre grid's columns only when the centre list's institution changes. Institution
// 0 leaves the grid with no columns.
void TfrmVxInsurance_InptManage::SyncCentreColumns() {
    const int institution = m_logic->Operations().CentreListInstitution();
    if (institution == m_centreColumns)
        return;
    m_centreColumns = institution;
    widgets::GridView& view = m_gridCentre->View();
    // The column removal and creation are batched between BeginUpdate and EndUpdate, so the view
    // redraws once.
    view.BeginUpdate();
    while (view.ColumnCount() > 0)
        view.RemoveColumn(view.ColumnCount() - 1);
    if (institution != 0) {
        // Columns are created from the dataset's fields and all made read-only.
        view.CreateAllColumns();
        for (int i = 0; i < view.ColumnCount(); ++i)
            view.Column(i).editing = false;
    }
    view.EndUpdate();
    // Each institution has its own saved layout; for example, institution 12 loads
    // "GridCenterFeeListDBV12".
    if (institution != 0)
        module::LoadGridLayout(view, "GridCenterFeeListDBV" + std::to_string(institution));
}

void TfrmVxInsurance_InptManage::ChooseColour(const char* name) {
    using inptmanage::FeeBackground;
    const std::string caption = name;
    // The caption prefix picks the slot, and any caption that matches none of the three prefixes
    // means out-of-catalogue.
    const FeeBackground background = caption.starts_with("甲类")   ? FeeBackground::ClassA
                                     : caption.starts_with("乙类") ? FeeBackground::ClassB
                                     : caption.starts_with("丙类") ? FeeBackground::ClassC
                                                                   : FeeBackground::OutOfCatalogue;
    const QColor window = palette().base().color();
    // The dialog starts from the colour currently in use. Cancel returns an invalid colour, and
    // then nothing changes.
    const QColor chosen = QColorDialog::getColor(
        inptmanage::BackgroundColour(m_colours, background, window), this, Q(name));
    if (!chosen.isValid())
        return;
    inptmanage::FeeColour& slot = background == FeeBackground::ClassA   ? m_colours.classA
                                  : background == FeeBackground::ClassB ? m_colours.classB
                                  : background == FeeBackground::ClassC ? m_colours.classC
                                                                        : m_colours.outOfCatalogue;
    slot = inptmanage::FromQColor(chosen);
    // Repaints the fee rows so SetRowLook shows the new colour at once. The colour itself is saved
    // in the destructor.
    m_gridFees->TableView()->viewport()->update();
}

// Prints a preview of the front sheet for the current patient's stay.
void TfrmVxInsurance_InptManage::PreviewFrontSheet() {
    m_logic->Patients().NeedList();
    MemTable forms;
    m_logic->Data().TextRows(
        "Select Report_Forms.ID, Report_Forms.XDefault from Report_Forms join Report_Objects on "
        "Report_Forms.ReportID = Report_Objects.ID where "
        "Report_Objects.Code='VX.Clinical.S.000005'",
        forms);
    std::string form;
    // With forms loaded, the first form's ID is the default, replaced by the form whose XDefault
    // is 1 when there is one. With no forms, an empty form is passed.
    if (data::Loaded(forms)) {
        forms.First();
        form = data::CurrentText(forms, "ID");
        if (forms.Locate("XDefault", Variant(1)))
            form = data::CurrentText(forms, "ID");
    }
    TPrintPackage& print = PrintPackage();
    // If the print package cannot be prepared, nothing is printed.
    if (!print.Prepare(false))
        return;
    const std::string stay = std::to_string(m_logic->Patient().StayId());
    // The stay ID is passed under both KeyValue and VAE01.
    print.SetVariable("KeyValue", stay);
    print.SetVariable("VAE01", stay);
    print.SetVariable("ReportForm", form);
    print.Print("VX.Clinical.S.000005", /*prompt*/ true, /*enabled*/ true);
}

void TfrmVxInsurance_InptManage::keyPressEvent(QKeyEvent* event) {
    // F8 refreshes the patient list from anywhere in the window.
    if (event->key() == Qt::Key_F8) {
        Run([this] { m_logic->Patients().Refresh(); });
        return;
    }
    // Select-all selects every patient only while the patient grid has focus; all other keys go to
    // the base form.
    if (event->matches(QKeySequence::SelectAll) && m_gridPatients->TableView()->hasFocus()) {
        m_gridPatients->TableView()->selectAll();
        return;
    }
    ClerkForm::keyPressEvent(event);
}

// Switches the auto-upload timer on or off from the checkable action.
void TfrmVxInsurance_InptManage::SwitchAutoUpload(bool on) {
    // Whatever the switch did, the button shows its state: a refused switch springs back.
    struct Show {
        TfrmVxInsurance_InptManage* window;
        ~Show() { window->ShowAutoUploadSwitch(); }
    } show{this};
    if (m_logic->HasAutoUpload())
        m_logic->AutoUpload().Switch(on);
}

void TfrmVxInsurance_InptManage::ShowAutoUploadSwitch() {
    // Without auto-upload, the action keeps the hidden state BuildMainBar gave it.
    if (!m_logic->HasAutoUpload())
        return;
    inptmanage::AutoUploadTimer& timer = m_logic->AutoUpload();
    // The switch is shown only when the timer has a list to work through; its check and caption
    // follow the timer.
    m_actAutoUpload->setVisible(!timer.List().empty());
    m_actAutoUpload->setChecked(timer.On());
    m_actAutoUpload->setText(Q(timer.Caption()));
}

bool TfrmVxInsurance_InptManage::CanCloseWith(int result) {
    // While the logic is busy or an auto-upload is running, closing is refused by throwing a
    // VxError with BusyText rather than by returning false. Otherwise the base form decides.
    if (m_logic->Busy() || (m_logic->HasAutoUpload() && m_logic->AutoUpload().Running()))
        throw VxError(inptmanage::BusyText);
    return ClerkForm::CanCloseWith(result);
}

void TfrmVxInsurance_InptManage::FocusControl(const std::string& control) {
    const auto dot = control.find('.');
    // Anything up to the first dot is dropped: "Form.PatientSearch" gives "PatientSearch", and
    // "a.b.c" gives "b.c". The rest must match an objectName set in the builders; with no match,
    // focus does not move.
    const std::string name = dot == std::string::npos ? control : control.substr(dot + 1);
    if (auto* widget = findChild<QWidget*>(Q(name)))
        widget->setFocus();
}

// Redraws the widgets from the logic's state after an operation.
void TfrmVxInsurance_InptManage::RefreshView() {
    const inptmanage::Patients& patients = m_logic->Patients();
    m_patientCount->setText(Q(Format(" 共计：%d 个", {Variant(patients.kbmPt.RecordCount())})));
    m_dateRange->setText(Q(patients.DateRangeText()));
    // The institution box is synced with m_filling raised, so the change does not start another
    // refresh.
    if (m_institution->currentData().toInt() != patients.Institution()) {
        m_filling = true;
        m_institution->setCurrentIndex(
            std::max(0, m_institution->findData(patients.Institution())));
        m_filling = false;
    }
    FillKindLists();
    const inptmanage::FeeQuery& search = m_logic->Fees().search;
    // A default DateTime means no bound is set, so the edit keeps whatever the clerk entered.
    if (search.begin != DateTime())
        m_feeBegin->setDateTime(ToQt(search.begin));
    if (search.end != DateTime())
        m_feeEnd->setDateTime(ToQt(search.end));
    SyncCentreColumns();
    const auto& budget = m_logic->Operations().budget;
    // The budget table is rebuilt each time, and setItem hands each new item to the table.
    m_budget->setRowCount(int(budget.size()));
    QStringList captions;
    for (std::size_t i = 0; i < budget.size(); ++i) {
        captions << Q(budget[i].caption);
        m_budget->setItem(int(i), 0, new QTableWidgetItem(Q(budget[i].value)));
    }
    m_budget->setVerticalHeaderLabels(captions);
    // The upload and budget commands are enabled only while the logic is not busy.
    const bool busy = m_logic->Busy();
    m_actUpload->setEnabled(!busy);
    m_actBudget->setEnabled(!busy);
}

} // namespace vx
