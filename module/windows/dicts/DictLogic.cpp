/*
 * Drives the dictionary window without widgets. A fixed public tree is built once. Open loads the
 * institutions and the common categories, and each chosen institution brings its own fee class
 * subtree and extended categories. Select loads the node's items into kbmData and decides the
 * offered commands, which every operation checks before it runs a dialog through Ui::edit. After a
 * save the list is reloaded or patched in place, and tree changes bump m_treeVersion. Because
 * m_selected and m_feeRoot point into the tree, the selection is dropped, or found again by id,
 * before any nodes are destroyed.
 */
#include "windows/dicts/DictLogic.h"

#include "data/RowValues.h"
#include "errors/VxError.h"
#include "windows/common/Institutions.h"

#include <set>

namespace vx::dicts {

namespace {

constexpr const char* DeleteQuestion = "您确定要删除吗？";
constexpr const char* DeleteWithItemsQuestion =
    "该分类下已定义字典子项数据，删除分类同时将删除子项数据，您确定要删除吗？";

// A missing or null column reads as 0; TextOf does the same with an empty text.
int IntOf(const RowValues& row, const char* column) {
    const auto found = row.find(column);
    return found == row.end() || found->second.IsNull() ? 0 : found->second.AsInt();
}

std::string TextOf(const RowValues& row, const char* column) {
    const auto found = row.find(column);
    return found == row.end() || found->second.IsNull() ? std::string() : found->second.AsText();
}

// A fresh node with id 0 and no parent; DictNode::Add sets the parent when it is attached.
std::unique_ptr<DictNode> Node(NodeKind kind, DictKind dict, std::string name) {
    auto node = std::make_unique<DictNode>();
    node->kind = kind;
    node->dict = dict;
    node->name = std::move(name);
    return node;
}

} // namespace

// m_context is built from *m_data and *m_centre. This works only because those members are
// declared, and so initialised, before it, and both pointers must be non-null.
DictLogic::DictLogic(windows::ClerkUi clerkUi, Ui ui,
                     std::unique_ptr<windows::InsuranceCentre> centre,
                     std::unique_ptr<data::DataPort> data)
    : m_clerkUi(std::move(clerkUi)), m_ui(std::move(ui)), m_centre(std::move(centre)),
      m_data(std::move(data)), m_context(*m_data, *m_centre, m_clerkUi, Caption) {
    // Building the fixed tree here means the roots and m_feeRoot exist before Open, so the root
    // accessors work even when Open finds no institution.
    BuildFixedTree();
}

void DictLogic::Open() {
    m_data->Rows(SqlInstitutions, {}, kbmIAA1);
    // Sub-institutions go before the first one is chosen, so the choice is one the box offers.
    windows::DropSubInstitutions(kbmIAA1);
    // With no institution the tree built by the constructor stays and nothing is chosen.
    if (!data::Loaded(kbmIAA1))
        return;
    // Rebuilding replaces the public root, which drops common categories left from an earlier Open
    // before they are loaded again.
    BuildFixedTree();
    m_data->Rows(SqlCommonCategories, {}, m_loaded);
    for (m_loaded.First(); data::Loaded(m_loaded) && !m_loaded.Eof(); m_loaded.Next())
        m_public->Add(CategoryNode(NodeKind::CommonCategory, CurrentRow(m_loaded)));
    kbmIAA1.First();
    ChooseInstitution(data::CurrentInt(kbmIAA1, "IAA01"));
}

void DictLogic::BuildFixedTree() {
    // The selection is cleared first because the old roots, and every node m_selected or m_feeRoot
    // could point to, are destroyed when these pointers are replaced.
    Select(nullptr);
    m_public = Node(NodeKind::PublicRoot, DictKind::Extended, PublicRootName);
    for (const DictKind kind : FixedKinds()) {
        DictNode& node = m_public->Add(Node(NodeKind::Fixed, kind, TableOf(kind).node));
        if (kind == DictKind::FeeCategory)
            m_feeRoot = &node;
    }
    m_extended = Node(NodeKind::ExtendedRoot, DictKind::Extended, ExtendedRootName);
    ++m_treeVersion;
}

void DictLogic::ChooseInstitution(int institution) {
    if (institution == 0)
        return;
    m_institution = institution;
    Select(nullptr);
    BuildInstitutionTree();
    // Collapsing runs after the rebuild, so both the new nodes and the surviving ones start
    // closed.
    for (DictNode* root : {m_public.get(), m_extended.get()})
        root->ForEach([](DictNode& node) { node.expanded = false; });
}

void DictLogic::BuildInstitutionTree() {
    // Nodes strictly below the fee root or the extended root are about to be destroyed. The roots
    // themselves survive and may stay selected.
    if (m_selected && (Below(*m_selected, *m_feeRoot) || Below(*m_selected, *m_extended)))
        Select(nullptr);
    RebuildClasses();
    const SqlArg args[] = {SqlArg(m_institution)};
    m_data->Rows(SqlCategories, args, m_loaded);
    // The extended root keeps its identity; only its children are replaced.
    m_extended->children.clear();
    for (m_loaded.First(); data::Loaded(m_loaded) && !m_loaded.Eof(); m_loaded.Next())
        m_extended->Add(CategoryNode(NodeKind::ExtendedCategory, CurrentRow(m_loaded)));
    ++m_treeVersion;
}

void DictLogic::RebuildClasses() {
    // Rebuilt nodes are new: the selection and the open classes are found again by id.
    std::set<int> open;
    // Only FeeClass nodes are remembered; the fee root survives the rebuild and keeps its own
    // flag.
    m_feeRoot->ForEach([&open](DictNode& node) {
        if (node.expanded && node.kind == NodeKind::FeeClass)
            open.insert(node.id);
    });
    const bool classSelected = m_selected && m_selected->kind == NodeKind::FeeClass;
    const int selectedId = classSelected ? m_selected->id : 0;
    // m_selected is cleared directly, not through Select, so kbmData and the commands stay as they
    // are until the final Select reloads them.
    if (classSelected)
        m_selected = nullptr;
    const SqlArg args[] = {SqlArg(m_institution)};
    m_data->Rows(SqlClasses, args, m_loaded);
    BuildClassTree(*m_feeRoot, m_loaded);
    DictNode* again = nullptr;
    m_feeRoot->ForEach([&](DictNode& node) {
        if (node.kind != NodeKind::FeeClass)
            return;
        node.expanded = open.count(node.id) > 0;
        if (classSelected && node.id == selectedId)
            again = &node;
    });
    ++m_treeVersion;
    // When the selected class's id is no longer among the loaded classes, the fee root is selected
    // instead.
    if (classSelected)
        Select(again ? again : m_feeRoot);
}

// Strict ancestry: a node is never below itself.
bool DictLogic::Below(const DictNode& node, const DictNode& root) const {
    for (const DictNode* above = node.parent; above; above = above->parent)
        if (above == &root)
            return true;
    return false;
}

void DictLogic::Select(DictNode* node) {
    m_selected = node;
    m_commands = {};
    m_listTable = nullptr;
    // Nodes without a parent are the two roots. They, and a null selection, list nothing, and only
    // the extended root offers adding a category.
    if (!node || !node->parent) {
        kbmData.Close();
        kbmData.ClearFields();
        m_commands.addChild = node && node->kind == NodeKind::ExtendedRoot;
        return;
    }
    // Every non-root node allows adding items. A common category gets nothing more, and a fixed
    // node also offers adding a child only when it is the fee root.
    m_commands.addItem = true;
    switch (node->kind) {
    case NodeKind::ExtendedCategory:
        m_commands.deleteCategory = m_commands.addSibling = m_commands.editCategory = true;
        break;
    case NodeKind::FeeClass:
        m_commands.deleteCategory = m_commands.addSibling = m_commands.editCategory =
            m_commands.addChild = true;
        break;
    case NodeKind::Fixed:
        m_commands.addChild = node == m_feeRoot;
        break;
    default:
        break;
    }
    // Items load before Offer because editing and deleting depend on rows being present.
    LoadItems(*node);
    Offer();
}

void DictLogic::LoadItems(DictNode& node) {
    const DictTable& table = TableOf(node.dict);
    m_listTable = &table;
    // The fee root is a Fixed node, so it binds an empty IAG03, while a class binds its own code.
    if (node.dict == DictKind::FeeCategory) {
        const std::string feeClass = node.kind == NodeKind::FeeClass ? node.code : std::string();
        m_data->BoundRows(table.listSql,
                          {{"IAA01", Variant(m_institution)}, {"IAG03", Variant(feeClass)}},
                          kbmData, table.node);
    } else if (node.dict == DictKind::Extended) {
        // Extended and common categories both carry DictKind::Extended and list their items by the
        // node's id.
        const SqlArg args[] = {SqlArg(m_institution), SqlArg(node.id)};
        m_data->Rows(table.listSql, args, kbmData);
    } else {
        const SqlArg args[] = {SqlArg(m_institution)};
        m_data->Rows(table.listSql, args, kbmData);
    }
}

void DictLogic::Offer() {
    const bool rows = data::Loaded(kbmData);
    // Edit and delete need both a loaded list and a non-root selection; an empty list switches
    // them off.
    m_commands.editItem = m_commands.deleteItem = rows && m_commands.addItem;
}

void DictLogic::Reload() {
    if (!m_selected)
        return;
    // The current row's id is kept so the same row is current again after reloading; an id of 0
    // skips the locate.
    const int current =
        data::Loaded(kbmData) && m_listTable ? data::CurrentInt(kbmData, m_listTable->idField) : 0;
    LoadItems(*m_selected);
    if (current != 0 && data::Loaded(kbmData))
        kbmData.Locate(m_listTable->idField, {Variant(current)});
    Offer();
}

EditResult DictLogic::Edit(const EditRequest& request) {
    EditResult result;
    // Without a dialog callback the default result reports nothing saved.
    if (m_ui.edit)
        m_ui.edit(request, result);
    return result;
}

// Needs a selected node; every caller checks m_selected first.
EditRequest DictLogic::ItemRequest(EditMode mode) const {
    EditRequest request;
    request.kind = m_selected->dict;
    request.mode = mode;
    request.institution = m_institution;
    // Edit mode copies kbmData's current row, so the list must have one.
    if (mode == EditMode::Edit)
        request.row = CurrentRow(kbmData);
    // The fee root leaves feeClass empty, while a class passes its own code.
    if (m_selected->kind == NodeKind::FeeClass)
        request.feeClass = m_selected->code;
    // Items of an extended or common category carry its id, its IAX10 value and its name for the
    // dialog.
    if (request.kind == DictKind::Extended) {
        request.category = m_selected->id;
        request.categoryValue = IntOf(m_selected->row, "IAX10");
        request.title = m_selected->name;
    }
    return request;
}

EditRequest DictLogic::CategoryRequest(EditMode mode, const DictNode* node) const {
    EditRequest request;
    request.kind = DictKind::Extended;
    request.mode = mode;
    request.institution = m_institution;
    request.isCategory = true;
    // Every category dialog gets the same fixed title. Editing also passes the node's row and its
    // IAX10.
    request.title = CategoryText;
    if (node) {
        request.row = node->row;
        request.categoryValue = IntOf(node->row, "IAX10");
    }
    return request;
}

EditRequest DictLogic::ClassRequest(EditMode mode, int parent, int level) const {
    EditRequest request;
    request.kind = DictKind::FeeClass;
    request.mode = mode;
    request.institution = m_institution;
    request.parent = parent;
    request.level = level;
    return request;
}

void DictLogic::AddItem() {
    if (!m_selected || !m_commands.addItem)
        return;
    const EditResult result = Edit(ItemRequest(EditMode::Add));
    // An extended dialog may have saved several items before it was cancelled.
    if (result.saved || m_selected->dict == DictKind::Extended)
        Reload();
}

void DictLogic::EditItem() {
    if (!m_selected || !m_commands.editItem || !data::Loaded(kbmData))
        return;
    const EditResult result = Edit(ItemRequest(EditMode::Edit));
    if (!result.saved)
        return;
    const DictKind kind = m_selected->dict;
    // These two dictionaries reload from the database after a change.
    if (kind == DictKind::MedicalCategory || kind == DictKind::Extended) {
        Reload();
        return;
    }
    // The others show the change in place: their list is the table as it was read.
    const DictTable& table = TableOf(kind);
    // The list's columns come as the statement marks them; the window writes its own change.
    struct Writable {
        MemTable& table;
        // The destructor turns read-only writing back off even when Edit, SetValue or Post throws.
        ~Writable() { table.SetWriteReadOnlyFields(false); }
    } writable{kbmData};
    kbmData.SetWriteReadOnlyFields(true);
    kbmData.Edit();
    kbmData.FieldByName(table.nameField).SetValue(Variant(TextOf(result.values, table.nameField)));
    // For fee categories the patched row shows input codes derived from the name wherever the
    // dialog returned them empty.
    if (kind == DictKind::FeeCategory) {
        std::string pinyin = TextOf(result.values, "ABBRP");
        std::string fiveStroke = TextOf(result.values, "ABBRW");
        FillEmptyInputCodes(TextOf(result.values, table.nameField), pinyin, fiveStroke,
                            m_ui.inputCode);
        kbmData.FieldByName("ABBRP").SetValue(Variant(pinyin));
        kbmData.FieldByName("ABBRW").SetValue(Variant(fiveStroke));
    }
    kbmData.Post();
}

void DictLogic::DeleteItem() {
    if (!m_selected || !m_commands.deleteItem || !data::Loaded(kbmData))
        return;
    if (!m_context.Confirm(DeleteQuestion))
        return;
    // The database row is removed first and the local row only after Execute returns, so if
    // Execute throws, the list keeps the row.
    const SqlArg args[] = {SqlArg(data::CurrentInt(kbmData, m_listTable->idField))};
    m_data->Execute(m_listTable->deleteSql, args);
    kbmData.Delete();
    // Offer runs again, since deleting the last row switches edit and delete off.
    Offer();
    m_context.Inform("删除成功！");
}

void DictLogic::AddExtendedCategory() {
    const EditResult result = Edit(CategoryRequest(EditMode::Add, nullptr));
    if (!result.saved)
        return;
    RowValues row = result.values;
    // The saved id goes into IAX01 so that CategoryNode gives the new node its id. The node is
    // appended without reloading the categories.
    row["IAX01"] = Variant(result.id);
    m_extended->Add(CategoryNode(NodeKind::ExtendedCategory, row));
    m_extended->expanded = true;
    ++m_treeVersion;
}

void DictLogic::AddChildCategory() {
    DictNode* node = m_selected;
    if (!node || !m_commands.addChild)
        return;
    // Anything in the extended subtree adds a top-level extended category.
    if (node == m_extended.get() || Below(*node, *m_extended)) {
        AddExtendedCategory();
        return;
    }
    if (node != m_feeRoot && node->kind != NodeKind::FeeClass)
        return;
    // The fee root's depth is 1 (public root, then fee root), so a class added there gets level 1
    // and parent 0. Under a top class (depth 2), the new class gets level 2 and that class's id as
    // its parent.
    if (!Edit(ClassRequest(EditMode::Add, node == m_feeRoot ? 0 : node->id, node->Level())).saved)
        return;
    // The node is expanded before the rebuild so the rebuilt tree shows it open with the new class
    // inside.
    node->expanded = true;
    RebuildClasses();
}

void DictLogic::AddSiblingCategory() {
    DictNode* node = m_selected;
    if (!node || !m_commands.addSibling)
        return;
    if (node->kind == NodeKind::ExtendedCategory) {
        AddExtendedCategory();
        return;
    }
    if (node->kind != NodeKind::FeeClass)
        return;
    // A sibling shares the node's parent and takes the level one less than the node's depth. For
    // example, a top class at depth 2 yields parent 0 and level 1.
    const int parent = node->parent == m_feeRoot ? 0 : node->parent->id;
    if (Edit(ClassRequest(EditMode::Add, parent, node->Level() - 1)).saved)
        RebuildClasses();
}

void DictLogic::EditCategory() {
    DictNode* node = m_selected;
    if (!node || !m_commands.editCategory)
        return;
    EditRequest request;
    if (node->kind == NodeKind::ExtendedCategory) {
        request = CategoryRequest(EditMode::Edit, node);
    } else if (node->kind == NodeKind::FeeClass) {
        // A class keeps its parent (IAG01A) and its level (LVLNR) from its stored row.
        request =
            ClassRequest(EditMode::Edit, IntOf(node->row, "IAG01A"), IntOf(node->row, "LVLNR"));
        request.row = node->row;
    } else {
        return;
    }
    const EditResult result = Edit(request);
    if (!result.saved)
        return;
    const DictTable& table = TableOf(request.kind);
    // The saved values are merged into the node's row rather than replacing it, so columns the
    // dialog did not return stay. Name and code come from the table's own fields: IAX05/IAX04 for
    // a category, IAG04/IAG03 for a class.
    for (const auto& [column, value] : result.values)
        node->row[column] = value;
    node->name = TextOf(result.values, table.nameField);
    node->code = TextOf(result.values, table.codeField);
    ++m_treeVersion;
}

void DictLogic::DeleteCategory() {
    DictNode* node = m_selected;
    if (!node || !node->parent)
        return;
    // The child check runs before the kind check, so any node under the public root that has
    // children raises this message, including a fee class with subclasses.
    if (Below(*node, *m_public) && !node->children.empty())
        throw VxError("删除该分类前请先删除子分类！");
    if (node->kind != NodeKind::ExtendedCategory && node->kind != NodeKind::FeeClass)
        return;
    // The question is asked only when the category lists items; an empty category is deleted
    // without asking.
    if (data::Loaded(kbmData) && !m_context.Confirm(DeleteWithItemsQuestion))
        return;
    const SqlArg args[] = {SqlArg(node->id)};
    m_data->Execute(node->kind == NodeKind::FeeClass ? SqlDeleteClass : SqlDeleteExtended, args);
    // The parent is taken and the selection cleared before Remove, because Remove destroys the
    // node.
    DictNode* parent = node->parent;
    Select(nullptr);
    parent->Remove(*node);
    ++m_treeVersion;
    m_context.Inform("删除分类成功！");
}

void DictLogic::BusyText(const std::string& text) {
    if (m_ui.busyText)
        m_ui.busyText(text);
}

void DictLogic::Download() {
    if (m_institution == 0)
        return;
    std::string xml;
    core::CommandResult result;
    {
        // The guard clears the busy text when the block ends, also when Execute throws.
        struct Busy {
            DictLogic& logic;
            ~Busy() { logic.BusyText({}); }
        } busy{*this};
        BusyText("正在下载...");
        result =
            m_centre->Execute(core::InsuranceCommand::DownloadDictionaries, m_institution, xml);
    }
    switch (result) {
    // A finished download rebuilds the chosen institution's classes and categories.
    case core::CommandResult::Done:
        BuildInstitutionTree();
        m_context.Inform("下载完毕！");
        return;
    case core::CommandResult::NotProvided:
        throw VxError("目前中心尚未提供医保字典实时下载接口！");
    case core::CommandResult::Failed:
        throw VxError(m_centre->LastError());
    // Any other result ends quietly.
    default:
        return;
    }
}

} // namespace vx::dicts
