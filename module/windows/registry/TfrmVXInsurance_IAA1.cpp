/*
 * The institution window's widgets and commands: it builds two tool bars, the institution tree and
 * the sub-centre grid, and hands every command to RegistryLogic, which owns the tables and the
 * rules. After construction the logic is opened, the developer's actions are shown or hidden, and
 * the view is refreshed. RefreshView rebuilds the tree only when the logic's TreeVersion changes;
 * otherwise it just moves the current item, and m_filling keeps the tree's own selection signal
 * from feeding back into the logic. Edit dialogs are recorded in m_dialog so the logic's focus
 * moves reach them. Exports ask for a file through a test hook or a file dialog, then build and
 * write the script under a Waiting guard.
 */
#include "windows/registry/TfrmVXInsurance_IAA1.h"

#include "data/RowValues.h"
#include "errors/VxError.h"
#include "frame/ActionGuard.h"
#include "frame/TVxApplication.h"
#include "frame/forms/FormDisplay.h"
#include "grid/GridControl.h"
#include "hostapi/Records.h"
#include "services/GridLayout.h"
#include "windows/common/ClerkGrids.h"
#include "windows/common/QtText.h"
#include "windows/common/ToolBars.h"
#include "windows/generator/TfrmCreateProj.h"
#include "windows/registry/TfrmVXInsurance_IAA1_Edit.h"
#include "windows/registry/TfrmVXInsurance_IAB1_Edit.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QToolBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace vx {

namespace {

using windows::Q;

// One tree column: the kbmIAA1 field it shows, its header, and whether it is drawn as a check box
// (nonzero is checked) rather than as text.
struct TreeColumn {
    const char* field;
    const char* caption;
    bool check;
};
// The tree's columns in display order. The header widths set in BuildLists address them by index:
// 0 is ID, 2 is the name and 4 is the driver.
constexpr TreeColumn TreeColumns[] = {
    {"IAA01", "ID", false},           {"IAA02", "编码", false},     {"IAA03", "名称", false},
    {"IAA04", "定点医院编码", false}, {"IAA06", "接口驱动", false}, {"IAA07", "版本", false},
    {"IAA08", "医保开发商", false},   {"IAA09", "说明", false},     {"ROWNR", "次序", false},
    {"IAA01A", "上级机构", false},    {"IAA05", "使用接口", true},  {"ENABL", "启用", true},
    {"RONLY", "只读", true},
};

/// Actions only the development database offers.
constexpr const char* DevelopmentActions[] = {"act_Add",        "act_Delete", "act_ExportSQL",
                                              "act_ExportProc", "act_Import", "act_CreateProj"};

/// The wait cursor and the host's wait text for one export, reset whatever happens.
class Waiting {
public:
    // The cursor pushed here is popped by the destructor, so one Waiting restores it once even
    // when the export throws.
    Waiting() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Waiting() {
        QApplication::restoreOverrideCursor();
        if (TVxApplication* bridge = AppBridgePtr())
            bridge->HideWaitText();
    }
    Waiting(const Waiting&) = delete;
    Waiting& operator=(const Waiting&) = delete;
    // Static, so it can be passed as a plain function for the export's waitText; it does nothing
    // when there is no host bridge.
    static void Show(const std::string& text) {
        if (TVxApplication* bridge = AppBridgePtr())
            bridge->ShowWaitText(text);
    }
};

} // namespace

// A null `data` falls back to the host's data port.
TfrmVXInsurance_IAA1::TfrmVXInsurance_IAA1(QWidget* parent, std::unique_ptr<data::DataPort> data)
    : ClerkForm(parent, RegistryLogic::Caption) {
    // The logic must exist before the bars and lists are built, because their lambdas call m_logic
    // and BuildLists binds the grid to m_logic->kbmIAB1.
    m_logic = std::make_unique<RegistryLogic>(DefaultUi(),
                                              data ? std::move(data) : windows::MakeHostDataPort());
    auto* layout = new QVBoxLayout(Body());
    layout->setContentsMargins(0, 0, 0, 0);
    // These two calls set m_institutionBar, m_subCentreBar, m_tree, m_treeFooter and m_grid, which
    // the layout code below adds, so they must run first.
    BuildToolBars();
    BuildLists();
    auto* upper = new QWidget(this);
    auto* upperLayout = new QVBoxLayout(upper);
    upperLayout->setContentsMargins(0, 0, 0, 0);
    upperLayout->addWidget(m_institutionBar);
    upperLayout->addWidget(m_tree, 1);
    upperLayout->addWidget(m_treeFooter);
    auto* lower = new QWidget(this);
    auto* lowerLayout = new QVBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    lowerLayout->addWidget(m_subCentreBar);
    lowerLayout->addWidget(windows::Level(lower, registry::SubCentreCaption, m_grid), 1);
    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName("Splitter1");
    splitter->addWidget(upper);
    splitter->addWidget(lower);
    // A 3:2 stretch gives the institution tree three fifths of any extra height and the sub-centre
    // grid two fifths.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    layout->addWidget(splitter, 1);
    resize(934, 753);
}

