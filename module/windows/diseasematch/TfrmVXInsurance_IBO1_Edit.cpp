/*
 * Shows the current hospital disease beside the catalogue disease matched to it, and lets the
 * clerk walk the list, search the catalogue and save the match. All decisions sit in the
 * DiseaseMatchEditor the window owns. The navigation, save and search buttons and the institution
 * box all act through Run. Run first copies the note and centre-code edits into the editor, then
 * performs the step, then repaints every widget from the editor's state in RefreshView. m_filling
 * is raised whenever the window itself changes the institution box, so those changes do not feed
 * back into the editor. EditMatches builds the window, fills it with Prepare and shows it modally.
 */
#include "windows/diseasematch/TfrmVXInsurance_IBO1_Edit.h"

#include "data/RowValues.h"
#include "frame/ActionGuard.h"
#include "frame/TVxApplication.h"
#include "frame/forms/FormDisplay.h"
#include "frame/msgbox/TMsgBoxEx.h"
#include "hostapi/Records.h"
#include "windows/WindowPorts.h"
#include "windows/common/ClerkForm.h"
#include "windows/common/InstitutionBox.h"
#include "windows/common/QtText.h"
#include "windows/diseasematch/DiseaseMatchStore.h"
#include "windows/matching/ScrollPause.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <span>

