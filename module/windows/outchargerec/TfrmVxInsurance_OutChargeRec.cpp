/*
 * Builds the charge-record window and moves data between its controls and OutChargeRecLogic.
 * TakeInput copies the controls into the logic, and RefreshView copies the logic's dates, filter
 * and command state back. After construction, AfterConstruction opens the logic with today's date,
 * fills the institution box, loads the saved grid layout and shows the first view. The list grid
 * reads kbmOutChargeRec directly and formats state, sex and amount cells through the outchargerec
 * helpers. 对账 and 未确认交易 open modal windows on the logic's context, centre and data.
 */
#include "windows/outchargerec/TfrmVxInsurance_OutChargeRec.h"

#include "data/RowValues.h"
#include "errors/VxError.h"
#include "frame/ActionGuard.h"
#include "grid/GridControl.h"
#include "grid/GridProxyModel.h"
#include "services/GridLayout.h"
#include "windows/common/ClerkGrids.h"
#include "windows/common/DateEdits.h"
#include "windows/common/InstitutionBox.h"
#include "windows/common/QtText.h"
#include "windows/common/ToolBars.h"
#include "windows/outchargerec/ReconciliationDialog.h"
#include "windows/uncertain/TfrmVxInsurance_Uncertain.h"

#include <QAction>
#include <QBrush>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace vx {

namespace {

using outchargerec::FilterChoices;
using outchargerec::RowTone;
using windows::GridMenuAction;

using windows::Q;

// Turns a row tone into a text colour. WindowText, and any tone the switch does not name, falls
// back to the palette text colour passed in.
QColor ToneColour(RowTone tone, const QColor& windowText) {
    switch (tone) {
    case RowTone::Blue:
        return QColor(Qt::blue);
    case RowTone::Red:
        return QColor(Qt::red);
    case RowTone::Maroon:
        return QColor(0x80, 0, 0);
    case RowTone::WindowText:
        break;
    }
    return windowText;
}

} // namespace

TfrmVxInsurance_OutChargeRec::TfrmVxInsurance_OutChargeRec(
    QWidget* parent, std::unique_ptr<windows::InsuranceCentre> centre,
    std::unique_ptr<data::DataPort> data)
    : ClerkForm(parent, OutChargeRecLogic::Caption) {
    // A null centre or data port is replaced by the adapter centre or the host data port, so tests
    // can inject either one.
    m_logic = std::make_unique<OutChargeRecLogic>(
        DefaultUi(), centre ? std::move(centre) : windows::MakeAdapterCentre(),
        data ? std::move(data) : windows::MakeHostDataPort());
    // The logic calls this when the enabled state of the two repair commands may have changed.
    m_logic->commandsChanged = [this] { ShowCommandState(); };
    auto* layout = new QVBoxLayout(Body());
    layout->setContentsMargins(0, 0, 0, 0);
    BuildToolBar();
    // MakeToolBar gave the bar the object name "ToolBar1", and this lookup depends on it.
    layout->addWidget(findChild<QToolBar*>("ToolBar1"));
    layout->addWidget(BuildConditions());
    BuildGrid();
    // A stretch factor of 1 gives the grid all the spare height.
    layout->addWidget(m_grid, 1);
    resize(1100, 640);
}

TfrmVxInsurance_OutChargeRec::~TfrmVxInsurance_OutChargeRec() = default;

void TfrmVxInsurance_OutChargeRec::BuildToolBar() {
    auto* bar = windows::MakeToolBar(this, "ToolBar1");
    AddCommand(bar, "act_Query", "查询(&Q)", [this] { m_logic->Query(); });
    // A repair keeps its command off until it ends; the refresh after it sets the command by
    // the current row again.
    m_actVoid =
        AddCommand(bar, "act_VoidCentreCharge", "作废中心已结账，本地未结账的收费记录", [this] {
            m_actVoid->setEnabled(false);
            m_logic->VoidCentreSettlement();
        });
    m_actComplete = AddCommand(bar, "act_DealNotSubmit", "未提交收退费记录处理", [this] {
        m_actComplete->setEnabled(false);
        m_logic->CompleteUnsubmitted();
    });
    AddCommand(bar, "act_Reconcile", "对账", [this] { Reconcile(); });
    AddCommand(bar, "act_Uncertain", "未确认交易", [this] { OpenUncertain(); });
    auto* close = new QAction(Q("关闭(&C)"), this);
    close->setObjectName("act_Close");
    bar->addAction(close);
    // Closing goes through ConnectAction directly and does not use AddCommand like the other
    // commands.
    ConnectAction(close, this, [this] { done(0); });
}

