/*
 * Builds the modal editor that matches one hospital item to a centre item. The hospital item's
 * fields sit in a read-only vertical grid on top; below are the match form, the centre item's
 * details and memo pages, and the repay kinds with their rates. MatchEditLogic holds the data and
 * rules. Each command goes through Run, which copies the edit boxes into the logic with TakeInput,
 * runs the step inside the frame's guard and then redraws everything with RefreshView. EditMatches
 * is the entry point: it builds the window, fills the institutions, hands the logic the hospital
 * table and shows the window modally while that table's scrolling is paused. In the logic's
 * reduced mode, ShowReducedLayout hides the match form and keeps three centre rows, which become
 * editable and are written back by TakeInput.
 */
#include "windows/matching/TfrmVXInsurance_IAM1_Edit.h"

#include "data/RowValues.h"
#include "frame/ActionGuard.h"
#include "frame/TVxApplication.h"
#include "frame/forms/FormDisplay.h"
#include "frame/msgbox/TMsgBoxEx.h"
#include "grid/GridControl.h"
#include "hostapi/Records.h"
#include "insurance/TVXSIAdapter.h"
#include "text/Format.h"
#include "windows/WindowPorts.h"
#include "windows/common/ClerkForm.h"
#include "windows/common/QtText.h"
#include "windows/matching/MatchRecords.h"
#include "windows/matching/MatchingGrids.h"
#include "windows/matching/ScrollPause.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vx {

namespace {

using windows::Q;

// One row of a vertical grid: the table field it shows and the caption in its row header. The
// row's index in its array is its grid row.
struct Row {
    const char* field;
    const char* caption;
};

// Array order is the hospital grid's row order. The double-click handler and RefreshView index
// this array by grid row, so inserting or moving an entry moves the row everywhere at once.
constexpr Row HospitalRows[] = {{"BBX04", "项目编码"},
                                {"BBY04", "规格编码"},
                                {"BBX05", "通用名"},
                                {"BBY05", "商品名"},
                                {"BBY10", "标准编码"},
                                {"BBY11", "备用编码"},
                                {"BAP02", "剂型"},
                                {"BDG02", "剂量单位"},
                                {"BBY06", "规格"},
                                {"BBY08", "基本单位"},
                                {"BAG03", "含量"},
                                {"BBY25", "单价"},
                                {"BAG15", "批准文号"},
                                {"BBE02", "产地"},
                                {"AAS01", "偿付类别"},
                                {"BBY50", "药品本位码"},
                                {"BBY45", "电子监管码"},
                                {"Unit", "药库单位"},
                                {"Presellprice", "药库预售价"},
                                {"BBY53", "国家医保编码"},
                                {"BBY60", "国家医保名称"}};

// Array order is the centre grid's row order. RefreshView, TakeInput and ShowReducedLayout all
// index this array by grid row.
constexpr Row CentreRows[] = {
    {"IAH05", "通用名"},       {"IAH06", "商品名"},   {"IAH04", "项目编码"},  {"IAH33", "标准编码"},
    {"IAH15", "剂型"},         {"IAH48", "包装规格"}, {"IAH14", "规格"},      {"IAH16", "单位"},
    {"IAH32", "产地"},         {"IAH17", "参考价"},   {"IAH18", "限价"},      {"IAF03", "保险费别"},
    {"IAE03", "赔付类型"},     {"IAH25", "自负比例"}, {"IAH49", "开始日期"},  {"IAH45", "更新日期"},
    {"IAH46", "有效截止日期"}, {"IAG01", "所属大类"}, {"IAH36", "国药准字号"}};

/// The rows the reduced layout keeps, editable.
bool ReducedRow(const char* field) {
    // Copies into a std::string so the names are compared by content, not by pointer.
    const std::string name = field;
    return name == "IAH18" || name == "IAF03" || name == "IAE03";
}

// Entry i is shown on tab i + 1 of the centre pages. The constructor loop and RefreshView both
// walk exactly five entries.
constexpr Row MemoPages[] = {{"IAH41", "项目内涵"},
                             {"IAH42", "限制内容"},
                             {"IAH44", "备注"},
                             {"IAH43", "说明"},
                             {"IAH43", "除外内容"}};

// Turns a code into its display text through a lookup table. It falls back to the value's own text
// when the list is inactive, the value is null, either field is missing or no row matches. So a
// code absent from the list shows as the code itself.
QString ListText(const MemTable& list, const char* key, const char* text, const Variant& value) {
    if (!list.Active() || value.IsNull() || list.FieldIndex(key) < 0 || list.FieldIndex(text) < 0)
        return Q(value.AsText());
    const Variant found = list.Lookup(key, {value}, text);
    return Q(found.IsNull() ? value.AsText() : found.AsText());
}

// No value gives an empty box; otherwise two decimals are shown, so 12.5 appears as "12.50".
QString CurrencyText(const std::optional<Currency>& value) {
    return value ? Q(Format("%.2f", {Variant(value->ToDouble())})) : QString();
}

// A blank or whitespace-only box means no value. Any other text yields whatever Currency::Parse
// returns.
std::optional<Currency> CurrencyOf(const QLineEdit& edit) {
    const std::string text = edit.text().trimmed().toStdString();
    if (text.empty())
        return std::nullopt;
    return Currency::Parse(text);
}

// Builds a one-column grid with a hidden column header, a stretched column and one captioned row
// per entry. It starts read-only; ShowReducedLayout switches the edit triggers.
QTableWidget* VerticalGrid(QWidget* parent, const char* name, std::span<const Row> rows) {
    auto* grid = new QTableWidget(int(rows.size()), 1, parent);
    grid->setObjectName(name);
    grid->horizontalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    QStringList captions;
    for (const Row& row : rows)
        captions << Q(row.caption);
    grid->setVerticalHeaderLabels(captions);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return grid;
}

} // namespace

