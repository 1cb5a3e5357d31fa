/*
 * Lays out the ratio window around a RatiosLogic it owns: a command bar, a filter panel and a
 * read-only grid over kbmIAV1. Clerk changes go from the boxes through FilterShown into the logic.
 * RefreshView then pushes the logic's state back: FillLists sets the boxes, and ShowGrouping moves
 * the merged column to the front. m_filling is set while FillLists runs, so the index-change
 * handlers ignore the changes it makes itself. The grid's cell-text hook reads kbmIAV1 and
 * kbmIAK25 when it draws, to show person names and to blank repeated group values.
 */
#include "windows/ratios/TfrmVXInsurance_IAV1.h"

#include "frame/ActionGuard.h"
#include "grid/GridControl.h"
#include "grid/GridProxyModel.h"
#include "services/GridLayout.h"
#include "windows/common/ClerkGrids.h"
#include "windows/common/GridMenu.h"
#include "windows/common/QtText.h"
#include "windows/common/ToolBars.h"
#include "windows/ratios/TfrmVXInsurance_IAV1_Edit.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace vx {

namespace {

using windows::Q;

/// `box` lists `list` after an empty entry: the value in the item's data, the text shown.
void Fill(QComboBox* box, const MemTable& list, const char* value, const char* text) {
    box->clear();
    // The empty first entry means "all". FilterShown relies on it by treating only indexes above 0
    // as listed items.
    box->addItem(QString(), QString());
    if (!list.Active())
        return;
    // The item data holds the value column as text, even for numeric codes.
    const int v = list.FieldIndex(value), t = list.FieldIndex(text);
    for (int row = 0; row < list.RecordCount(); ++row)
        box->addItem(Q(list.ValueAt(row, t).AsText()), Q(list.ValueAt(row, v).AsText()));
}

QComboBox* AddBox(QWidget* parent, QHBoxLayout* row, const char* name, const char* label) {
    row->addWidget(new QLabel(Q(label), parent));
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->setMinimumWidth(120);
    row->addWidget(box);
    return box;
}

} // namespace

TfrmVXInsurance_IAV1::TfrmVXInsurance_IAV1(QWidget* parent,
                                           std::unique_ptr<windows::InsuranceCentre> centre,
                                           std::unique_ptr<data::DataPort> data)
    : ClerkForm(parent, ratios::Caption) {
    // Null collaborators are replaced by the production ones. The logic is created before any
    // widget, because the command lambdas below capture it.
    m_logic = std::make_unique<ratios::RatiosLogic>(
        DefaultUi(), WindowDialog(), centre ? std::move(centre) : windows::MakeAdapterCentre(),
        data ? std::move(data) : windows::MakeHostDataPort());
    auto* layout = new QVBoxLayout(Body());
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = windows::MakeToolBar(Body(), "MainToolBar");
    // Capturing by reference is valid because m_logic lives as long as the form and is never reset
    // here.
    ratios::RatiosLogic& logic = *m_logic;
    AddCommand(bar, "act_Refresh", "刷新(&R)", [this] {
        const ratios::RatioFilter filter = FilterShown();
        // SetFilter ignores an unchanged filter, so the command calls Refresh directly to force a
        // reload.
        if (filter == m_logic->Filter())
            m_logic->Refresh();
        else
            m_logic->SetFilter(filter);
    });
    AddCommand(bar, "act_Add", "新增(&N)", [&logic] { logic.Add(); });
    AddCommand(bar, "act_Edit", "编辑(&E)", [&logic] { logic.Edit(); });
    AddCommand(bar, "act_Delete", "删除(&D)", [&logic] { logic.Delete(); });
    bar->addSeparator();
    auto* close = new QAction(Q("关闭(&C)"), this);
    close->setObjectName("act_Close");
    bar->addAction(close);
    ConnectAction(close, this, [this] { done(0); });
    layout->addWidget(bar);
    layout->addWidget(BuildFilters());
    BuildGrid();
    layout->addWidget(m_grid, 1);
    resize(960, 600);
}

TfrmVXInsurance_IAV1::~TfrmVXInsurance_IAV1() = default;

ratios::RatiosLogic::EditDialog TfrmVXInsurance_IAV1::WindowDialog() {
    // The lambda reads m_logic when the dialog is opened. The dialog therefore gets the current
    // institution and the window's own tables, and its lists match the filter boxes.
    return [this](ratios::EditMode mode) {
        ratios::RatiosLogic& logic = *m_logic;
        return TfrmVXInsurance_IAV1_Edit::Run(this, logic.Context(), logic.Institution(), mode,
                                              logic.kbmIAV1, logic.kbmIAA1, logic.kbmIAW1,
                                              logic.kbmIAK25);
    };
}

