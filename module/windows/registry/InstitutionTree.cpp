#include "windows/registry/InstitutionTree.h"

#include <functional>
#include <unordered_map>

namespace vx::registry {

bool IsNoParent(const std::optional<int>& parent) {
    return !parent || *parent == 0 || *parent == -1;
}

std::vector<TreeNode> BuildInstitutionTree(const std::vector<TreeRow>& rows) {
    const int count = int(rows.size());
    std::unordered_map<int, int> rowOfId;
    for (int i = 0; i < count; ++i)
        rowOfId.emplace(rows[i].id, i); // a repeated id: the first row is the parent

    // The parent row of each row, -1 for a root by its own column.
    std::vector<int> parentRow(count, -1);
    for (int i = 0; i < count; ++i) {
        if (IsNoParent(rows[i].parent))
            continue;
        const auto found = rowOfId.find(*rows[i].parent);
        if (found != rowOfId.end() && found->second != i)
            parentRow[i] = found->second;
    }

    std::vector<std::vector<int>> children(count);
    for (int i = 0; i < count; ++i)
        if (parentRow[i] >= 0)
            children[parentRow[i]].push_back(i);

    std::vector<TreeNode> nodes;
    nodes.reserve(count);
    std::vector<bool> placed(count, false);
    const std::function<void(int, int, int)> place = [&](int row, int parentNode, int depth) {
        placed[row] = true;
        const int node = int(nodes.size());
        nodes.push_back({row, parentNode, depth});
        for (int child : children[row])
            if (!placed[child])
                place(child, node, depth + 1);
    };
    for (int i = 0; i < count; ++i)
        if (parentRow[i] < 0)
            place(i, -1, 0);

    // What is left hangs on a cycle of parents: the first row of the cycle becomes its root.
    for (int i = 0; i < count; ++i) {
        if (placed[i])
            continue;
        std::vector<int> seenAt(count, -1);
        std::vector<int> path;
        int at = i;
        while (seenAt[at] < 0) {
            seenAt[at] = int(path.size());
            path.push_back(at);
            at = parentRow[at];
        }
        int root = at;
        for (std::size_t k = std::size_t(seenAt[at]); k < path.size(); ++k)
            if (path[k] < root)
                root = path[k];
        place(root, -1, 0);
    }
    return nodes;
}

} // namespace vx::registry