TfrmVXInsurance_IAA1::~TfrmVXInsurance_IAA1() = default;

void TfrmVXInsurance_IAA1::BuildToolBars() {
    auto* bar = windows::MakeToolBar(this, "ToolBar1");
    // Each command's object name is what Action() and DevelopmentActions look up, so renaming one
    // changes which actions are hidden outside development.
    AddCommand(bar, "act_Refresh", "刷新(&R)", [this] { m_logic->Refresh(); });
    AddCommand(bar, "act_Add", "新增(&N)", [this] { EditInstitution(true); });
    AddCommand(bar, "act_Edit", "编辑(&E)", [this] { EditInstitution(false); });
    AddCommand(bar, "act_Delete", "删除(&D)", [this] { m_logic->DeleteInstitution(); });
    bar->addSeparator();
    AddCommand(bar, "act_ExportSQL", "导出SQL脚本(&E)", [this] { ExportInstitution(); });
    AddCommand(bar, "act_ExportProc", "导出医保存储过程(&P)", [this] { ExportProcedures(); });
    AddCommand(bar, "act_Import", "从产品列表中导入保险机构", [this] { ImportInstitutions(); });
    AddCommand(bar, "act_CreateProj", "生成源码", [this] { GenerateSource(); });
    bar->addSeparator();
    // Close is added by hand rather than through AddCommand and simply ends the form with result
    // 0.
    auto* close = new QAction(Q("关闭"), this);
    close->setObjectName("act_Close");
    bar->addAction(close);
    ConnectAction(close, this, [this] { done(0); });
    m_institutionBar = bar;

    auto* subBar = windows::MakeToolBar(this, "ToolBar2");
    AddCommand(subBar, "act_RefreshIAB1", "刷新(&L)", [this] { m_logic->RefreshSubCentres(); });
    AddCommand(subBar, "act_AddIAB1", "新增(&A)", [this] { EditSubCentre(true); });
    AddCommand(subBar, "act_EditIAB1", "编辑(&B)", [this] { EditSubCentre(false); });
    AddCommand(subBar, "act_DeleteIAB1", "删除(&S)", [this] { m_logic->DeleteSubCentre(); });
    m_subCentreBar = subBar;
}

void TfrmVXInsurance_IAA1::BuildLists() {
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName("TreeIAA1");
    m_tree->setColumnCount(int(std::size(TreeColumns)));
    QStringList headers;
    for (const TreeColumn& column : TreeColumns)
        headers << QString::fromUtf8(column.caption);
    m_tree->setHeaderLabels(headers);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tree->setAlternatingRowColors(true);
    m_tree->header()->resizeSection(0, 110);
    m_tree->header()->resizeSection(2, 180);
    m_tree->header()->resizeSection(4, 150);
    // While m_filling is set, the tree is being rebuilt or repositioned by code, so the change
    // must not select again in the logic. A null item occurs when the tree is cleared.
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (m_filling || !item)
            return;
        // The institution's IAA01, which FillTree stores in column 0's UserRole.
        const int id = item->data(0, Qt::UserRole).toInt();
        RunGuarded(this, [this, id] { Run([this, id] { m_logic->SelectInstitution(id); }); });
    });
    ConnectGuarded(m_tree, &QTreeWidget::itemDoubleClicked, this,
                   [this] { Run([this] { EditInstitution(false); }); });
    // Placeholder text; FillTree replaces it with the real count.
    m_treeFooter = new QLabel(Q("共0条"), this);
    m_treeFooter->setObjectName("lblIAA1Count");

    // Read-only grid over the logic's kbmIAB1 showing code and name. Its footer counts IAB02
    // values.
    m_grid = windows::MakeReadOnlyGrid(this, "GridIAB1", m_logic->kbmIAB1,
                                       {{"IAB02", "分中心编码"}, {"IAB03", "分中心名称"}});
    widgets::GridView& subCentres = m_grid->View();
    subCentres.Options().rowNumbers = true;
    subCentres.Options().indicatorCaption = Q("序号");
    subCentres.Options().footer = true;
    subCentres.AddFooterItem(*subCentres.ColumnByField("IAB02"), widgets::SummaryKind::Count,
                             Q("共0条"));
    windows::AddGridMenu(*this, *m_grid, registry::SubCentreCaption,
                         {{"查找(&F)", windows::GridMenuAction::Find},
                          {"设置表格属性(&S)", windows::GridMenuAction::EditLayout},
                          {"导出到EXECL文件(E)", windows::GridMenuAction::Export}});
}

