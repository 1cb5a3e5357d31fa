/*
 * Builds the shared staff and department matching window: a toolbar of commands, an institution
 * combo, and a banded grid over the logic's `kbmList`. Each command and signal runs through `Run`
 * or the guard, so errors raised by `CodeMatchLogic` reach the clerk. `AfterConstruction` opens
 * the logic, fills the combo and then loads the saved grid layout. `m_filling` stops the combo's
 * change signal from reloading the list while the combo is being filled in code. Subclasses supply
 * the columns, captions and the edit dialog through `EditMatch`.
 */
#include "windows/staffmatch/CodeMatchForm.h"

#include "frame/ActionGuard.h"
#include "grid/GridControl.h"
#include "services/GridLayout.h"
#include "windows/common/GridMenu.h"
#include "windows/common/InstitutionBox.h"
#include "windows/common/QtText.h"
#include "windows/common/ScopedFlag.h"
#include "windows/common/ToolBars.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace vx::staffmatch {

using windows::Q;

CodeMatchForm::CodeMatchForm(QWidget* parent, const CodeMatchKind& kind, const char* listName,
                             std::initializer_list<GridColumnSpec> columns, const char* unmatched,
                             const char* matched, std::unique_ptr<windows::InsuranceCentre> centre,
                             std::unique_ptr<data::DataPort> data)
    : ClerkForm(parent, kind.caption), m_gridName(std::string("Grid") + listName) {
    // A null centre or data port is replaced by the production one. The logic has to exist before
    // `BuildBar`, whose commands hold a reference to it.
    m_logic = std::make_unique<CodeMatchLogic>(
        kind, DefaultUi(), WindowUi(), centre ? std::move(centre) : windows::MakeAdapterCentre(),
        data ? std::move(data) : windows::MakeHostDataPort());
    auto* layout = new QVBoxLayout(Body());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(BuildBar(unmatched, matched));
    layout->addWidget(BuildInstitutionRow());
    BuildGrid(columns);
    layout->addWidget(m_grid, 1);
    resize(820, 600);
}

CodeMatchForm::~CodeMatchForm() = default;

// Routes the logic's `editMatch` to the subclass's `EditMatch`.
Ui CodeMatchForm::WindowUi() {
    Ui ui;
    ui.editMatch = [this] { return EditMatch(); };
    return ui;
}

// `editMatch` is replaced only when `windowUi` sets it (through `TakeIfSet`); otherwise it stays
// routed to `EditMatch`.
void CodeMatchForm::SetUi(windows::ClerkUi ui, Ui windowUi) {
    m_logic->SetClerkUi(MergedUi(std::move(ui)));
    Ui merged = WindowUi();
    TakeIfSet(merged.editMatch, windowUi.editMatch);
    m_logic->SetUi(std::move(merged));
}

QToolBar* CodeMatchForm::BuildBar(const char* unmatched, const char* matched) {
    auto* bar = windows::MakeToolBar(Body(), "ToolBar");
    CodeMatchLogic& logic = *m_logic;
    AddCommand(bar, "act_Unmatched", unmatched, [&logic] { logic.ShowUnmatched(); });
    AddCommand(bar, "act_Matched", matched, [&logic] { logic.ShowMatched(); });
    bar->addSeparator();
    AddCommand(bar, "act_Match", "对码(&M)", [&logic] { logic.Match(); });
    AddCommand(bar, "act_Unmatch", "取消对码(&D)", [&logic] { logic.Unmatch(); });
    bar->addSeparator();
    // Closing ends the window with result 0.
    windows::AddCloseAction(*bar, *this, [this] { done(0); });
    return bar;
}

QWidget* CodeMatchForm::BuildInstitutionRow() {
    auto* row = new QWidget(Body());
    row->setObjectName("cvgInstitution");
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(new QLabel(Q("保险机构"), row));
    cmbIAA01 = new QComboBox(row);
    cmbIAA01->setObjectName("cmbIAA01");
    cmbIAA01->setMinimumWidth(200);
    layout->addWidget(cmbIAA01);
    layout->addStretch(1);
    ConnectGuarded(cmbIAA01, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] {
        // The combo is being filled from code (`FillInstitutions`), so the list is not reloaded
        // for each item added.
        if (m_filling)
            return;
        Run([this] { m_logic->SetInstitution(cmbIAA01->currentData().toInt()); });
    });
    return row;
}

// Columns go into the 医院 or 中心 band and cannot be edited in the grid. A width of 0 keeps the
// grid's default.
void CodeMatchForm::BuildGrid(std::initializer_list<GridColumnSpec> columns) {
    m_grid = new widgets::GridControl(Body());
    m_grid->setObjectName(QString::fromStdString(m_gridName));
    m_grid->SetDataSet(&m_logic->kbmList);
    widgets::GridView& view = m_grid->View();
    view.BeginUpdate();
    const int hospital = view.AddBand(Q("医院"));
    const int centre = view.AddBand(Q("中心"));
    for (const GridColumnSpec& c : columns) {
        widgets::GridColumn& column = view.AddColumn(c.field, Q(c.caption));
        column.editing = false;
        column.band = c.centre ? centre : hospital;
        if (c.width > 0)
            column.width = c.width;
    }
    view.Options().rowNumbers = true;
    view.Options().footer = true;
    // The count footer sits on the first column, so `columns` must hold at least one entry.
    view.AddFooterItem(*view.ColumnByField(columns.begin()->field), widgets::SummaryKind::Count,
                       QStringLiteral("共0条"));
    view.EndUpdate();
    m_grid->TableView()->setSelectionBehavior(QAbstractItemView::SelectRows);
    windows::AddGridMenu(this, *m_grid, m_logic->Kind().caption);
    // A double click on a row does the same as 对码.
    ConnectGuarded(m_grid->TableView(), &QAbstractItemView::doubleClicked, this,
                   [this] { Run([this] { m_logic->Match(); }); });
}

void CodeMatchForm::AfterConstruction() {
    TCForm::AfterConstruction();
    RunGuarded(this, [this] {
        Run([this] {
            // `Open` must come first: it loads the institutions and picks one, and
            // `FillInstitutions` needs both.
            m_logic->Open();
            FillInstitutions();
            module::LoadGridLayout(m_grid->View(), m_gridName);
        });
    });
}

void CodeMatchForm::FillInstitutions() {
    // `m_filling` stays set until `filling` goes out of scope, covering every index change the
    // fill causes.
    const windows::ScopedFlag filling(m_filling);
    windows::FillInstitutionBoxOn(*cmbIAA01, m_logic->kbmIAA1, m_logic->Institution());
}

// The logic's focus requests by control name land here. Only "cmbIAA01" is handled; other names
// are ignored.
void CodeMatchForm::FocusControl(const std::string& control) {
    if (control == "cmbIAA01")
        cmbIAA01->setFocus();
}

} // namespace vx::staffmatch
