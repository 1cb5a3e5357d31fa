// The fee class tree of the dictionary window built from class rows: levels, parents, and rows
// whose parent is missing.
#include "windows/dicts/DictTree.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace vx::test {
namespace {

using dicts::BuildClassTree;
using dicts::DictNode;

struct ClassRow {
    int id;
    std::optional<int> parent;
    int level;
    const char* code;
};

void Classes(const std::vector<ClassRow>& rows, MemTable& table) {
    table.AddField("IAG01", FieldType::Integer);
    table.AddField("IAA01", FieldType::Integer);
    table.AddField("IAG03", FieldType::String, 20);
    table.AddField("IAG04", FieldType::String, 64);
    table.AddField("IAG01A", FieldType::Integer);
    table.AddField("LVLNR", FieldType::Integer);
    table.Open();
    for (const ClassRow& row : rows) {
        table.Append();
        table.SetFieldValue("IAG01", Variant(row.id));
        table.SetFieldValue("IAA01", Variant(1));
        table.SetFieldValue("IAG03", Variant(row.code));
        table.SetFieldValue("IAG04", Variant(std::string("类") + row.code));
        table.SetFieldValue("IAG01A", row.parent ? Variant(*row.parent) : Variant());
        table.SetFieldValue("LVLNR", Variant(row.level));
        table.Post();
    }
}

/// The tree as "code(children)" in order, e.g. "A(A1,A2),B".
std::string Shape(const DictNode& node) {
    std::string text;
    for (const auto& child : node.children) {
        if (!text.empty())
            text += ",";
        text += child->code;
        if (!child->children.empty())
            text += "(" + Shape(*child) + ")";
    }
    return text;
}

struct TreeCase {
    const char* name;
    std::vector<ClassRow> rows;
    const char* shape;
};

class ClassTreeTest : public ::testing::TestWithParam<TreeCase> {};

TEST_P(ClassTreeTest, HangsEachClassUnderItsParent) {
    DictNode fees;
    fees.name = "保险费别";
    fees.Add(std::make_unique<DictNode>());
    MemTable rows;
    Classes(GetParam().rows, rows);
    BuildClassTree(fees, rows);
    EXPECT_EQ(Shape(fees), GetParam().shape);
    fees.ForEach([&fees](DictNode& node) {
        if (&node != &fees) {
            EXPECT_EQ(node.kind, dicts::NodeKind::FeeClass);
            EXPECT_EQ(node.dict, dicts::DictKind::FeeCategory);
            EXPECT_EQ(node.row.at("IAG01").AsInt(), node.id);
        }
    });
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ClassTreeTest,
    ::testing::Values(
        TreeCase{"Empty", {}, ""},
        TreeCase{"TopLevelWithoutParent", {{2, std::nullopt, 1, "B"}, {1, 0, 1, "A"}}, "A,B"},
        TreeCase{
            "TwoLevels",
            {{1, 0, 1, "A"}, {2, 0, 1, "B"}, {3, 1, 2, "A1"}, {4, 2, 2, "B1"}, {5, 1, 2, "A2"}},
            "A(A1,A2),B(B1)"},
        TreeCase{"ThreeLevelsOutOfOrder",
                 {{7, 5, 3, "A11"}, {5, 1, 2, "A1"}, {1, std::nullopt, 1, "A"}},
                 "A(A1(A11))"},
        // Row 9 names class 99, which is not in the tree: it is left out with its child.
        TreeCase{"MissingParentLeavesTheClassOut",
                 {{1, 0, 1, "A"}, {9, 99, 2, "X"}, {3, 1, 2, "A1"}, {10, 9, 3, "X1"}},
                 "A(A1)"},
        // A parent on the same level is not a parent: only lower levels hold parents.
        TreeCase{"ParentOnTheSameLevelIsMissing",
                 {{1, 0, 1, "A"}, {2, 0, 1, "B"}, {3, 1, 2, "A1"}, {4, 3, 2, "A1X"}},
                 "A(A1),B"},
        // A deeper class without a parent id hangs at the top.
        TreeCase{"DeeperClassWithoutParent", {{1, 0, 1, "A"}, {2, 0, 2, "Z"}}, "A,Z"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DictNodeTest, LevelCountsFromTheRoots) {
    DictNode root;
    DictNode& fees = root.Add(std::make_unique<DictNode>());
    DictNode& feeClass = fees.Add(std::make_unique<DictNode>());
    EXPECT_EQ(root.Level(), 0);
    EXPECT_EQ(fees.Level(), 1);
    EXPECT_EQ(feeClass.Level(), 2);
    fees.Remove(feeClass);
    EXPECT_TRUE(fees.children.empty());
}

} // namespace
} // namespace vx::test