namespace vx {

namespace {

using windows::Q;

// Pairs a table column name with the caption of the grid row that shows it.
struct Row {
    const char* field;
    const char* caption;
};

// The left grid's rows in display order. Each field is looked up by name in the editor's kbmBAK1.
constexpr Row DiseaseRows[] = {{"BAK02", "疾病编码"}, {"BAK04", "附加码"},  {"BAK05", "疾病名称"},
                               {"BAK06", "英文名称"}, {"BAK07", "说明"},    {"BAF02", "疾病类型"},
                               {"BAH03", "疾病分类"}, {"BAK17", "有效日期"}};

// The right grid's rows, read from kbmIAD1. A field the table lacks gets a row whose cell shows an
// empty Variant's text.
constexpr Row CentreRows[] = {
    {"IAD03", "疾病编码"},  {"IAD04", "疾病名称"},  {"BAK02", "ICD10编码"}, {"ABBRP", "拼音码"},
    {"ABBRW", "五笔码"},    {"IAD07", "说明"},      {"DISTYPE", "类型"},    {"IAD11", "最高赔付"},
    {"ENABL", "使用"},      {"ABW02", "性别"},      {"IAD13", "更新日期"},  {"IAD14", "有效日期"},
    {"IAD15", "备用字符1"}, {"IAD16", "备用字符2"}, {"IAD17", "备用字符3"}};

// One column, one row per entry, with the captions in the vertical header. The horizontal header
// is hidden but still stretches the single column across the grid. The grid belongs to `parent`
// through Qt parenting.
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

// Every row's item is replaced, so a missing column or an unloaded table shows an empty Variant's
// text rather than the previous record's value. For example, a kbmIAD1 without "DISTYPE" leaves
// row 6 of the centre grid holding no old type.
void ShowRows(QTableWidget& grid, std::span<const Row> rows, const MemTable& table) {
    for (int i = 0; i < int(rows.size()); ++i) {
        const int column = table.FieldIndex(rows[i].field);
        const Variant value =
            data::Loaded(table) && column >= 0 ? table.CurrentValue(column) : Variant();
        grid.setItem(i, 0, new QTableWidgetItem(Q(value.AsText())));
    }
}

} // namespace

// A null centre or data port falls back to the adapter centre and the host data port. This is the
// case for the window EditMatches constructs.
TfrmVXInsurance_IBO1_Edit::TfrmVXInsurance_IBO1_Edit(
    QWidget* parent, std::unique_ptr<windows::InsuranceCentre> centre,
    std::unique_ptr<data::DataPort> data)
    : TDForm(parent) {
    setWindowTitle(Q(diseasematch::EditCaption));
    // m_logic must exist before any Run, because the default UIs built here capture `this` and act
    // on the window later.
    m_logic = std::make_unique<diseasematch::DiseaseMatchEditor>(
        DefaultClerkUi(), DefaultUi(), centre ? std::move(centre) : windows::MakeAdapterCentre(),
        data ? std::move(data) : windows::MakeHostDataPort());
    auto* layout = new QVBoxLayout(Body());
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(BuildButtons(Body()));
    auto* columns = new QHBoxLayout();
    auto* disease = new QGroupBox(Q("医院疾病信息"), Body());
    // The object names given to the grids and edits are what the focus callback in DefaultClerkUi
    // searches for.
    m_disease = VerticalGrid(disease, "grdBAK1", DiseaseRows);
    (new QVBoxLayout(disease))->addWidget(m_disease);
    columns->addWidget(disease, 1);
    auto* centreBox = new QGroupBox(Q("中心疾病信息"), Body());
    m_centre = VerticalGrid(centreBox, "grdIAD1", CentreRows);
    (new QVBoxLayout(centreBox))->addWidget(m_centre);
    columns->addWidget(centreBox, 1);
    layout->addLayout(columns, 1);
    layout->addWidget(BuildEdits(Body()));
    // The window's own button bar replaces TDForm's OK and Cancel, so the dialog ends only through
    // btnClose or a successful Save.
    OkButton()->hide();
    CancelButton()->hide();
    resize(900, 640);
}

TfrmVXInsurance_IBO1_Edit::~TfrmVXInsurance_IBO1_Edit() = default;

// Focus requests find a child widget by its object name, so names the editor passes must match the
// setObjectName calls in this file. A name with no widget is ignored.
windows::ClerkUi TfrmVXInsurance_IBO1_Edit::DefaultClerkUi() {
    return windows::OwnedClerkUi(*this, diseasematch::EditCaption,
                                 [this](const std::string& control) {
                                     if (auto* widget = findChild<QWidget*>(Q(control)))
                                         widget->setFocus();
                                 });
}

diseasematch::DiseaseEditUi TfrmVXInsurance_IBO1_Edit::DefaultUi() {
    diseasematch::DiseaseEditUi ui;
    // False when no application bridge is available.
    ui.isAdministrator = [] {
        TVxApplication* bridge = AppBridgePtr();
        return bridge && bridge->IsAdministrator(true);
    };
    ui.operatorId = [] { return VXUserInfo::Empid(); };
    ui.operatorName = [] { return VXUserInfo::EmpName(); };
    ui.storeMatch = diseasematch::StoreDiseaseMatch;
    return ui;
}

// Each callback set in the arguments replaces its default and unset ones keep the window's
// default. Only isAdministrator and storeMatch are taken from `windowUi`, so operatorId and
// operatorName always remain the window's.
void TfrmVXInsurance_IBO1_Edit::SetUi(windows::ClerkUi ui, diseasematch::DiseaseEditUi windowUi) {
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
    diseasematch::DiseaseEditUi merged = DefaultUi();
    if (windowUi.isAdministrator)
        merged.isAdministrator = std::move(windowUi.isAdministrator);
    if (windowUi.storeMatch)
        merged.storeMatch = std::move(windowUi.storeMatch);
    m_logic->SetUi(std::move(merged));
}

QWidget* TfrmVXInsurance_IBO1_Edit::BuildButtons(QWidget* parent) {
    auto* bar = new QWidget(parent);
    bar->setObjectName("pnlTop");
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    using Editor = diseasematch::DiseaseMatchEditor;
    // Navigation buttons mapped to editor member-function pointers. Each click goes through Run,
    // so typed input reaches the editor before the move and the view is repainted after it.
    const struct {
        const char* name;
        const char* caption;
        void (Editor::*step)();
    } steps[] = {{"btnFirst", "第一条(&F)", &Editor::First},
                 {"btnPrior", "上一条(&L)", &Editor::Prior},
                 {"btnNext", "下一条(&N)", &Editor::Next},
                 {"btnLast", "最后一条(&P)", &Editor::Last}};
    for (const auto& s : steps) {
        auto* button = new QPushButton(Q(s.caption), bar);
        button->setObjectName(s.name);
        // The pointer is copied so that the lambda captures a value rather than the loop's
        // reference.
        const auto step = s.step;
        ConnectButton(button, this,
                      [this, step] { Run([this, step] { (m_logic.get()->*step)(); }); });
        row->addWidget(button);
    }
    row->addStretch(1);
    auto* save = new QPushButton(Q("保存(&O)"), bar);
    save->setObjectName("btnSave");
    ConnectButton(save, this, [this] { Run([this] { Save(); }); });
    row->addWidget(save);
    auto* close = new QPushButton(Q("关闭(&C)"), bar);
    close->setObjectName("btnClose");
    // Closing bypasses Run, so text typed since the last step is not handed to the editor.
    ConnectButton(close, this, [this] { done(hostapi::MsgResult::Cancel); });
    row->addWidget(close);
    return bar;
}

QWidget* TfrmVXInsurance_IBO1_Edit::BuildEdits(QWidget* parent) {
    auto* group = new QGroupBox(Q("对码"), parent);
    group->setObjectName("grpMatch");
    auto* form = new QFormLayout(group);
    m_institution = new QComboBox(group);
    m_institution->setObjectName("cmbIAA01");
    form->addRow(Q("保险机构"), m_institution);
    // Only changes made by the clerk reach SetInstitution. FillInstitutionBox and RefreshView's
    // setCurrentIndex raise this signal while m_filling is set.
    ConnectGuarded(
        m_institution, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] {
            if (m_filling)
                return;
            Run([this] { m_logic->SetInstitution(m_institution->currentData().toInt()); });
        });
    const auto edit = [&](const char* name, const char* caption) {
        auto* box = new QLineEdit(group);
        box->setObjectName(name);
        form->addRow(Q(caption), box);
        return box;
    };
    m_hospitalCode = edit("edtIBO11", "医院疾病编码");
    m_hospitalCode->setEnabled(false);
    m_hospitalName = edit("edtIBO12", "医院疾病名称");
    m_hospitalName->setEnabled(false);
    m_note = edit("edtIBO06", "对码说明");
    auto* centreRow = new QHBoxLayout();
    m_centreName = new QLineEdit(group);
    m_centreName->setObjectName("edtIAD04");
    centreRow->addWidget(m_centreName, 1);
    auto* search = new QPushButton(Q("检索"), group);
    search->setObjectName("btnSearchIAD04");
    ConnectButton(search, this, [this] {
        // The search text is passed as typed, without the trimming TakeInput applies to the centre
        // code.
        Run([this] { m_logic->SearchCentre(m_centreName->text().toStdString()); });
    });
    // Enter in the name box triggers the same search as the button.
    connect(m_centreName, &QLineEdit::returnPressed, search, &QPushButton::click);
    centreRow->addWidget(search);
    form->addRow(Q("中心项目名称"), centreRow);
    m_centreCode = edit("edtIAD03", "中心疾病编码");
    m_next = new QCheckBox(Q("对码信息保存后自动跳转至下一条医院项目进行对码"), group);
    m_next->setObjectName("ckbNext");
    form->addRow(m_next);
    return group;
}