// Null collaborators are replaced by the adapter centre and the host data port. The logic must
// exist before the widgets are built, because BuildCategories binds its grids to the logic's
// tables.
TfrmVXInsurance_IAM1_Edit::TfrmVXInsurance_IAM1_Edit(
    QWidget* parent, std::unique_ptr<windows::InsuranceCentre> centre,
    std::unique_ptr<data::DataPort> data)
    : TDForm(parent) {
    setWindowTitle(Q(matching::EditCaption));
    m_logic = std::make_unique<matching::MatchEditLogic>(
        DefaultClerkUi(), DefaultUi(), centre ? std::move(centre) : windows::MakeAdapterCentre(),
        data ? std::move(data) : windows::MakeHostDataPort());
    auto* layout = new QVBoxLayout(Body());
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(BuildButtons(Body()));
    auto* split = new QSplitter(Qt::Vertical, Body());
    auto* top = new QGroupBox(Q("医院项目信息"), split);
    auto* topLayout = new QVBoxLayout(top);
    m_hospitalGrid = VerticalGrid(top, "cxDBVerticalGrid1", HospitalRows);
    topLayout->addWidget(m_hospitalGrid);
    // Only the four listed hospital fields react. Their current value is copied into the centre
    // name box, ready for a search; a double-click on any other row does nothing.
    connect(m_hospitalGrid, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        RunGuarded(this, [this, row] {
            const std::string field = HospitalRows[row].field;
            if (field != "BBY04" && field != "BBY05" && field != "BBX05" && field != "BAG15")
                return;
            m_centreName->setFocus();
            m_centreName->setText(Q(data::CurrentText(m_logic->kbmBBY1, field)));
        });
    });
    split->addWidget(top);
    auto* bottom = new QWidget(split);
    auto* bottomLayout = new QHBoxLayout(bottom);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    auto* left = new QWidget(bottom);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(BuildMatchGroup(left));
    leftLayout->addWidget(BuildCentrePages(left), 1);
    bottomLayout->addWidget(left, 3);
    bottomLayout->addWidget(BuildCategories(bottom), 2);
    split->addWidget(bottom);
    split->setStretchFactor(1, 2);
    layout->addWidget(split, 1);
    // The form's own OK and Cancel buttons are hidden, so the bar's Save and Close are the only
    // ways to end the dialog.
    OkButton()->hide();
    CancelButton()->hide();
    resize(1000, 760);
}

