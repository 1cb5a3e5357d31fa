/*
 * Checks two TCommonUtil helpers: ShowOnlyPage on a three-tab QTabWidget, and AddField on a
 * MemTable across a string type and two non-text types.
 */
#include "services/TCommonUtil.h"

#include "module/ModuleFixture.h"

#include <QLabel>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

TEST(TCommonUtilTest, ShowOnlyPageLeavesOneTabVisibleAndCurrent) {
    // QTabWidget and QLabel are widgets, and Qt allows widgets only once an application object
    // exists.
    vx::test::EnsureQtApplication();
    QTabWidget pages;
    // The labels are made with new and given to the tab widget by addTab, which parents them, so
    // they are destroyed together with pages.
    auto* first = new QLabel("1");
    auto* second = new QLabel("2");
    auto* third = new QLabel("3");
    pages.addTab(first, "一");
    pages.addTab(second, "二");
    pages.addTab(third, "三");
    // The third label sits at tab index 2, so the checks below expect index 2 to be current and
    // visible and indices 0 and 1 to be hidden.
    vx::ShowOnlyPage(pages, *third);
    EXPECT_EQ(pages.currentWidget(), third);
    EXPECT_FALSE(pages.isTabVisible(0));
    EXPECT_FALSE(pages.isTabVisible(1));
    EXPECT_TRUE(pages.isTabVisible(2));
}

TEST(TCommonUtilTest, AddFieldSizesOnlyTextFields) {
    vx::MemTable table;
    const struct {
        const char* name;
        vx::FieldType type;
        int size;
        int expectedSize;
    } cases[] = {
        {"IAF03", vx::FieldType::String, 10, 10},
        {"IAF01", vx::FieldType::Integer, 10, 0},
        {"IAH17", vx::FieldType::Currency, 4, 0},
    };
    for (const auto& c : cases) {
        // Only the String case keeps its size (10 stays 10). The Integer size 10 and the Currency
        // size 4 both come back as 0, while the label and the required flag are set for every
        // type.
        vx::Field& field = AddField(table, c.name, c.type, "标签", c.size, true);
        EXPECT_EQ(field.Def().size, c.expectedSize) << c.name;
        EXPECT_EQ(field.DisplayLabel(), "标签");
        EXPECT_TRUE(field.Required());
    }
}

} // namespace
