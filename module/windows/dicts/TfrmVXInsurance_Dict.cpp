/*
 * Builds a toolbar of item and category commands, an institution box, and a splitter holding the
 * category tree and a read-only item grid, then hands each user action to DictLogic inside Run or
 * RunGuarded. RefreshView pulls the logic's state back into the widgets: it fills the institution
 * box once, redraws the tree only when the logic's TreeVersion differs from the drawn one,
 * reselects the logic's selected node, and swaps grid columns when the list table changes. m_nodes
 * maps each drawn tree item to its DictNode, and m_filling is set while widgets are refilled so
 * that their signals do not reach the logic. A "Node=" command text that arrives before
 * AfterConstruction is stored and applied once Open has run.
 */
#include "windows/dicts/TfrmVXInsurance_Dict.h"

#include "frame/ActionGuard.h"
#include "grid/GridControl.h"
#include "grid/GridProxyModel.h"
#include "services/GridLayout.h"
#include "services/TCommonUtil.h"
#include "windows/common/ClerkGrids.h"
#include "windows/common/InstitutionBox.h"
#include "windows/common/QtText.h"
#include "windows/common/ToolBars.h"
#include "windows/dicts/TfrmVXInsurance_DictEdit.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QTableView>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vx {

namespace {

using windows::Q;

// Ties a toolbar action's object name and caption to the Commands flag that enables it and the
// DictLogic method it runs. BuildBar creates the action from name and run; ShowCommands finds it
// again by name and enables it from offered.
struct CommandSpec {
    const char* name;
    const char* caption;
    // A pointer to a bool member of Commands, read as offered.*spec.offered against the logic's
    // current Commands.
    bool dicts::Commands::*offered;
    void (dicts::DictLogic::*run)();
};

// Placed on the bar before the first separator.
const CommandSpec ItemCommands[] = {
    {"act_AddItem", "新增字典项(&U)", &dicts::Commands::addItem, &dicts::DictLogic::AddItem},
    {"act_EditItem", "编辑字典项(&I)", &dicts::Commands::editItem, &dicts::DictLogic::EditItem},
    {"act_DeleteItem", "删除字典项(&O)", &dicts::Commands::deleteItem,
     &dicts::DictLogic::DeleteItem},
};
// Placed on the bar after the first separator, ahead of expand and collapse.
const CommandSpec CategoryCommands[] = {
    {"act_AddChild", "新增子分类(&P)", &dicts::Commands::addChild,
     &dicts::DictLogic::AddChildCategory},
    {"act_AddSibling", "新增同级分类(&A)", &dicts::Commands::addSibling,
     &dicts::DictLogic::AddSiblingCategory},
    {"act_EditCategory", "编辑分类(&E)", &dicts::Commands::editCategory,
     &dicts::DictLogic::EditCategory},
    {"act_DeleteCategory", "删除分类(&D)", &dicts::Commands::deleteCategory,
     &dicts::DictLogic::DeleteCategory},
};

} // namespace