void TfrmVXInsurance_IAV1::SetUi(windows::ClerkUi ui, ratios::RatiosLogic::EditDialog dialog) {
    // MergedUi keeps the window's answers for any that `ui` leaves unset. A null dialog falls back
    // to WindowDialog.
    m_logic->SetClerkUi(MergedUi(std::move(ui)));
    m_logic->SetEditDialog(dialog ? std::move(dialog) : WindowDialog());
}

QWidget* TfrmVXInsurance_IAV1::BuildFilters() {
    auto* panel = new QWidget(Body());
    panel->setObjectName("pnlFilters");
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(4, 4, 4, 4);
    m_institution = AddBox(panel, row, "cmbIAA01", "保险机构");
    m_institution->setMinimumWidth(200);
    m_kind = AddBox(panel, row, "cmbACF01", "业务类别");
    // Item data 0 on the empty entry matches RatioFilter's "all kinds".
    m_kind->addItem(QString(), 0);
    m_kind->addItem(Q("门诊"), 1);
    m_kind->addItem(Q("住院"), 2);
    m_kind->addItem(Q("综合"), 3);
    m_person = AddBox(panel, row, "cmbIAK25", "人员类别");
    m_category = AddBox(panel, row, "cmbIAW03", "偿付费别");
    // NoInsert stops typed text from becoming an item. FilterShown reads it from currentText
    // instead.
    m_category->setEditable(true);
    m_category->setInsertPolicy(QComboBox::NoInsert);
    auto* grouping = new QGroupBox(Q("分组查看"), panel);
    auto* groupRow = new QHBoxLayout(grouping);
    groupRow->setContentsMargins(4, 0, 4, 0);
    m_byCategory = new QRadioButton(Q("按偿付费别分组"), grouping);
    m_byCategory->setObjectName("rbByCategory");
    m_byCategory->setChecked(true);
    m_byPerson = new QRadioButton(Q("按人员类别分组"), grouping);
    m_byPerson->setObjectName("rbByPerson");
    groupRow->addWidget(m_byCategory);
    groupRow->addWidget(m_byPerson);
    row->addWidget(grouping);
    row->addStretch(1);

    ConnectGuarded(m_institution, &QComboBox::currentIndexChanged, this, [this] {
        // Without this check, setting the index in FillLists would re-run ChooseInstitution.
        if (!m_filling)
            Run([this] { m_logic->ChooseInstitution(m_institution->currentData().toInt()); });
    });
    for (QComboBox* box : {m_kind, m_person})
        ConnectGuarded(box, &QComboBox::currentIndexChanged, this, [this] { FilterChanged(); });
    // The typed category counts when it is chosen from the list or the typing is done, not
    // with every key.
    ConnectGuarded(m_category, &QComboBox::activated, this, [this] { FilterChanged(); });
    ConnectGuarded(m_category->lineEdit(), &QLineEdit::editingFinished, this,
                   [this] { FilterChanged(); });
    // The two radios share a group box and switch each other off. Toggling m_byPerson therefore
    // covers both choices, so only it is watched.
    ConnectGuarded(m_byPerson, &QRadioButton::toggled, this, [this] {
        Run([this] {
            m_logic->SetGrouping(m_byPerson->isChecked() ? ratios::Grouping::ByPerson
                                                         : ratios::Grouping::ByCategory);
        });
    });
    return panel;
}

void TfrmVXInsurance_IAV1::BuildGrid() {
    m_grid = windows::MakeReadOnlyGrid(Body(), "grdIAV1", m_logic->kbmIAV1,
                                       {{"IAW04", "偿付费别"},
                                        {"IAK25", "人员类别"},
                                        {"ACF03", "业务分类"},
                                        {"IAV05", "自负比例"},
                                        {"FundPayRate", "报销比例"},
                                        {"IAV06", "说明"}},
                                       {"IAV05", "FundPayRate"});
    widgets::GridView& view = m_grid->View();
    view.ColumnByField("IAW04")->width = 160;
    view.ColumnByField("IAK25")->width = 140;
    view.ColumnByField("IAV06")->width = 300;
    view.NotifyChanged();
    // Rows come sorted by the grouping: the first column shows its value once per run, as
    // merged cells do; the person category shows its name.
    m_grid->DisplayModel().SetCellText([this](int row, int column, const QString& text) {
        const MemTable& ratios = m_logic->kbmIAV1;
        QString shown = text;
        if (column == ratios.FieldIndex("IAK25")) {
            // An inactive person list or an unknown code leaves the raw code shown.
            const Variant name =
                m_logic->kbmIAK25.Active()
                    ? m_logic->kbmIAK25.Lookup("IAK25", {Variant(text.toStdString())}, "IAK25B")
                    : Variant();
            if (!name.IsNull())
                shown = Q(name.AsText());
        }
        const char* merged =
            m_logic->GroupingNow() == ratios::Grouping::ByCategory ? "IAW04" : "IAK25";
        // For example, under ByCategory, if rows 2 and 3 both hold the same IAW04 value, row 3's
        // cell shows empty. The comparison uses the stored values, not the shown texts.
        if (column == ratios.FieldIndex(merged) && row > 0 &&
            ratios.ValueAt(row - 1, column).AsText() == ratios.ValueAt(row, column).AsText())
            return QString();
        return shown;
    });
    windows::AddGridMenu(this, *m_grid, ratios::Caption);
}