// Runs in a fixed order. Open comes first so that Development() and the procedure refusal see the
// database. The saved grid layout is loaded before the first RefreshView, which fills the tree
// because m_shownTreeVersion starts at -1.
void TfrmVXInsurance_IAA1::AfterConstruction() {
    TCForm::AfterConstruction();
    RunGuarded(this, [this] {
        m_logic->Open();
        // The command arrives before construction ends, when the database was not yet known.
        ShowDevelopmentActions();
        module::LoadGridLayout(m_grid->View());
        RefreshView();
    });
}

// A command that arrives after construction re-applies the developer actions' visibility.
void TfrmVXInsurance_IAA1::CommandChanged() {
    ShowDevelopmentActions();
}

// Each developer action is shown only on the development database, and a missing action is
// skipped. Procedure export is also disabled when ProcedureExportRefusal returns a reason, and
// that reason becomes its tooltip. The database is asked again on each call.
void TfrmVXInsurance_IAA1::ShowDevelopmentActions() {
    // Elsewhere the right decides the other actions; the developer's ones never show.
    const bool development = m_logic->Development();
    for (const char* name : DevelopmentActions)
        if (QAction* action = Action(name))
            action->setVisible(development);
    if (QAction* procedures = Action("act_ExportProc")) {
        const std::string refusal = registry::ProcedureExportRefusal(m_logic->Data());
        procedures->setEnabled(refusal.empty());
        procedures->setToolTip(Q(refusal.empty() ? "导出医保存储过程" : refusal));
    }
}

// Searches only direct children by object name and returns null when none matches.
QAction* TfrmVXInsurance_IAA1::Action(const char* name) const {
    return findChild<QAction*>(QString::fromUtf8(name), Qt::FindDirectChildrenOnly);
}

// Unset entries of `ui` keep the window's own answers.
void TfrmVXInsurance_IAA1::SetUi(windows::ClerkUi ui) {
    m_logic->SetUi(MergedUi(std::move(ui)));
}

// While an edit dialog is open, the control is looked up there, otherwise in this window. An
// unknown name does nothing.
void TfrmVXInsurance_IAA1::FocusControl(const std::string& control) {
    QWidget* owner = m_dialog ? m_dialog.data() : this;
    if (auto* widget = owner->findChild<QWidget*>(Q(control)))
        widget->setFocus();
}

// Builds one item per Tree() node. A node's parentNode indexes an earlier node, so parents must
// come before children for items[parentNode] to exist. A field missing from kbmIAA1 shows as empty
// text or unchecked. The footer counts every node, so three nodes give "共3条".
void TfrmVXInsurance_IAA1::FillTree() {
    m_filling = true;
    m_tree->clear();
    const MemTable& rows = m_logic->kbmIAA1;
    std::vector<QTreeWidgetItem*> items;
    QTreeWidgetItem* current = nullptr;
    const int currentId = m_logic->CurrentInstitution();
    for (const registry::TreeNode& node : m_logic->Tree()) {
        auto* item = node.parentNode < 0 ? new QTreeWidgetItem(m_tree)
                                         : new QTreeWidgetItem(items[node.parentNode]);
        const RowRef row = rows.RowAt(node.row);
        for (int c = 0; c < int(std::size(TreeColumns)); ++c) {
            const TreeColumn& column = TreeColumns[c];
            const int field = rows.FieldIndex(column.field);
            const vx::Variant value = field < 0 ? vx::Variant() : row[field];
            if (column.check)
                item->setCheckState(c, value.AsInt() != 0 ? Qt::Checked : Qt::Unchecked);
            else
                item->setText(c, Q(value.AsText()));
        }
        const int id = row.Value("IAA01").AsInt();
        item->setData(0, Qt::UserRole, id);
        // Check boxes only display values; the user cannot toggle them.
        item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
        // If an id appears twice, the first item wins.
        if (id == currentId && !current)
            current = item;
        items.push_back(item);
    }
    m_tree->expandAll();
    if (current)
        m_tree->setCurrentItem(current);
    m_treeFooter->setText(Q("共" + std::to_string(items.size()) + "条"));
    m_filling = false;
}

