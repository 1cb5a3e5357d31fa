/*
 * Lays out the insurance disease catalogue window and connects it to DiseaseLogic, which owns the
 * institution and disease tables and the rules. Toolbar commands, search-row signals and grid
 * double-clicks all call into the logic, mostly wrapped in Run. The logic calls back through the
 * Ui built by WindowUi to show busy text, open the edit dialog, report download progress and ask
 * titled questions. The logic must exist before the bar and grid are built, because both bind to
 * it directly. The institutions are loaded and the opening text is applied in AfterConstruction,
 * not in the constructor.
 */
#include "windows/diseases/TfrmVXInsurance_IAD1.h"

#include "frame/ActionGuard.h"
#include "frame/msgbox/TMsgBoxEx.h"
#include "grid/GridControl.h"
#include "grid/MoneyColumnDelegate.h"
#include "services/FindDialog.h"
#include "services/GridLayout.h"
#include "text/Format.h"
#include "values/DateTime.h"
#include "windows/common/ClerkGrids.h"
#include "windows/common/DateEdits.h"
#include "windows/common/GridMenu.h"
#include "windows/common/InstitutionBox.h"
#include "windows/common/QtText.h"
#include "windows/common/ScopedFlag.h"
#include "windows/common/ToolBars.h"
#include "windows/diseases/TfrmVXInsurance_IAD1_Edit.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

#include <cstdint>