TfrmVXInsurance_IAM1_Edit::~TfrmVXInsurance_IAM1_Edit() = default;

windows::ClerkUi TfrmVXInsurance_IAM1_Edit::DefaultClerkUi() {
    // The focus callback finds a child by object name, which is why every input widget gets a name
    // such as "edtIAH05".
    return windows::OwnedClerkUi(*this, matching::EditCaption, [this](const std::string& control) {
        if (auto* widget = findChild<QWidget*>(Q(control)))
            widget->setFocus();
    });
}

matching::MatchEditUi TfrmVXInsurance_IAM1_Edit::DefaultUi() {
    matching::MatchEditUi ui;
    // Without an application bridge the clerk is never treated as an administrator.
    ui.isAdministrator = [] {
        TVxApplication* bridge = AppBridgePtr();
        return bridge && bridge->IsAdministrator(true);
    };
    ui.operatorId = [] { return VXUserInfo::Empid(); };
    ui.operatorName = [] { return VXUserInfo::EmpName(); };
    ui.storeMatch = matching::ProductionMatchStore();
    return ui;
}

// Each clerk callback set in ui replaces the matching default, and unset ones are rebuilt from the
// defaults. From windowUi only isAdministrator and storeMatch are taken, so operatorId and
// operatorName always stay the defaults.
void TfrmVXInsurance_IAM1_Edit::SetUi(windows::ClerkUi ui, matching::MatchEditUi windowUi) {
    windows::ClerkUi clerk = DefaultClerkUi();
    if (ui.inform)
        clerk.inform = std::move(ui.inform);
    if (ui.confirm)
        clerk.confirm = std::move(ui.confirm);
    if (ui.focus)
        clerk.focus = std::move(ui.focus);
    if (ui.guard)
        clerk.guard = std::move(ui.guard);
    m_logic->SetClerkUi(std::move(clerk));
    matching::MatchEditUi merged = DefaultUi();
    if (windowUi.isAdministrator)
        merged.isAdministrator = std::move(windowUi.isAdministrator);
    if (windowUi.storeMatch)
        merged.storeMatch = std::move(windowUi.storeMatch);
    m_logic->SetUi(std::move(merged));
}

QWidget* TfrmVXInsurance_IAM1_Edit::BuildButtons(QWidget* parent) {
    auto* bar = new QWidget(parent);
    bar->setObjectName("pnlTop");
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    // Each navigation button calls one stepping method of the logic through a pointer to member.
    const struct {
        const char* name;
        const char* caption;
        void (matching::MatchEditLogic::*step)();
    } steps[] = {{"btnFirst", "第一条(&F)", &matching::MatchEditLogic::First},
                 {"btnPrior", "上一条(&L)", &matching::MatchEditLogic::Prior},
                 {"btnNext", "下一条(&N)", &matching::MatchEditLogic::Next},
                 {"btnLast", "最后一条(&P)", &matching::MatchEditLogic::Last}};
    // The count 4 matches the steps table. Button i is stored at m_navigation[i], which
    // ApplyCommandText later disables.
    for (int i = 0; i < 4; ++i) {
        auto* button = new QPushButton(Q(steps[i].caption), bar);
        button->setObjectName(steps[i].name);
        // The step is copied out because the lambda outlives the local steps table.
        const auto step = steps[i].step;
        ConnectButton(button, this,
                      [this, step] { Run([this, step] { (m_logic.get()->*step)(); }); });
        row->addWidget(button);
        m_navigation[i] = button;
    }
    row->addStretch(1);
    m_save = new QPushButton(Q("保存(&O)"), bar);
    m_save->setObjectName("btnSave");
    ConnectButton(m_save, this, [this] { Run([this] { Save(); }); });
    row->addWidget(m_save);
    auto* close = new QPushButton(Q("关闭(&C)"), bar);
    close->setObjectName("btnClose");
    // Close ends the dialog directly, not through Run, so typed input is neither taken into the
    // logic nor saved.
    ConnectButton(close, this, [this] { done(hostapi::MsgResult::Cancel); });
    row->addWidget(close);
    return bar;
}