void TfrmVXInsurance_IAV1::AfterConstruction() {
    TCForm::AfterConstruction();
    // Open runs before the saved grid layout loads and before the boxes are filled from the logic.
    // Any VxError goes through RunGuarded.
    RunGuarded(this, [this] {
        m_logic->Open();
        module::LoadGridLayout(m_grid->View());
        RefreshView();
    });
}

ratios::RatioFilter TfrmVXInsurance_IAV1::FilterShown() const {
    ratios::RatioFilter filter;
    filter.kind = m_kind->currentData().toInt();
    filter.person = m_person->currentData().toString().toStdString();
    // A name from the list stands for its code; typed text is taken as a code.
    const QString typed = m_category->currentText().trimmed();
    // If a typed name matches item 2, the filter takes item 2's IAW03 code. Text that matches
    // nothing, such as "A12", is kept as the code "A12". A match at index 0, the empty entry, also
    // keeps the typed text.
    const int listed = m_category->findText(typed);
    filter.category = (listed > 0 ? m_category->itemData(listed).toString() : typed).toStdString();
    return filter;
}

void TfrmVXInsurance_IAV1::FilterChanged() {
    // The boxes are being set from the logic, not by the clerk.
    if (m_filling)
        return;
    Run([this] { m_logic->SetFilter(FilterShown()); });
}

void TfrmVXInsurance_IAV1::FillLists() {
    const ratios::RatiosLogic& logic = *m_logic;
    m_filling = true;
    // Institutions are filled once, because the logic loads them only in Open.
    if (m_institution->count() == 0) {
        Fill(m_institution, logic.kbmIAA1, "IAA01", "IAA03");
        // The data is converted to int so that findData(Institution()) and currentData().toInt()
        // match the logic's int.
        for (int i = 0; i < m_institution->count(); ++i)
            m_institution->setItemData(i, m_institution->itemData(i).toString().toInt());
    }
    // An institution not in the list, including 0, selects the empty entry.
    m_institution->setCurrentIndex(std::max(0, m_institution->findData(logic.Institution())));
    // Refilling is limited to institution changes, so unchanged lists keep their selection.
    if (m_listsInstitution != logic.Institution()) {
        m_listsInstitution = logic.Institution();
        Fill(m_person, logic.kbmIAK25, "IAK25", "IAK25B");
        Fill(m_category, logic.kbmIAW1, "IAW03", "IAW04");
    }
    const ratios::RatioFilter& filter = logic.Filter();
    m_kind->setCurrentIndex(std::max(0, m_kind->findData(filter.kind)));
    m_person->setCurrentIndex(std::max(0, m_person->findData(Q(filter.person))));
    // An empty category selects the empty entry. A code found in the list selects its item. An
    // unlisted code is shown as typed text.
    const int listed = filter.category.empty() ? 0 : m_category->findData(Q(filter.category));
    if (listed >= 0)
        m_category->setCurrentIndex(listed);
    else
        m_category->setEditText(Q(filter.category));
    m_filling = false;
}

void TfrmVXInsurance_IAV1::ShowGrouping() {
    widgets::GridView& view = m_grid->View();
    const bool byPerson = m_logic->GroupingNow() == ratios::Grouping::ByPerson;
    widgets::GridColumn* first = view.ColumnByField(byPerson ? "IAK25" : "IAW04");
    // The column is moved only when it is not already first, which avoids needless change notices.
    if (first && view.IndexOf(*first) != 0) {
        view.SetColumnIndex(*first, 0);
        view.NotifyChanged();
    }
    // Cell texts depend on the grouping even when no column moved, so the grid is repainted.
    m_grid->TableView()->viewport()->update();
}

void TfrmVXInsurance_IAV1::RefreshView() {
    // The lists must be current before the grid is redrawn for the grouping.
    FillLists();
    ShowGrouping();
}

void TfrmVXInsurance_IAV1::FocusControl(const std::string& control) {
    // Controls are found by the object names set in BuildFilters. An unknown name does nothing.
    if (auto* widget = findChild<QWidget*>(Q(control)))
        widget->setFocus();
}

} // namespace vx