// The box is filled with m_filling raised, then Show runs through Run, so the first RefreshView
// paints the chosen record. That Run also hands the still-empty edits to the editor first.
void TfrmVXInsurance_IBO1_Edit::Prepare(int institution, MemTable& diseases,
                                        MemTable& institutions) {
    m_filling = true;
    windows::FillInstitutionBox(*m_institution, institutions, true);
    m_filling = false;
    Run([&] { m_logic->Show(institution, diseases); });
}

void TfrmVXInsurance_IBO1_Edit::EditMatches(QWidget* parent, int institution, MemTable& diseases,
                                            MemTable& institutions) {
    // The pause lives until the modal window closes, covering every move the editor makes in
    // `diseases`.
    matching::ScrollPause pause(diseases);
    TfrmVXInsurance_IBO1_Edit window(parent);
    window.EnsureConstructed();
    window.Prepare(institution, diseases, institutions);
    ShowFormModal(window);
}

// Refresh's destructor calls RefreshView when the inner lambda leaves, whether the step returned
// or threw. The widgets therefore always show the editor's state after a step.
void TfrmVXInsurance_IBO1_Edit::Run(const std::function<void()>& operation) {
    RunGuarded(this, [&] {
        struct Refresh {
            TfrmVXInsurance_IBO1_Edit* window;
            ~Refresh() { window->RefreshView(); }
        } refresh{this};
        TakeInput();
        operation();
    });
}

// The note is assigned verbatim. The centre code is trimmed and goes through TypeCentreCode rather
// than a plain field assignment.
void TfrmVXInsurance_IBO1_Edit::TakeInput() {
    m_logic->fields.note = m_note->text().toStdString();
    m_logic->TypeCentreCode(m_centreCode->text().trimmed().toStdString());
}

// The checkbox tells the editor whether to move on after saving. The dialog closes with Ok only
// when Save answers true.
void TfrmVXInsurance_IBO1_Edit::Save() {
    if (m_logic->Save(m_next->isChecked()))
        done(hostapi::MsgResult::Ok);
}

// Overwrites every edit, including the centre name and code from kbmIAD1's current row. That is
// why Run takes input before the step, not after.
void TfrmVXInsurance_IBO1_Edit::RefreshView() {
    m_filling = true;
    const diseasematch::DiseaseMatchEditor& logic = *m_logic;
    ShowRows(*m_disease, DiseaseRows, logic.kbmBAK1);
    ShowRows(*m_centre, CentreRows, logic.kbmIAD1);
    m_hospitalCode->setText(Q(logic.fields.hospitalCode));
    m_hospitalName->setText(Q(logic.fields.hospitalName));
    m_note->setText(Q(logic.fields.note));
    m_centreName->setText(Q(data::CurrentText(logic.kbmIAD1, "IAD04")));
    m_centreCode->setText(Q(data::CurrentText(logic.kbmIAD1, "IAD03")));
    // An institution missing from the box leaves the box's current selection as it is.
    const int index = m_institution->findData(logic.Institution());
    if (index >= 0)
        m_institution->setCurrentIndex(index);
    m_filling = false;
}

} // namespace vx