TfrmVXInsurance_Dict::TfrmVXInsurance_Dict(QWidget* parent,
                                           std::unique_ptr<windows::InsuranceCentre> centre,
                                           std::unique_ptr<data::DataPort> data)
    : ClerkForm(parent, dicts::Caption) {
    m_logic = std::make_unique<dicts::DictLogic>(
        DefaultUi(), WindowUi(), centre ? std::move(centre) : windows::MakeAdapterCentre(),
        data ? std::move(data) : windows::MakeHostDataPort());
    auto* layout = new QVBoxLayout(Body());
    layout->setContentsMargins(0, 0, 0, 0);
    BuildBar();

    auto* top = new QHBoxLayout();
    top->setContentsMargins(4, 4, 4, 4);
    top->addWidget(new QLabel(Q("保险机构"), Body()));
    m_institution = new QComboBox(Body());
    m_institution->setObjectName("cmbIAA1");
    m_institution->setMinimumWidth(220);
    top->addWidget(m_institution);
    top->addStretch(1);
    layout->addLayout(top);
    // RefreshView's setCurrentIndex also emits this signal. With m_filling set, that programmatic
    // change is not sent back to ChooseInstitution.
    ConnectGuarded(m_institution, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            Run([this] { m_logic->ChooseInstitution(m_institution->currentData().toInt()); });
    });

    auto* split = new QSplitter(Qt::Horizontal, Body());
    m_tree = new QTreeWidget(split);
    m_tree->setObjectName("cxTreeList1");
    m_tree->setColumnCount(2);
    m_tree->setHeaderLabels({Q("名称"), Q("编码")});
    m_tree->header()->resizeSection(0, 220);
    m_grid = windows::MakeReadOnlyGrid(split, "cxDBTreeList1", m_logic->kbmData, {});
    m_grid->TableView()->verticalHeader()->setVisible(true);
    m_grid->TableView()->setShowGrid(true);
    // For columns that the list table marks as check columns, the raw value is shown as a box. The
    // view column is compared with the field's index in kbmData. Null or 0 gives "□" and any other
    // integer, such as 2, gives "☑". All other cells keep the grid's text.
    m_grid->DisplayModel().SetCellText([this](int row, int column, const QString& text) {
        const dicts::DictTable* table = m_logic->ListTable();
        const MemTable& items = m_logic->kbmData;
        // No list table, or an inactive item table, leaves every cell as formatted.
        if (!table || !items.Active())
            return text;
        for (const dicts::ListColumn& c : table->columns)
            if (c.check && items.FieldIndex(c.field) == column)
                return items.ValueAt(row, column).IsNull() ||
                               items.ValueAt(row, column).AsInt() == 0
                           ? Q("□")
                           : Q("☑");
        return text;
    });
    windows::AddGridMenu(*this, *m_grid, dicts::Caption,
                         {{"导出(&X)", windows::GridMenuAction::Export},
                          {"编辑布局", windows::GridMenuAction::EditLayout}});
    split->addWidget(m_tree);
    split->addWidget(m_grid);
    split->setStretchFactor(1, 1);
    split->setSizes({300, 700});
    layout->addWidget(split, 1);

    // Run and RunGuarded are the window's guard: nothing a handler raises leaves it.
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        // DrawTree's clear and RefreshView's setCurrentItem fire this signal. Those programmatic
        // changes are ignored so they do not reselect in the logic.
        if (m_filling)
            return;
        const auto found = m_nodes.find(item);
        // An item absent from m_nodes, including a null item when the selection goes, becomes a
        // null node for Select.
        Run([this, node = found == m_nodes.end() ? nullptr : found->second] {
            m_logic->Select(node);
        });
    });
    for (const bool expand : {true, false}) {
        const auto signal = expand ? &QTreeWidget::itemExpanded : &QTreeWidget::itemCollapsed;
        connect(m_tree, signal, this, [this, expand](QTreeWidgetItem* item) {
            RunGuarded(this, [this, expand, item] {
                // Expansion set by DrawTree while m_filling is true is not written back.
                if (const auto found = m_nodes.find(item); found != m_nodes.end() && !m_filling)
                    found->second->expanded = expand;
            });
        });
    }
    // A busy overlay parented to Body but kept out of the layout. busyText sizes, centres and
    // raises it by hand; it starts hidden.
    m_wait = new QLabel(Body());
    m_wait->setObjectName("lblWait");
    m_wait->setFrameShape(QFrame::Box);
    m_wait->setMargin(12);
    m_wait->setAutoFillBackground(true);
    m_wait->hide();
    resize(1000, 620);
}

TfrmVXInsurance_Dict::~TfrmVXInsurance_Dict() = default;

// Must run after the body's QVBoxLayout exists, because the bar is appended to it at the end.
void TfrmVXInsurance_Dict::BuildBar() {
    auto* bar = windows::MakeToolBar(Body(), "ToolBar");
    for (const CommandSpec& spec : ItemCommands)
        AddCommand(bar, spec.name, spec.caption, [this, run = spec.run] { ((*m_logic).*run)(); });
    bar->addSeparator();
    for (const CommandSpec& spec : CategoryCommands)
        AddCommand(bar, spec.name, spec.caption, [this, run = spec.run] { ((*m_logic).*run)(); });
    AddCommand(bar, "act_Expand", "展开分类(&E)", [this] { ExpandAll(true); });
    AddCommand(bar, "act_Collapse", "收缩分类(&V)", [this] { ExpandAll(false); });
    bar->addSeparator();
    AddExclusiveCommand(bar, "act_DownLoad_Dict", "字典下载", [this] { m_logic->Download(); });
    bar->addSeparator();
    auto* close = new QAction(Q("关闭(&C)"), this);
    close->setObjectName("act_Close");
    bar->addAction(close);
    // Closes the window with result 0.
    ConnectAction(close, this, [this] { done(0); });
    static_cast<QVBoxLayout*>(Body()->layout())->addWidget(bar);
}