QWidget* TfrmVXInsurance_IAM1_Edit::BuildMatchGroup(QWidget* parent) {
    m_matchGroup = new QGroupBox(Q("对码"), parent);
    m_matchGroup->setObjectName("grpMatch");
    auto* form = new QFormLayout(m_matchGroup);
    m_institution = new QComboBox(m_matchGroup);
    m_institution->setObjectName("cmbIAA01");
    form->addRow(Q("保险机构"), m_institution);
    // m_filling is set while RefreshView or FillInstitutions changes the box, so only the clerk's
    // own choice calls SetInstitution.
    ConnectGuarded(
        m_institution, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] {
            if (m_filling)
                return;
            Run([this] { m_logic->SetInstitution(m_institution->currentData().toInt()); });
        });
    // Adds a named, captioned line edit to the form and returns it.
    const auto edit = [&](const char* name, const char* caption) {
        auto* box = new QLineEdit(m_matchGroup);
        box->setObjectName(name);
        form->addRow(Q(caption), box);
        return box;
    };
    auto* centreRow = new QHBoxLayout();
    m_centreName = new QLineEdit(m_matchGroup);
    m_centreName->setObjectName("edtIAH05");
    centreRow->addWidget(m_centreName, 1);
    auto* search = new QPushButton(Q("检索"), m_matchGroup);
    search->setObjectName("btnSearchIAH05");
    ConnectButton(search, this, [this] {
        Run([this] { m_logic->SearchCentre(m_centreName->text().toStdString()); });
    });
    // Pressing Enter in the name box runs the same search as the button.
    connect(m_centreName, &QLineEdit::returnPressed, search, &QPushButton::click);
    centreRow->addWidget(search);
    form->addRow(Q("中心项目名称"), centreRow);
    m_centreCode = edit("edtIAH04", "中心项目编码");
    m_price = edit("edtIAM05", "中心定价");
    m_hospitalCode = edit("edtIAM12", "医院项目编码");
    m_hospitalName = edit("edtIAM13", "医院项目名称");
    m_unit = edit("edtIAM17", "中心单位换算");
    m_note = edit("edtIAM07", "对码说明");
    // The date is plain text. TakeInput parses it and treats an empty box as no start date.
    m_start = edit("dtIAM10", "对码开始日期");
    m_start->setPlaceholderText("yyyy-mm-dd");
    m_next = new QCheckBox(Q("对码信息保存后自动跳转至下一条医院项目进行对码"), m_matchGroup);
    m_next->setObjectName("ckbNext");
    form->addRow(m_next);
    return m_matchGroup;
}

// Tab 0 holds the centre grid and tabs 1 to 5 hold the read-only memos in MemoPages order.
QWidget* TfrmVXInsurance_IAM1_Edit::BuildCentrePages(QWidget* parent) {
    m_pages = new QTabWidget(parent);
    m_pages->setObjectName("pcCenter");
    m_centreGrid = VerticalGrid(m_pages, "cxDBVerticalGrid2", CentreRows);
    m_pages->addTab(m_centreGrid, Q("中心项目基本信息"));
    for (int i = 0; i < 5; ++i) {
        m_memos[i] = new QPlainTextEdit(m_pages);
        m_memos[i]->setReadOnly(true);
        m_pages->addTab(m_memos[i], Q(MemoPages[i].caption));
    }
    return m_pages;
}