void TfrmVXInsurance_IAA1::RefreshView() {
    // The tree is built again only after a load: a click on it must not delete its items.
    if (m_shownTreeVersion != m_logic->TreeVersion()) {
        m_shownTreeVersion = m_logic->TreeVersion();
        FillTree();
        return;
    }
    // When the tree's current item already shows the logic's current institution, nothing moves.
    // When no item carries that id, the current item stays as it is.
    const int current = m_logic->CurrentInstitution();
    QTreeWidgetItem* item = m_tree->currentItem();
    if (item && item->data(0, Qt::UserRole).toInt() == current)
        return;
    m_filling = true;
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toInt() == current) {
            m_tree->setCurrentItem(*it);
            break;
        }
    m_filling = false;
}

// Pairs of IAA01 and IAA03 for every loaded institution except `except`, in table order. The
// result is empty when kbmIAA1 is not loaded. Passing 0 excludes nothing unless a row has id 0.
std::vector<std::pair<int, std::string>>
TfrmVXInsurance_IAA1::InstitutionChoices(int except) const {
    std::vector<std::pair<int, std::string>> choices;
    const MemTable& rows = m_logic->kbmIAA1;
    if (!data::Loaded(rows))
        return choices;
    for (int i = 0; i < rows.RecordCount(); ++i) {
        const int id = rows.RowAt(i).Value("IAA01").AsInt();
        if (id != except)
            choices.emplace_back(id, rows.RowAt(i).Value("IAA03").AsText());
    }
    return choices;
}

// The draft comes from the logic. When editing, the choices leave out the current institution
// itself. The dialog calls the save callback with `adding`, so the logic knows whether to insert
// or update.
void TfrmVXInsurance_IAA1::EditInstitution(bool adding) {
    const registry::InstitutionDraft draft =
        adding ? m_logic->NewInstitution() : m_logic->EditInstitution();
    TfrmVXInsurance_IAA1_Edit dialog(this, adding, draft,
                                     InstitutionChoices(adding ? 0 : m_logic->CurrentInstitution()),
                                     [this, adding](const registry::InstitutionDraft& edited) {
                                         m_logic->SaveInstitution(edited, adding);
                                     });
    m_dialog = &dialog;
    ShowFormModal(dialog);
    m_dialog = nullptr;
}

// Sub-centre drafts are saved with no adding flag. Every institution is offered as a choice.
void TfrmVXInsurance_IAA1::EditSubCentre(bool adding) {
    const registry::SubCentreDraft draft =
        adding ? m_logic->NewSubCentre() : m_logic->EditSubCentre();
    TfrmVXInsurance_IAB1_Edit dialog(
        this, adding, draft, InstitutionChoices(0),
        [this](const registry::SubCentreDraft& edited) { m_logic->SaveSubCentre(edited); });
    m_dialog = &dialog;
    // The institution list stays where it is while the dialog is open.
    m_logic->kbmIAA1.DisableControls();
    // Re-enables kbmIAA1's controls when this scope ends, even if the modal dialog throws.
    struct Restore {
        MemTable& table;
        ~Restore() { table.EnableControls(); }
    } restore{m_logic->kbmIAA1};
    ShowFormModal(dialog);
    m_dialog = nullptr;
}

// A test hook replaces the host's input box. A cancel leaves `answer` empty and nothing is
// imported. An entered empty string is still passed to Import.
void TfrmVXInsurance_IAA1::ImportInstitutions() {
    std::optional<std::string> answer;
    if (askImportRange) {
        answer = askImportRange();
    } else {
        std::string value;
        if (AppBridge().InputQuery(RegistryLogic::Caption, registry::ImportPrompt, false, value))
            answer = value;
    }
    if (answer)
        m_logic->Import(*answer);
}