// Builds the window's callbacks for DictLogic: input codes from TCommonUtil, the modal edit
// dialog, and the busy overlay.
dicts::Ui TfrmVXInsurance_Dict::WindowUi() {
    dicts::Ui ui;
    ui.inputCode = [](const std::string& text, int kind) {
        return TCommonUtil::GetInputCode(text, kind);
    };
    // Opens TfrmVXInsurance_DictEdit with the logic's ClerkContext and the request. The dialog
    // writes what it saved into result.
    ui.edit = [this](const dicts::EditRequest& request, dicts::EditResult& result) {
        TfrmVXInsurance_DictEdit::Run(
            this, m_logic->Context(), request,
            [](const std::string& text, int kind) { return TCommonUtil::GetInputCode(text, kind); },
            result);
    };
    // Empty text hides the overlay. Any other text sizes the label, centres it on Body, raises it
    // and repaints at once, so it shows before the work continues. For example, a 1000×600 body
    // with a 200×40 label puts it at (400, 280).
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
    return ui;
}

// The clerk answers go through MergedUi. Starting from WindowUi, each callback set in windowUi
// replaces the window's own, and unset ones stay the window's.
void TfrmVXInsurance_Dict::SetUi(windows::ClerkUi ui, dicts::Ui windowUi) {
    m_logic->SetClerkUi(MergedUi(std::move(ui)));
    dicts::Ui merged = WindowUi();
    TakeIfSet(merged.edit, windowUi.edit);
    TakeIfSet(merged.busyText, windowUi.busyText);
    TakeIfSet(merged.inputCode, windowUi.inputCode);
    m_logic->SetUi(std::move(merged));
}

// Open runs first so that SelectByName can search a loaded tree. m_opened then tells
// ApplyCommandText that it may act at once.
void TfrmVXInsurance_Dict::AfterConstruction() {
    TCForm::AfterConstruction();
    RunGuarded(this, [this] {
        m_logic->Open();
        m_opened = true;
        if (!m_openText.empty())
            SelectByName(m_openText);
        RefreshView();
    });
}

// Keeps the text after the first "Node=" up to the line's end; for example, "A\r\nNode=医疗类别\r\nB"
// gives "医疗类别". Text without "Node=" changes nothing. Before the window has opened, the name is
// only stored for AfterConstruction.
void TfrmVXInsurance_Dict::ApplyCommandText(const std::string& text) {
    const std::string key = "Node=";
    const auto at = text.find(key);
    if (at == std::string::npos)
        return;
    m_openText = text.substr(at + key.size());
    m_openText = m_openText.substr(0, m_openText.find_first_of("\r\n"));
    if (m_opened)
        RunGuarded(this, [this] {
            SelectByName(m_openText);
            RefreshView();
        });
}

// Searches the public root, then the extended root, depth first, and the first node with that name
// wins. When no node matches, nothing changes. Otherwise every ancestor is marked expanded.
// Setting m_drawnVersion to -1 forces RefreshView to redraw, so those flags reach the widgets even
// when TreeVersion is unchanged.
void TfrmVXInsurance_Dict::SelectByName(const std::string& name) {
    dicts::DictNode* found = nullptr;
    for (dicts::DictNode* root : {&m_logic->PublicRoot(), &m_logic->ExtendedRoot()})
        root->ForEach([&](dicts::DictNode& node) {
            if (!found && node.name == name)
                found = &node;
        });
    if (!found)
        return;
    for (dicts::DictNode* above = found->parent; above; above = above->parent)
        above->expanded = true;
    m_drawnVersion = -1;
    m_logic->Select(found);
}

// A linear scan over m_nodes, since the map is keyed by item rather than node.
QTreeWidgetItem* TfrmVXInsurance_Dict::ItemOf(const dicts::DictNode* node) const {
    for (const auto& [item, shown] : m_nodes)
        if (shown == node)
            return item;
    return nullptr;
}

