// The institution tree keeps every row whatever its parent column holds: no parent in any of
// its spellings, itself, a missing row, or a cycle of parents.
#include "windows/registry/InstitutionTree.h"

#include <gtest/gtest.h>

#include <string>

namespace vx::registry {
namespace {

/// The tree as text: "id" per node in display order, indented by depth with dots.
std::string Shape(const std::vector<TreeRow>& rows) {
    std::string text;
    for (const TreeNode& node : BuildInstitutionTree(rows)) {
        if (!text.empty())
            text += " ";
        text += std::string(std::size_t(node.depth), '.') + std::to_string(rows[node.row].id);
    }
    return text;
}

TEST(InstitutionTree, EveryRowShowsOnceWithRootsForRowsWithoutAUsableParent) {
    const std::optional<int> null;
    struct Case {
        const char* what;
        std::vector<TreeRow> rows;
        std::string shape;
    };
    const Case cases[] = {
        {"parent 0", {{1, 0}, {2, 1}}, "1 .2"},
        {"parent -1", {{1, -1}, {2, 1}, {3, 2}}, "1 .2 ..3"},
        {"parent null", {{1, null}, {2, 1}}, "1 .2"},
        {"its own parent", {{1, 1}, {2, 1}}, "1 .2"},
        {"a missing parent", {{1, 0}, {2, 99}}, "1 2"},
        {"siblings keep the rows' order", {{1, 0}, {3, 1}, {2, 1}}, "1 .3 .2"},
        {"a child listed before its parent", {{2, 1}, {1, 0}}, "1 .2"},
        {"a cycle of two", {{1, 2}, {2, 1}}, "1 .2"},
        {"a cycle of three with a tail", {{5, 3}, {3, 4}, {4, 6}, {6, 3}}, "3 .5 .6 ..4"},
        {"a cycle beside a tree", {{1, 0}, {2, 3}, {3, 2}, {4, 1}}, "1 .4 2 .3"},
        {"no rows", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Shape(c.rows), c.shape);
    }
}

TEST(InstitutionTree, NodesNameTheirParentNode) {
    const std::vector<TreeRow> rows = {{1, 0}, {2, 1}, {3, 2}};
    const auto nodes = BuildInstitutionTree(rows);
    ASSERT_EQ(nodes.size(), 3u);
    EXPECT_EQ(nodes[0].parentNode, -1);
    EXPECT_EQ(nodes[1].parentNode, 0);
    EXPECT_EQ(nodes[2].parentNode, 1);
}

TEST(InstitutionTree, NoParentIsZeroMinusOneOrNull) {
    EXPECT_EQ(NoParent, 0) << "new institutions start without a parent";
    for (const std::optional<int>& parent :
         {std::optional<int>(), std::optional<int>(0), std::optional<int>(-1)})
        EXPECT_TRUE(IsNoParent(parent));
    EXPECT_FALSE(IsNoParent(1));
    EXPECT_FALSE(IsNoParent(-2));
}

} // namespace
} // namespace vx::registry
