/*
 * Tree nodes own their children through unique_ptr and keep a raw parent pointer. A node's address
 * therefore stays fixed while siblings are added, and it is lost only when the node or an ancestor
 * is removed or cleared. CurrentRow turns a table's current record into named values, which
 * CategoryNode and BuildClassTree keep on the nodes they create.
 */
#include "windows/dicts/DictTree.h"

#include "data/RowValues.h"
#include "text/Utf8.h"

#include <algorithm>
#include <map>

namespace vx::dicts {

// Counts ancestors: a root is 0, the fee root 1 and a top class 2.
int DictNode::Level() const {
    int level = 0;
    for (const DictNode* node = parent; node; node = node->parent)
        ++level;
    return level;
}

// The returned reference stays valid after later Adds because only the pointer moves inside the
// vector.
DictNode& DictNode::Add(std::unique_ptr<DictNode> child) {
    child->parent = this;
    children.push_back(std::move(child));
    return *children.back();
}

// Removing destroys the child and its subtree; a node that is not a child changes nothing.
void DictNode::Remove(const DictNode& child) {
    std::erase_if(children, [&child](const auto& node) { return node.get() == &child; });
}

// Pre-order: the node itself, then each child's subtree in insertion order.
void DictNode::ForEach(const std::function<void(DictNode&)>& visit) {
    visit(*this);
    for (const auto& child : children)
        child->ForEach(visit);
}

RowValues CurrentRow(const MemTable& table) {
    RowValues row;
    if (!data::Loaded(table))
        return row;
    // RecNo is 1-based. Keys are uppercased so lookups such as IAX01 match whatever case the
    // statement used.
    const int current = table.RecNo() - 1;
    for (int field = 0; field < table.FieldCount(); ++field)
        row[AsciiUpper(table.Def(field).name)] = table.ValueAt(current, field);
    return row;
}

std::unique_ptr<DictNode> CategoryNode(NodeKind kind, const RowValues& row) {
    auto node = std::make_unique<DictNode>();
    node->kind = kind;
    node->dict = DictKind::Extended;
    const auto text = [&row](const char* column) {
        const auto found = row.find(column);
        return found == row.end() || found->second.IsNull() ? std::string()
                                                            : found->second.AsText();
    };
    node->name = text("IAX05");
    node->code = text("IAX04");
    const auto id = row.find("IAX01");
    // A missing or null IAX01 gives id 0.
    node->id = id == row.end() || id->second.IsNull() ? 0 : id->second.AsInt();
    node->row = row;
    return node;
}

void BuildClassTree(DictNode& feeRoot, MemTable& classes) {
    feeRoot.children.clear();
    if (!data::Loaded(classes))
        return;
    // Sorting by level and then id puts every class after all classes of lower levels.
    classes.SortOn("LVLNR;IAG01");
    const auto integer = [](const Variant& value) { return value.IsNull() ? 0 : value.AsInt(); };
    const int levelField = classes.FieldIndex("LVLNR"), idField = classes.FieldIndex("IAG01"),
              parentField = classes.FieldIndex("IAG01A");
    std::map<int, DictNode*> lower;   // classes of the levels before the current one
    std::map<int, DictNode*> current; // classes of the current level
    int level = 0;
    for (int row = 0; row < classes.RecordCount(); ++row) {
        const int rowLevel = integer(classes.ValueAt(row, levelField));
        // Each level change moves the finished level into lower, so parents are looked up among
        // all earlier levels, not only the one just before.
        if (row == 0 || rowLevel != level) {
            lower.insert(current.begin(), current.end());
            current.clear();
        }
        // Until the level first changes, every row belongs to the first level.
        const bool first = lower.empty();
        level = rowLevel;
        const int parentId = integer(classes.ValueAt(row, parentField));
        DictNode* parent = nullptr;
        // Rows of the first level, and rows with parent 0, go under the fee root.
        if (first || parentId == 0) {
            parent = &feeRoot;
        } else if (const auto found = lower.find(parentId); found != lower.end()) {
            parent = found->second;
        } else {
            // A class whose parent was not placed is skipped, and so are its descendants, since it
            // never enters current. For example, rows (level 1, id 10), (level 2, id 20, parent
            // 10) and (level 3, id 31, parent 99) place 10 under the root and 20 under 10, and
            // skip 31.
            continue;
        }
        // CurrentRow and CurrentText read the current record, so the table is moved to this row
        // first.
        classes.SetRecNo(row + 1);
        auto node = std::make_unique<DictNode>();
        node->kind = NodeKind::FeeClass;
        node->dict = DictKind::FeeCategory;
        node->row = CurrentRow(classes);
        node->id = integer(classes.ValueAt(row, idField));
        node->code = data::CurrentText(classes, "IAG03");
        node->name = data::CurrentText(classes, "IAG04");
        const int id = node->id;
        current[id] = &parent->Add(std::move(node));
    }
}

} // namespace vx::dicts