// Registers every node of the subtree in m_nodes, parents before children, so ItemOf and the
// signal handlers can find each one.
void TfrmVXInsurance_Dict::AddItems(QTreeWidgetItem* item, dicts::DictNode& node) {
    item->setText(0, Q(node.name));
    item->setText(1, Q(node.code));
    m_nodes[item] = &node;
    for (const auto& child : node.children)
        AddItems(new QTreeWidgetItem(item), *child);
}

// The widget and m_nodes are cleared together, so no pointer to a deleted item stays in the map.
// Expansion is applied only after every item exists, because setExpanded acts on items already in
// the tree.
void TfrmVXInsurance_Dict::DrawTree() {
    m_tree->clear();
    m_nodes.clear();
    for (dicts::DictNode* root : {&m_logic->PublicRoot(), &m_logic->ExtendedRoot()})
        AddItems(new QTreeWidgetItem(m_tree), *root);
    for (const auto& [item, node] : m_nodes)
        item->setExpanded(node->expanded);
    m_drawnVersion = m_logic->TreeVersion();
}

// Columns are rebuilt only when the logic's list table is a different table from the one shown.
// Each column is read-only, with the table's width. NotifyChanged runs every time so the grid
// rereads its rows.
void TfrmVXInsurance_Dict::ShowColumns() {
    const dicts::DictTable* table = m_logic->ListTable();
    widgets::GridView& view = m_grid->View();
    if (table != m_shownTable) {
        while (view.ColumnCount() > 0)
            view.RemoveColumn(0);
        if (table)
            for (const dicts::ListColumn& c : table->columns) {
                widgets::GridColumn& column = view.AddColumn(c.field, Q(c.caption));
                column.editing = false;
                column.width = c.width;
            }
        m_shownTable = table;
    }
    view.NotifyChanged();
}

// Enables each command's action from its Commands flag. An action not found by name is skipped.
void TfrmVXInsurance_Dict::ShowCommands() {
    const dicts::Commands& offered = m_logic->Offered();
    const auto show = [this, &offered](const CommandSpec& spec) {
        if (auto* action = findChild<QAction*>(Q(spec.name)))
            action->setEnabled(offered.*spec.offered);
    };
    for (const CommandSpec& spec : ItemCommands)
        show(spec);
    for (const CommandSpec& spec : CategoryCommands)
        show(spec);
}

// m_filling covers every widget change that emits a signal here. The institution box is filled
// only while it is empty. When the institution is not in the box, findData gives -1 and the box
// shows nothing.
void TfrmVXInsurance_Dict::RefreshView() {
    m_filling = true;
    if (m_institution->count() == 0)
        windows::FillInstitutionBox(*m_institution, m_logic->kbmIAA1);
    m_institution->setCurrentIndex(m_institution->findData(m_logic->Institution()));
    if (m_drawnVersion != m_logic->TreeVersion())
        DrawTree();
    QTreeWidgetItem* current = ItemOf(m_logic->Selected());
    m_tree->setCurrentItem(current);
    // When no node is selected or the node is not drawn, the highlight is removed as well.
    if (!current)
        m_tree->clearSelection();
    m_filling = false;
    ShowColumns();
    ShowCommands();
}

// Acts on the current item's subtree, or on every top-level item when none is current. Both the
// widget and the node's expanded flag are set, so a later redraw keeps the state. The generic
// lambda recurses by taking itself as its second argument.
void TfrmVXInsurance_Dict::ExpandAll(bool expand) {
    QTreeWidgetItem* from = m_tree->currentItem();
    const auto apply = [this, expand](QTreeWidgetItem* item, const auto& self) -> void {
        item->setExpanded(expand);
        if (const auto found = m_nodes.find(item); found != m_nodes.end())
            found->second->expanded = expand;
        for (int i = 0; i < item->childCount(); ++i)
            self(item->child(i), self);
    };
    if (from) {
        apply(from, apply);
        return;
    }
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
        apply(m_tree->topLevelItem(i), apply);
}

// Looks the control up by object name, such as "cmbIAA1". An unknown name does nothing.
void TfrmVXInsurance_Dict::FocusControl(const std::string& control) {
    if (auto* widget = findChild<QWidget*>(Q(control)))
        widget->setFocus();
}

} // namespace vx