QWidget* TfrmVXInsurance_IAM1_Edit::BuildCategories(QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* choose = new QFormLayout();
    m_repayKind = new QComboBox(box);
    m_repayKind->setObjectName("cmbIAW03");
    choose->addRow(Q("保险偿付费别"), m_repayKind);
    // Guarded by m_filling as well, because RefreshView clears and refills this box on every
    // redraw.
    ConnectGuarded(m_repayKind, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] {
        if (m_filling)
            return;
        Run([this] {
            m_logic->ShowRepayKind(m_repayKind->currentData().toString().toStdString());
        });
    });
    layout->addLayout(choose);
    // Both lists show the logic's tables directly, with every column read-only.
    m_categories = matching::MakeListGrid(box, "grdIAW1", m_logic->kbmIAW1, false);
    m_categories->View().AddColumn("IAW03", Q("编码")).editing = false;
    m_categories->View().AddColumn("IAW04", Q("名称")).editing = false;
    m_categories->View().NotifyChanged();
    // A double-click on a repay kind hands the current row to the logic.
    ConnectGuarded(m_categories->TableView(), &QAbstractItemView::doubleClicked, this,
                   [this] { Run([this] { m_logic->TakeRepayKind(); }); });
    auto* categories = new QGroupBox(Q("偿付费别列表"), box);
    (new QVBoxLayout(categories))->addWidget(m_categories);
    layout->addWidget(categories, 1);
    m_rates = matching::MakeListGrid(box, "grdIAV1", m_logic->kbmIAV1, false);
    for (const Row& c : {Row{"ACF03", "业务分类"}, Row{"IAK25", "人员类别"},
                         Row{"FundRate", "报销比例"}, Row{"IAV05", "自负比例"}})
        m_rates->View().AddColumn(c.field, Q(c.caption)).editing = false;
    m_rates->View().NotifyChanged();
    // Only the IAK25 column is translated through personKinds; every other cell keeps its own
    // text.
    m_rates->DisplayModel().SetCellText([this](int row, int column, const QString& text) {
        const MemTable& rates = m_logic->kbmIAV1;
        if (column == rates.FieldIndex("IAK25"))
            return ListText(m_logic->personKinds, "IAK25", "IAK25B", rates.ValueAt(row, column));
        return text;
    });
    auto* rates = new QGroupBox(Q("偿付费别与人员类别报销比例对应关系"), box);
    (new QVBoxLayout(rates))->addWidget(m_rates);
    layout->addWidget(rates, 1);
    return box;
}

// The logic's Create runs only after the base form is fully constructed, and inside the guard.
void TfrmVXInsurance_IAM1_Edit::AfterConstruction() {
    TDForm::AfterConstruction();
    RunGuarded(this, [this] { m_logic->Create(); });
}

// The first entry is blank with data 0. If IAA01 is missing, only the blank entry is added; if
// IAA03 is missing, the id number is used as the caption. m_filling stops the clear and add calls
// from running SetInstitution.
void TfrmVXInsurance_IAM1_Edit::FillInstitutions(MemTable& institutions) {
    m_filling = true;
    m_institution->clear();
    m_institution->addItem(QString(), 0);
    if (institutions.Active()) {
        const int id = institutions.FieldIndex("IAA01"), name = institutions.FieldIndex("IAA03");
        for (int row = 0; id >= 0 && row < institutions.RecordCount(); ++row)
            m_institution->addItem(name >= 0
                                       ? Q(institutions.ValueAt(row, name).AsText())
                                       : QString::number(institutions.ValueAt(row, id).AsInt()),
                                   institutions.ValueAt(row, id).AsInt());
    }
    m_filling = false;
}

// The box is filled first so that RefreshView, run after Show, can select the institution with
// findData.
void TfrmVXInsurance_IAM1_Edit::Prepare(int institution, MemTable& hospital,
                                        matching::ItemType type, MemTable& institutions) {
    FillInstitutions(institutions);
    Run([&] { m_logic->Show(institution, hospital, type, institutions); });
}

// When OpenForHost accepts the text, the navigation buttons and the institution box are disabled.
// The institutions are then refilled from the logic's own table and the view is redrawn again, so
// the chosen institution is selected in the new list.
void TfrmVXInsurance_IAM1_Edit::ApplyCommandText(const std::string& text) {
    Run([&] {
        if (!m_logic->OpenForHost(text))
            return;
        for (QPushButton* button : m_navigation)
            button->setEnabled(false);
        m_institution->setEnabled(false);
    });
    FillInstitutions(m_logic->institutions);
    RefreshView();
}

