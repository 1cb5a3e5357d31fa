#include "ui/OpenWindowList.h"

#include <gtest/gtest.h>

namespace vx::host {
namespace {

using hostapi::VxFormInfo;

VxFormInfo Note(int kind, VxHandle handle, std::string caption = {}) {
    return VxFormInfo{kind, handle, 0, std::move(caption)};
}

class OpenWindowListTest : public ::testing::Test {
protected:
    std::vector<VxHandle> Handles() const {
        std::vector<VxHandle> handles;
        for (const OpenWindow& w : list.Windows())
            handles.push_back(w.handle);
        return handles;
    }
    std::vector<VxHandle> Active() const {
        std::vector<VxHandle> handles;
        for (const OpenWindow& w : list.Windows())
            if (w.active)
                handles.push_back(w.handle);
        return handles;
    }
    OpenWindowList list;
};

TEST_F(OpenWindowListTest, ShownActivatedClosedKeepTheListInShowOrder) {
    EXPECT_TRUE(list.Apply(Note(0, 10, "医疗保险机构")));
    EXPECT_TRUE(list.Apply(Note(0, 20, "保险收费目录")));
    EXPECT_EQ(Handles(), (std::vector<VxHandle>{10, 20}));
    EXPECT_EQ(list.Newest(), 20u);

    EXPECT_TRUE(list.Apply(Note(1, 10)));
    EXPECT_EQ(Active(), std::vector<VxHandle>{10});
    EXPECT_TRUE(list.Apply(Note(1, 20)));
    EXPECT_EQ(Active(), std::vector<VxHandle>{20});
    EXPECT_FALSE(list.Apply(Note(1, 20)));

    EXPECT_TRUE(list.Apply(Note(2, 20)));
    EXPECT_EQ(Handles(), std::vector<VxHandle>{10});
    EXPECT_EQ(list.Newest(), 10u);
    EXPECT_FALSE(list.Apply(Note(2, 20)));
    EXPECT_TRUE(list.Apply(Note(2, 10)));
    EXPECT_EQ(list.Newest(), 0u);
}

TEST_F(OpenWindowListTest, ShowingAKnownWindowAgainOnlyRenamesIt) {
    list.Apply(Note(0, 10, "旧标题"));
    EXPECT_FALSE(list.Apply(Note(0, 10, "旧标题")));
    EXPECT_FALSE(list.Apply(Note(0, 10, "")));
    EXPECT_TRUE(list.Apply(Note(0, 10, "新标题")));
    ASSERT_EQ(list.Windows().size(), 1u);
    EXPECT_EQ(list.Find(10)->caption, "新标题");
}

TEST_F(OpenWindowListTest, ActivationOfAnUnannouncedWindowAddsIt) {
    list.Apply(Note(0, 10, "甲"));
    EXPECT_TRUE(list.Apply(Note(1, 30, "丙")));
    EXPECT_EQ(Handles(), (std::vector<VxHandle>{10, 30}));
    EXPECT_EQ(Active(), std::vector<VxHandle>{30});
}

TEST_F(OpenWindowListTest, NotificationsWithoutHandleOrOfUnknownKindChangeNothing) {
    EXPECT_FALSE(list.Apply(Note(0, 0, "无句柄")));
    EXPECT_FALSE(list.Apply(Note(5, 10, "未知")));
    EXPECT_TRUE(list.Windows().empty());
}

} // namespace
} // namespace vx::host