// Throws when no institution is loaded. The default file name is the current institution's IAA03
// plus the upgrade-script suffix, and the target defaults to SqlServer.
void TfrmVXInsurance_IAA1::ExportInstitution() {
    if (!data::Loaded(m_logic->kbmIAA1))
        throw VxError("当前没有保险机构可以导出！");
    std::string path;
    registry::ScriptTarget target = registry::ScriptTarget::SqlServer;
    const std::string name = data::CurrentText(m_logic->kbmIAA1, "IAA03") + "(升级脚本)";
    if (!(askScriptFile ? askScriptFile(name, true, path, target) : [&] {
            const QString sqlServer = Q("SQL脚本(*.Sql)");
            const QString postgres = Q("PostgreSQL脚本(*.sql)");
            const QString sqlite = Q("SQLite脚本(*.sql)");
            QString filter;
            const QString chosen = QFileDialog::getSaveFileName(
                this, Q("导出"), Q(AppBridge().GetPathInfo().BinPath + name + ".Sql"),
                sqlServer + ";;" + postgres + ";;" + sqlite, &filter);
            if (chosen.isEmpty())
                return false;
            path = chosen.toStdString();
            // Two filters share the *.sql pattern, so the chosen filter's text, not the extension,
            // decides the target. For example, picking "PostgreSQL脚本(*.sql)" gives PostgreSql, and
            // any unmatched filter gives SqlServer.
            target = filter == postgres ? registry::ScriptTarget::PostgreSql
                     : filter == sqlite ? registry::ScriptTarget::Sqlite
                                        : registry::ScriptTarget::SqlServer;
            return true;
        }()))
        return;
    const auto dialect = registry::MakeScriptDialect(target);
    std::string script;
    {
        // The cursor and the wait text are reset before the completion message, and also when
        // building or writing throws. Inform is reached only on success.
        Waiting waiting;
        script = registry::BuildInstitutionScript(m_logic->Data(), m_logic->kbmIAA1, *dialect,
                                                  vx::DateTime::Now(), &Waiting::Show);
        registry::WriteScriptFile(path, script, dialect->Gbk());
    }
    m_logic->Inform("导出完成.", "提示");
}

void TfrmVXInsurance_IAA1::ExportProcedures() {
    // The refusal is checked again here and thrown as the error, not just used to disable the
    // action.
    const std::string refusal = registry::ProcedureExportRefusal(m_logic->Data());
    if (!refusal.empty())
        throw VxError(refusal);
    std::string path;
    registry::ScriptTarget target = registry::ScriptTarget::PostgreSql;
    const std::string name = "医保存储过程(升级脚本)";
    // The hook is asked with chooseTarget false. The target it returns is not used, because the
    // procedure script has a single form.
    if (askScriptFile) {
        if (!askScriptFile(name, false, path, target))
            return;
    } else {
        const QString chosen = QFileDialog::getSaveFileName(
            this, Q("导出"), Q(AppBridge().GetPathInfo().BinPath + name + ".Sql"),
            Q("SQL脚本(*.Sql)"));
        if (chosen.isEmpty())
            return;
        path = chosen.toStdString();
    }
    {
        Waiting waiting;
        const std::string script = registry::BuildProcedureScript(m_logic->Data(), &Waiting::Show);
        // The procedure script is always written in UTF-8.
        registry::WriteScriptFile(path, script, false);
    }
    m_logic->Inform("导出完毕", RegistryLogic::Caption);
}

// Does nothing silently when no institution is loaded. The generator gets the current row's IAA01,
// IAA02 and IAA03, and onGenerator sees the dialog before it is shown.
void TfrmVXInsurance_IAA1::GenerateSource() {
    if (!data::Loaded(m_logic->kbmIAA1))
        return;
    const MemTable& rows = m_logic->kbmIAA1;
    const driverproject::Institution institution{data::CurrentInt(rows, "IAA01"),
                                                 data::CurrentText(rows, "IAA02"),
                                                 data::CurrentText(rows, "IAA03")};
    TfrmCreateProj dialog(this, institution);
    if (onGenerator)
        onGenerator(dialog);
    ShowFormModal(dialog);
}

} // namespace vx