// The window lives on the stack for the modal run. The scroll pause on the hospital table ends
// when this function returns. EnsureConstructed comes before Prepare, so the logic's Create has
// already run.
void TfrmVXInsurance_IAM1_Edit::EditMatches(QWidget* parent, int institution, MemTable& hospital,
                                            matching::ItemType type, MemTable& institutions) {
    matching::ScrollPause pause(hospital);
    TfrmVXInsurance_IAM1_Edit window(parent);
    window.EnsureConstructed();
    window.Prepare(institution, hospital, type, institutions);
    ShowFormModal(window);
}

// TakeInput runs before the operation, so the logic sees what the clerk typed. The Refresh
// destructor redraws the view even when the operation throws, before the guard handles the error.
void TfrmVXInsurance_IAM1_Edit::Run(const std::function<void()>& operation) {
    RunGuarded(this, [&] {
        struct Refresh {
            TfrmVXInsurance_IAM1_Edit* window;
            ~Refresh() { window->RefreshView(); }
        } refresh{this};
        TakeInput();
        operation();
    });
}

// Every box is copied on every command, including the hospital code and name boxes while they are
// disabled.
void TfrmVXInsurance_IAM1_Edit::TakeInput() {
    matching::MatchFields& f = m_logic->fields;
    f.price = CurrencyOf(*m_price);
    f.unitConversion = CurrencyOf(*m_unit);
    f.hospitalCode = m_hospitalCode->text().toStdString();
    f.hospitalName = m_hospitalName->text().toStdString();
    f.note = m_note->text().toStdString();
    const std::string start = m_start->text().trimmed().toStdString();
    f.start = start.empty() ? std::nullopt : DateTime::Parse(start);
    // The centre code is passed to the logic as typed rather than stored in the fields.
    m_logic->TypeCentreCode(m_centreCode->text().trimmed().toStdString());
    // In reduced mode the three editable grid rows are written back to kbmIAH1 between Edit and
    // Post. An empty cell becomes null, a currency field takes the parsed value or a default
    // Currency, and any other field takes the text.
    if (m_logic->Reduced()) {
        MemTable& centre = m_logic->kbmIAH1;
        centre.Edit();
        for (int i = 0; i < int(std::size(CentreRows)); ++i) {
            if (!ReducedRow(CentreRows[i].field) || !m_centreGrid->item(i, 0))
                continue;
            const std::string text = m_centreGrid->item(i, 0)->text().trimmed().toStdString();
            Field& field = centre.FieldByName(CentreRows[i].field);
            if (text.empty())
                field.SetValue(Variant());
            else if (field.Type() == FieldType::Currency)
                field.SetValue(Variant(Currency::Parse(text).value_or(Currency())));
            else
                field.SetAsString(text);
        }
        centre.Post();
    }
}

void TfrmVXInsurance_IAM1_Edit::Save() {
    // The dialog closes with Ok only when the logic's Save returns true. The checkbox value goes
    // to the logic as the move-to-next flag.
    if (m_logic->Save(m_next->isChecked()))
        done(hostapi::MsgResult::Ok);
}

void TfrmVXInsurance_IAM1_Edit::ShowReducedLayout() {
    // The layout is switched only when the mode changes, so the clerk's tab and row state survives
    // ordinary redraws.
    if (m_reducedShown == m_logic->Reduced())
        return;
    m_reducedShown = m_logic->Reduced();
    m_matchGroup->setVisible(!m_reducedShown);
    m_pages->setTabText(0, Q(m_reducedShown ? "项目保险信息" : "中心项目基本信息"));
    for (int i = 0; i < int(std::size(CentreRows)); ++i)
        m_centreGrid->setRowHidden(i, m_reducedShown && !ReducedRow(CentreRows[i].field));
    for (int page = 1; page <= 4; ++page)
        m_pages->setTabVisible(page, !m_reducedShown);
    m_centreGrid->setEditTriggers(m_reducedShown ? QAbstractItemView::AllEditTriggers
                                                 : QAbstractItemView::NoEditTriggers);
}