namespace vx {

using diseases::EditMode;
using windows::ColumnSpec;

namespace {

constexpr const char* GridName = "GridIAD1DBV";
constexpr const char* ExportName = "保险疾病目录";

using windows::Q;

// List columns in display order as field and caption. BuildGrid makes every one read-only.
constexpr ColumnSpec ListColumns[] = {
    {"IAD03", "编码"},      {"BAK02", "ICD编码"},   {"IAD04", "名称"},      {"ABBRP", "拼音码"},
    {"ABBRW", "五笔码"},    {"IAD07", "说明"},      {"DISTYPE", "类型"},    {"IAD11", "最高赔付"},
    {"ENABL", "使用"},      {"ABW02", "性别"},      {"IAD13", "更新日期"},  {"IAD14", "有效日期"},
    {"IAD15", "备用字符1"}, {"IAD16", "备用字符2"}, {"IAD17", "备用字符3"}, {"IAD18", "备用字符4"}};

} // namespace

TfrmVXInsurance_IAD1::TfrmVXInsurance_IAD1(QWidget* parent,
                                           std::unique_ptr<windows::InsuranceCentre> centre,
                                           std::unique_ptr<data::DataPort> data)
    : ClerkForm(parent, diseases::Caption) {
    // A null collaborator is replaced by the production one. The logic is created first because
    // BuildBar captures a reference to it and BuildGrid binds the grid to its kbmIAD1 table.
    m_logic = std::make_unique<diseases::DiseaseLogic>(
        DefaultUi(), WindowUi(), centre ? std::move(centre) : windows::MakeAdapterCentre(),
        data ? std::move(data) : windows::MakeHostDataPort());
    auto* layout = new QVBoxLayout(Body());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(BuildBar());
    layout->addWidget(BuildSearchRow());
    BuildGrid();
    layout->addWidget(m_grid, 1);
    // The busy label is a child of Body() that sits outside the layout and starts hidden. busyText
    // shows it, sizes it and places it.
    m_wait = new QLabel(Body());
    m_wait->setObjectName("lblWait");
    m_wait->setAlignment(Qt::AlignCenter);
    m_wait->setStyleSheet("QLabel{background:#FFFFE1;border:1px solid #888;padding:8px;}");
    m_wait->hide();
    resize(1080, 640);
}

TfrmVXInsurance_IAD1::~TfrmVXInsurance_IAD1() = default;

diseases::Ui TfrmVXInsurance_IAD1::WindowUi() {
    diseases::Ui ui;
    // Empty text hides the label. Other text is centred over the body, raised above the grid and
    // repainted straight away, so it shows even while the event loop is blocked by the work it
    // announces.
    ui.busyText = [this](const std::string& text) {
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
    ui.editDisease = [this](EditMode mode) { return EditDisease(mode); };
    ui.progress = [this](int stored, int total) { return ShowProgress(stored, total); };
    ui.askTitled = [this](const std::string& text, const std::string& title) {
        return ShowMsgBoxOwned(this, text, {}, title, {},
                               hostapi::MsgStyle::Question | hostapi::MsgStyle::YesNo) ==
               hostapi::MsgResult::Yes;
    };
    return ui;
}

// Clerk answers go through MergedUi. The window part starts from this window's own callbacks, and
// only the callbacks set in windowUi replace them, so a test can override one and keep the rest.
void TfrmVXInsurance_IAD1::SetUi(windows::ClerkUi ui, diseases::Ui windowUi) {
    m_logic->SetClerkUi(MergedUi(std::move(ui)));
    diseases::Ui merged = WindowUi();
    TakeIfSet(merged.busyText, windowUi.busyText);
    TakeIfSet(merged.editDisease, windowUi.editDisease);
    TakeIfSet(merged.progress, windowUi.progress);
    TakeIfSet(merged.askTitled, windowUi.askTitled);
    m_logic->SetUi(std::move(merged));
}

QToolBar* TfrmVXInsurance_IAD1::BuildBar() {
    auto* bar = windows::MakeToolBar(Body(), "ToolBar");
    // Commands capture the logic by reference. This holds because m_logic lives as long as the
    // window and its bar.
    diseases::DiseaseLogic& logic = *m_logic;
    AddCommand(bar, "act_Refresh", "刷新(&R)", [&logic] { logic.Refresh(); });
    bar->addSeparator();
    AddCommand(bar, "act_Add", "新增(&N)", [&logic] { logic.Add(); });
    AddCommand(bar, "act_AddByCopy", "复制新增(&T)", [&logic] { logic.AddByCopy(); });
    AddCommand(bar, "act_Edit", "编辑(&E)", [&logic] { logic.Edit(); });
    AddCommand(bar, "act_Delete", "删除(&D)", [&logic] { logic.Delete(); });
    bar->addSeparator();
    AddExclusiveCommand(bar, "act_DownLoad", "下载(&L)", [&logic] { logic.Download(); });
    bar->addSeparator();
    AddCommand(bar, "act_Export", "导出到EXECL文件(&E)",
               [this] { module::ExportGrid(*m_grid, ExportName); });
    AddCommand(bar, "act_GridSetting", "设置表格属性(S)",
               [this] { module::EditGridLayout(m_grid->View(), false, GridName); });
    windows::AddCloseAction(*bar, *this, [this] { done(0); });
    return bar;
}

QWidget* TfrmVXInsurance_IAD1::BuildSearchRow() {
    auto* row = new QWidget(Body());
    row->setObjectName("cvgSearch");
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(new QLabel(Q("保险机构"), row));
    cmbIAA01 = new QComboBox(row);
    cmbIAA01->setObjectName("cmbIAA01");
    cmbIAA01->setMinimumWidth(180);
    layout->addWidget(cmbIAA01);
    // Filling the box changes its index, and m_filling is set during that fill. Without this check
    // the fill would call SetInstitution with each interim item.
    ConnectGuarded(cmbIAA01, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] {
        if (m_filling)
            return;
        Run([this] { m_logic->SetInstitution(cmbIAA01->currentData().toInt()); });
    });
    layout->addSpacing(12);
    edtFindKey = AddSearchBox(*layout, "edtFindKey", "编码、名称、拼音码、五笔码");
    AddSearchButton(
        *layout, *edtFindKey, "btnFindKey", " 快速检索 ",
        [this] { m_logic->QuickSearch(edtFindKey->text().toStdString()); }, true);
    layout->addSpacing(12);
    layout->addWidget(new QLabel(Q("更新日期"), row));
    // The update-date range defaults to the last 30 days, from 30 days before today up to today.
    const DateTime today = DateTime::Now().DatePart();
    dtpFrom = windows::MakeDateEdit(row, "dtpFrom");
    dtpFrom->setDate(windows::ToQDate(today.AddDays(-30)));
    layout->addWidget(dtpFrom);
    layout->addWidget(new QLabel(Q("至"), row));
    dtpTo = windows::MakeDateEdit(row, "dtpTo");
    dtpTo->setDate(windows::ToQDate(today));
    layout->addWidget(dtpTo);
    auto* query = new QPushButton(Q("查询(&Q)"), row);
    query->setObjectName("btnQuery");
    layout->addWidget(query);
    ConnectGuarded(query, &QPushButton::clicked, this, [this] {
        Run([this] { m_logic->QueryByDate(DateText(*dtpFrom), DateText(*dtpTo)); });
    });
    layout->addStretch(1);
    return row;
}

// An invalid date gives an empty string rather than a date text. Otherwise the text comes from
// ToDateText, which SqlByUpdateDate expects as "YYYY-MM-DD".
std::string TfrmVXInsurance_IAD1::DateText(const QDateEdit& edit) const {
    const QDate date = edit.date();
    return date.isValid() ? windows::FromQDate(date).ToDateText() : std::string();
}

void TfrmVXInsurance_IAD1::BuildGrid() {
    m_grid = new widgets::GridControl(Body());
    m_grid->setObjectName(GridName);
    m_grid->SetDataSet(&m_logic->kbmIAD1);
    widgets::GridView& view = m_grid->View();
    view.BeginUpdate();
    for (const ColumnSpec& c : ListColumns)
        view.AddColumn(c.field, Q(c.caption)).editing = false;
    // Widths are set by field name after all columns are added, so reordering ListColumns does not
    // break them.
    view.ColumnByField("IAD04")->width = 200;
    for (const char* date : {"IAD13", "IAD14"})
        view.ColumnByField(date)->width = 140;
    view.Options().rowNumbers = true;
    view.Options().footer = true;
    // The footer counts rows under the code column, starting from the text shown before any data.
    view.AddFooterItem(*view.ColumnByField("IAD03"), widgets::SummaryKind::Count,
                       QStringLiteral("共0条"));
    view.EndUpdate();
    m_grid->TableView()->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->TableView()->setItemDelegate(
        new widgets::MoneyColumnDelegate(m_logic->kbmIAD1, {"IAD11"}, m_grid->TableView()));
    // 使用 shows a tick for a disease in use.
    m_grid->DisplayModel().SetCellText([this](int row, int column, const QString& text) {
        const MemTable& list = m_logic->kbmIAD1;
        if (column < 0 || column >= list.FieldCount() || list.Def(column).name != "ENABL")
            return text;
        const Variant value = list.ValueAt(row, column);
        return !value.IsNull() && value.AsInt() == 1 ? Q("√") : QString();
    });
    windows::AddGridMenu(this, *m_grid, ExportName);
    ConnectGuarded(m_grid->TableView(), &QAbstractItemView::doubleClicked, this,
                   [this] { Run([this] { m_logic->Edit(); }); });
}

// The order matters. Open loads the tables, FillInstitutions shows them, and the saved layout is
// applied after the columns exist. The quick search runs last, against the institution that Open
// selected.
void TfrmVXInsurance_IAD1::AfterConstruction() {
    TCForm::AfterConstruction();
    RunGuarded(this, [this] {
        Run([this] {
            m_logic->Open();
            FillInstitutions();
            module::LoadGridLayout(m_grid->View(), GridName);
            const QString text = QString::fromStdString(m_openText);
            // The key must start a line. With text "A=1\nFindKey= abc \nB", section gives " abc
            // \nB", the first line is " abc ", and after trimming the search runs on "abc".
            // "FindKey=" followed by nothing searches with an empty key.
            if (text.startsWith("FindKey=") || text.contains("\nFindKey=")) {
                edtFindKey->setText(text.section("FindKey=", 1).section('\n', 0, 0).trimmed());
                m_logic->QuickSearch(edtFindKey->text().toStdString());
            }
        });
    });
}

void TfrmVXInsurance_IAD1::FillInstitutions() {
    // The flag stays set for the whole fill, so the currentIndexChanged handler skips the index
    // changes the fill causes.
    const windows::ScopedFlag filling(m_filling);
    windows::FillInstitutionBoxOn(*cmbIAA01, m_logic->kbmIAA1, m_logic->Institution());
}

// Names the logic asks to focus. Unknown names are ignored.
void TfrmVXInsurance_IAD1::FocusControl(const std::string& control) {
    if (control == "cmbIAA01")
        cmbIAA01->setFocus();
    else if (control == "dtpFrom")
        dtpFrom->setFocus();
    else if (control == "dtpTo")
        dtpTo->setFocus();
}

// The dialog is modal over this window and edits the logic's own kbmIAD1. The result is Saved()
// rather than exec()'s code, so a save made with "continue" ticked still counts after the dialog
// is closed.
bool TfrmVXInsurance_IAD1::EditDisease(EditMode mode) {
    TfrmVXInsurance_IAD1_Edit dialog(m_logic->Context(), m_logic->Institution(), mode,
                                     m_logic->kbmIAD1, this);
    dialog.exec();
    return dialog.Editor().Saved();
}

bool TfrmVXInsurance_IAD1::ShowProgress(int stored, int total) {
    // The dialog is created on the first batch. autoClose and autoReset are off, so it stays up at
    // 100% until it is reset below.
    if (!m_progress) {
        m_progress = std::make_unique<QProgressDialog>(Q("正在保存下载的疾病目录..."), Q("取消"), 0,
                                                       100, this);
        m_progress->setObjectName("dlgDownloadProgress");
        m_progress->setWindowTitle(Q(diseases::Caption));
        m_progress->setWindowModality(Qt::WindowModal);
        m_progress->setMinimumDuration(0);
        m_progress->setAutoClose(false);
        m_progress->setAutoReset(false);
    }
    // The percentage is computed in 64 bits so stored*100 cannot overflow int. For 250 of 1000 it
    // is 25. A total of 0 or less shows 100.
    const int percent = total > 0 ? static_cast<int>(std::int64_t(stored) * 100 / total) : 100;
    m_progress->setLabelText(Q(Format("正在保存(%d/%d)", {Variant(stored), Variant(total)})));
    m_progress->setValue(percent);
    // Processing events lets a click on Cancel register before wasCanceled is read.
    QApplication::processEvents();
    const bool keepGoing = !m_progress->wasCanceled();
    // When the download finishes or is cancelled, the dialog is destroyed so the next download
    // starts with a fresh one.
    if (stored >= total || !keepGoing)
        m_progress.reset();
    return keepGoing;
}

} // namespace vx
