#pragma once
// The institutions as a tree: each row hangs under the row its IAA01A names. No row may be
// lost, whatever the parent column holds: rows with no parent (0, -1 or null), with
// themselves or a missing row as parent, and one row of every cycle of parents show as roots,
// with the rest of the cycle under it.
#include <optional>
#include <vector>

namespace vx::registry {

struct TreeRow {
    int id = 0;
    std::optional<int> parent; ///< IAA01A; nullopt for null
};

struct TreeNode {
    int row = 0;         ///< index into the rows given
    int parentNode = -1; ///< index into the nodes; -1 for a root
    int depth = 0;       ///< 0 for a root
};

/// 0, -1 and null all mean "no parent"; new institutions get 0.
inline constexpr int NoParent = 0;
bool IsNoParent(const std::optional<int>& parent);

/// Every row once, in display order: each root followed by its subtree, roots and siblings in
/// the order of the rows given.
std::vector<TreeNode> BuildInstitutionTree(const std::vector<TreeRow>& rows);

} // namespace vx::registry