// Rebuilds every widget from the logic. m_filling stays set throughout so the combo boxes' index
// changes do not start commands.
void TfrmVXInsurance_IAM1_Edit::RefreshView() {
    m_filling = true;
    const matching::MatchEditLogic& logic = *m_logic;
    const MemTable& item = logic.kbmBBY1;
    for (int i = 0; i < int(std::size(HospitalRows)); ++i) {
        const int column = item.FieldIndex(HospitalRows[i].field);
        // The value is empty when the table is not loaded or lacks the field.
        const Variant value =
            data::Loaded(item) && column >= 0 ? item.CurrentValue(column) : Variant();
        const QString text = std::string(HospitalRows[i].field) == "AAS01"
                                 ? ListText(logic.kbmAAS1, "AAS01", "AAS02", value)
                                 : Q(value.AsText());
        m_hospitalGrid->setItem(i, 0, new QTableWidgetItem(text));
    }
    const MemTable& centre = logic.kbmIAH1;
    for (int i = 0; i < int(std::size(CentreRows)); ++i) {
        const std::string field = CentreRows[i].field;
        const Variant value = centre.FieldByName(field).Value();
        QString text = Q(value.AsText());
        // Coded fields are shown through their lookup lists. In reduced mode the three editable
        // rows show the raw value instead, so TakeInput writes back the code and not its caption.
        if (field == "IAF03")
            text = ListText(logic.feeKinds, "IAF03", "IAF04", value);
        else if (field == "IAE03")
            text = ListText(logic.payKinds, "IAE03", "IAE04", value);
        else if (field == "IAG01")
            text = ListText(logic.groups, "IAG01", "IAG04", value);
        if (m_logic->Reduced() && ReducedRow(field.c_str()))
            text = Q(value.AsText());
        m_centreGrid->setItem(i, 0, new QTableWidgetItem(text));
    }
    for (int i = 0; i < 5; ++i)
        m_memos[i]->setPlainText(Q(centre.FieldByName(MemoPages[i].field).AsString()));
    m_centreName->setText(Q(centre.FieldByName("IAH05").AsString()));
    m_centreCode->setText(Q(centre.FieldByName("IAH04").AsString()));
    const matching::MatchFields& f = logic.fields;
    m_price->setText(CurrencyText(f.price));
    m_unit->setText(CurrencyText(f.unitConversion));
    m_hospitalCode->setText(Q(f.hospitalCode));
    m_hospitalName->setText(Q(f.hospitalName));
    m_hospitalCode->setEnabled(f.ownHospitalTexts);
    m_hospitalName->setEnabled(f.ownHospitalTexts);
    m_note->setText(Q(f.note));
    m_start->setText(f.start ? Q(Variant(*f.start).AsText()) : QString());
    // The institution is selected only when it is in the box; otherwise the current choice stays.
    const int index = m_institution->findData(logic.Institution());
    if (index >= 0)
        m_institution->setCurrentIndex(index);
    // The repay kind box is rebuilt on every refresh with a blank first entry. The centre item's
    // IAW03 is then selected, or the blank entry when it is not found, because findData's -1 is
    // raised to 0.
    m_repayKind->clear();
    m_repayKind->addItem(QString(), QString());
    const MemTable& kinds = logic.kbmIAW1;
    if (kinds.Active() && kinds.FieldIndex("IAW03") >= 0 && kinds.FieldIndex("IAW04") >= 0)
        for (int row = 0; row < kinds.RecordCount(); ++row)
            m_repayKind->addItem(Q(kinds.ValueAt(row, kinds.FieldIndex("IAW04")).AsText()),
                                 Q(kinds.ValueAt(row, kinds.FieldIndex("IAW03")).AsText()));
    m_repayKind->setCurrentIndex(
        std::max(0, m_repayKind->findData(Q(centre.FieldByName("IAW03").AsString()))));
    ShowReducedLayout();
    m_filling = false;
}

} // namespace vx
