/*
 * Checks the module's table of window registrations. It confirms that each command number is
 * registered once and that there are 18 of them, and that exactly the listed numbers have a
 * factory. It also confirms that only entry 9999, the TfrmVxFrameCheck form, stays out of the
 * menu.
 */
#include "windows/ModuleWindows.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using vx::ModuleWindows;
using vx::TDllRegFormClass;

// Returns a pointer into the registration table, or null when no entry has the number.
const TDllRegFormClass* Find(int id) {
    for (const TDllRegFormClass& w : ModuleWindows())
        if (w.Id == id)
            return &w;
    return nullptr;
}

TEST(ModuleWindows, EveryCommandNumberIsRegisteredOnce) {
    std::set<int> ids;
    for (const TDllRegFormClass& w : ModuleWindows())
        EXPECT_TRUE(ids.insert(w.Id).second) << w.Id;
    EXPECT_EQ(ids.size(), 18u);
}

TEST(ModuleWindows, OnlyTheWindowsOfThisBuildHaveFactories) {
    std::set<int> provided;
    for (const TDllRegFormClass& w : ModuleWindows())
        if (w.Factory)
            provided.insert(w.Id);
    EXPECT_EQ(provided,
              (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 100, 9999}));
}

TEST(ModuleWindows, TheFrameCheckStaysOutOfTheMenu) {
    const TDllRegFormClass* frameCheck = Find(9999);
    ASSERT_NE(frameCheck, nullptr);
    EXPECT_EQ(frameCheck->FormClass, "TfrmVxFrameCheck");
    EXPECT_FALSE(frameCheck->ShowInMenu);
    for (const TDllRegFormClass& w : ModuleWindows())
        EXPECT_EQ(w.ShowInMenu, w.Id != 9999) << w.Id;
}

} // namespace