QWidget* TfrmVxInsurance_OutChargeRec::BuildConditions() {
    auto* panel = new QWidget(this);
    auto* row = new QHBoxLayout(panel);
    auto* conditions = new QVBoxLayout();
    auto* first = new QHBoxLayout();
    first->addWidget(new QLabel(Q("保险机构"), panel));
    cbbIAA01 = new QComboBox(panel);
    cbbIAA01->setObjectName("cbbIAA01");
    cbbIAA01->setMinimumWidth(180);
    first->addWidget(cbbIAA01);
    first->addWidget(new QLabel(Q("起止日期"), panel));
    edtStart = windows::MakeDateEdit(panel, "edtStart");
    edtEnd = windows::MakeDateEdit(panel, "edtEnd");
    first->addWidget(edtStart);
    first->addWidget(new QLabel(Q("至"), panel));
    first->addWidget(edtEnd);
    first->addStretch();
    conditions->addLayout(first);
    auto* second = new QHBoxLayout();
    second->addWidget(new QLabel(Q("病人检索"), panel));
    btnPatient = AddSearchBox(*second, "btnPatient",
                              "请输入病人姓名，门诊号或姓名拼音码检索病人起止时间段内结账记录");
    btnPatient->setMinimumWidth(360);
    AddSearchButton(
        *second, *btnPatient, "btnPatientSearch", "检索",
        [this] {
            // SearchPatient takes the text by reference and may change it, so the box is refreshed
            // from it afterwards.
            std::string text = btnPatient->text().toStdString();
            m_logic->SearchPatient(text);
            btnPatient->setText(Q(text));
        },
        true);
    second->addStretch();
    conditions->addLayout(second);
    row->addLayout(conditions, 1);

    auto* filter = new QGroupBox(Q("过滤"), panel);
    filter->setObjectName("rgFilter");
    auto* choices = new QVBoxLayout(filter);
    auto* group = new QButtonGroup(filter);
    // The radio button's index is also its id in the group and the Filter value, because TakeInput
    // casts the index straight to OutChargeRecLogic::Filter.
    for (int i = 0; i < int(FilterChoices.size()); ++i) {
        auto* choice = new QRadioButton(Q(FilterChoices[i].caption), filter);
        choice->setObjectName(QString("rbFilter%1").arg(i));
        group->addButton(choice, i);
        choices->addWidget(choice);
        m_filters[i] = choice;
        // F2 to F5 anywhere in the window only select the choice; 查询 loads.
        auto* key = new QShortcut(QKeySequence(Qt::Key_F2 + i), this);
        // The shortcut only fires while focus is inside this window.
        key->setContext(Qt::WidgetWithChildrenShortcut);
        ConnectGuarded(key, &QShortcut::activated, this, [choice] { choice->setChecked(true); });
    }
    row->addWidget(filter);
    return panel;
}

void TfrmVxInsurance_OutChargeRec::BuildGrid() {
    m_grid = windows::MakeReadOnlyGrid(this, "GridOutChargeRec", m_logic->kbmOutChargeRec,
                                       {{"VAA03", "门诊号"},
                                        {"IAR25", "社保登记号"},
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
                                        {"IAS31", "状态"}});
    // These fields hold long numbers or times, so their default width is overridden.
    for (const auto& [field, width] : {std::pair{"IAR25", 110},
                                       {"VAA15", 150},
                                       {"IAS28", 140},
                                       {"IAK04", 110},
                                       {"IAK05", 110},
                                       {"IAS12", 120}})
        m_grid->View().ColumnByField(field)->width = width;
    // The view is told once after all the widths change, so the grid picks them up.
    m_grid->View().NotifyChanged();
    const MemTable& list = m_logic->kbmOutChargeRec;
    // The lambda captures list by reference, which is kbmOutChargeRec inside m_logic and lives as
    // long as the window. Fields not matched here keep the text the model already made.
    m_grid->DisplayModel().SetCellText([&list](int row, int column, const QString& text) {
        const auto is = [&](const char* field) { return column == list.FieldIndex(field); };
        if (is("IAS31"))
            return Q(outchargerec::StateText(list.ValueAt(row, column)));
        if (is("ABW01"))
            return Q(outchargerec::SexText(list.ValueAt(row, column)));
        for (const char* amount : outchargerec::AmountFields)
            if (is(amount))
                return Q(outchargerec::AmountText(list.ValueAt(row, column)));
        return text;
    });
    // The background stays on the palette base colour. The foreground takes its colour from the
    // row's IAS31 state. Any other role is left to the model.
    m_grid->DisplayModel().SetRowLook([this, &list](int row, int role) -> QVariant {
        if (role == Qt::BackgroundRole)
            return QBrush(palette().base().color());
        if (role != Qt::ForegroundRole)
            return {};
        const int column = list.FieldIndex("IAS31");
        // When the table has no IAS31 column, the row is coloured as state 1.
        const int state = column < 0 ? 1 : list.ValueAt(row, column).AsInt();
        return QBrush(ToneColour(outchargerec::ToneOf(state), palette().text().color()));
    });
    windows::AddGridMenu(*this, *m_grid, "未命名",
                         {{"查找(&F)", GridMenuAction::Find},
                          {"设置表格属性(&S)", GridMenuAction::EditLayout},
                          {"导出到EXECL文件(E)", GridMenuAction::Export}});
}

