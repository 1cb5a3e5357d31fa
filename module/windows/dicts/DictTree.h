#pragma once
// The category tree of the dictionary window, without widgets:
//
//   公共字典
//     医疗类别, 赔付类型(费用等级), 保险偿付费别(报销比例类别), 保险费别 (the fee classes of
//     the institution below it), 保险种类（险种类别）, then the common extended categories
//   扩展字典
//     the institution's extended categories
//
// Each category node keeps its row, each class node its class row. The window draws the tree
// from these nodes and keeps on each whether it is expanded.
#include "memtable/MemTable.h"
#include "windows/dicts/DictEditor.h"
#include "windows/dicts/DictTables.h"

#include <memory>
#include <string>
#include <vector>

namespace vx::dicts {

enum class NodeKind {
    PublicRoot,       ///< "公共字典"
    ExtendedRoot,     ///< "扩展字典"
    Fixed,            ///< one of the five tables (FixedKinds), "保险费别" among them
    FeeClass,         ///< a class below "保险费别"
    CommonCategory,   ///< an extended category every institution shares
    ExtendedCategory, ///< an extended category of the institution
};

struct DictNode {
    NodeKind kind = NodeKind::Fixed;
    DictKind dict = DictKind::Extended; ///< the table whose rows the item list shows
    std::string name, code;
    int id = 0;    ///< the row's id (class IAG01, category IAX01); 0 for the others
    RowValues row; ///< the category's or class's row
    bool expanded = false;
    DictNode* parent = nullptr;
    std::vector<std::unique_ptr<DictNode>> children;

    /// 0 for the roots.
    int Level() const;
    DictNode& Add(std::unique_ptr<DictNode> child);
    void Remove(const DictNode& child);
    /// The node and every node below it, depth first.
    void ForEach(const std::function<void(DictNode&)>& visit);
};

/// The row of `table`'s current record, by column name in capitals.
RowValues CurrentRow(const vx::MemTable& table);

/// A category node made from an IAX1 row.
std::unique_ptr<DictNode> CategoryNode(NodeKind kind, const RowValues& row);

/// Replaces the children of `feeRoot` with the classes of `classes` (statement 2207): rows are
/// taken by LVLNR, then IAG01; a row of the first level, or without a parent (IAG01A null or
/// 0), hangs under `feeRoot`; any other row under the class of a lower level whose IAG01 is
/// its IAG01A. A row whose parent is not in the tree is left out, and so is everything
/// below it.
void BuildClassTree(DictNode& feeRoot, vx::MemTable& classes);

} // namespace vx::dicts