void TfrmVxInsurance_OutChargeRec::Reconcile() {
    // An institution must be chosen before the dialog opens. Otherwise focus moves to the
    // institution box and the error reaches the frame's guard.
    if (m_logic->institution <= 0) {
        FocusControl(outchargerec::InstitutionControl);
        throw VxError("请先选择保险机构！");
    }
    outchargerec::ReconciliationDialog dialog(m_logic->Context(), m_logic->institution,
                                              vx::DateTime::Now(), this);
    dialog.exec();
}

void TfrmVxInsurance_OutChargeRec::AfterConstruction() {
    TCForm::AfterConstruction();
    // Order matters here. The logic is opened before the institution box is filled from its
    // kbmIAA1, and the layout is loaded before the first view is shown and the controls are
    // refreshed.
    RunGuarded(this, [this] {
        m_logic->Open(vx::DateTime::Now());
        FillInstitutions();
        module::LoadGridLayout(m_grid->View());
        m_logic->ShowFirstView();
        RefreshView();
    });
}

void TfrmVxInsurance_OutChargeRec::FillInstitutions() {
    // Filling the box must not fire its change signals as if the clerk had picked an institution.
    const QSignalBlocker block(cbbIAA01);
    windows::FillInstitutionBoxOn(*cbbIAA01, m_logic->kbmIAA1, m_logic->institution);
}

void TfrmVxInsurance_OutChargeRec::OpenUncertain() {
    TfrmVxInsurance_Uncertain window(this, m_logic->institution, m_logic->Centre(),
                                     m_logic->Data());
    // The hook sees the window before exec starts its modal loop.
    if (onUncertain)
        onUncertain(window);
    window.exec();
}

void TfrmVxInsurance_OutChargeRec::SetUi(windows::ClerkUi ui) {
    m_logic->SetUi(MergedUi(std::move(ui)));
}

// Only the institution control can be focused by name; other names are ignored.
void TfrmVxInsurance_OutChargeRec::FocusControl(const std::string& control) {
    if (control == outchargerec::InstitutionControl)
        cbbIAA01->setFocus();
}

void TfrmVxInsurance_OutChargeRec::TakeInput() {
    // With no selection the institution is 0, which Reconcile and the logic's commands treat as
    // "not chosen".
    m_logic->institution = cbbIAA01->currentIndex() < 0 ? 0 : cbbIAA01->currentData().toInt();
    m_logic->start = windows::FromQDate(edtStart->date());
    m_logic->end = windows::FromQDate(edtEnd->date());
    // If no choice is checked, the logic keeps its earlier filter.
    for (int i = 0; i < int(m_filters.size()); ++i)
        if (m_filters[i]->isChecked())
            m_logic->filter = static_cast<OutChargeRecLogic::Filter>(i);
}

void TfrmVxInsurance_OutChargeRec::ShowCommandState() {
    m_actVoid->setEnabled(m_logic->CanVoid());
    m_actComplete->setEnabled(m_logic->CanComplete());
}

// This is the reverse of TakeInput for the dates and the filter. The institution box is only
// filled in FillInstitutions.
void TfrmVxInsurance_OutChargeRec::RefreshView() {
    edtStart->setDate(windows::ToQDate(m_logic->start));
    edtEnd->setDate(windows::ToQDate(m_logic->end));
    m_filters[static_cast<int>(m_logic->filter)]->setChecked(true);
    ShowCommandState();
}

} // namespace vx
