#include "ui/QtHostUi.h"
#include "UiTestSupport.h"
#include "ui/HostSession.h"
#include "ui/WaitPanel.h"

#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QTimer>

#include <gtest/gtest.h>

namespace vx::host {
namespace {

class QtHostUiTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::EnsureQtApplication(); }
    void SetUp() override {
        ui.SetMainWindow(&main);
        main.show();
    }
    bool BusyCursor() const {
        const QCursor* cursor = QApplication::overrideCursor();
        return cursor && cursor->shape() == Qt::BusyCursor;
    }

    QWidget main;
    QtHostUi ui{"测试主程序"};
};

TEST_F(QtHostUiTest, WaitIndicatorShowsTextWithBusyCursorAndHides) {
    ui.Wait(hostapi::WaitAction::Show, "正在上传费用 1/3");
    ASSERT_NE(ui.Panel(), nullptr);
    EXPECT_TRUE(ui.Panel()->isVisible());
    EXPECT_FALSE(ui.Panel()->isModal());
    EXPECT_EQ(ui.Panel()->Text(), "正在上传费用 1/3");
    EXPECT_TRUE(BusyCursor());

    // Repeated texts update the same panel and do not stack the cursor.
    ui.Wait(hostapi::WaitAction::Show, "正在上传费用 2/3");
    EXPECT_EQ(ui.Panel()->Text(), "正在上传费用 2/3");

    ui.Wait(hostapi::WaitAction::Hide, "");
    EXPECT_FALSE(ui.Panel()->isVisible());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    ui.Wait(hostapi::WaitAction::Hide, ""); // hiding twice is harmless
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(QtHostUiTest, LostConnectionIsShownWithoutTheBusyCursor) {
    ui.Wait(hostapi::WaitAction::Show, "正在结算");
    ui.Wait(hostapi::WaitAction::ConnectionLost, "");
    EXPECT_TRUE(ui.Panel()->isVisible());
    EXPECT_EQ(ui.Panel()->Text(), "数据库连接已断开");
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(QtHostUiTest, HideBeforeAnyShowMakesNoPanel) {
    ui.Wait(hostapi::WaitAction::Hide, "");
    EXPECT_EQ(ui.Panel(), nullptr);
}

TEST_F(QtHostUiTest, NotificationsKeepTheWindowListAndSignalChanges) {
    int changes = 0;
    std::vector<quintptr> shown;
    QObject::connect(&ui, &QtHostUi::WindowsChanged, [&changes] { ++changes; });
    QObject::connect(&ui, &QtHostUi::WindowShown, [&shown](quintptr h) { shown.push_back(h); });
    ui.FormChanged({0, 10, 0, "医疗保险机构"});
    ui.FormChanged({0, 10, 0, "医疗保险机构"}); // nothing new
    ui.FormChanged({1, 10, 0, ""});
    ui.FormChanged({2, 10, 0, ""});
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(shown, std::vector<quintptr>{10});
    EXPECT_TRUE(ui.Windows().Windows().empty());
}

TEST_F(QtHostUiTest, InputBoxReturnsTheEnteredValueOnlyWhenConfirmed) {
    QString prompt;
    QTimer::singleShot(0, [&prompt] {
        auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        prompt = dialog->labelText();
        EXPECT_EQ(dialog->textValue(), "旧值");
        dialog->setTextValue("新的备注");
        dialog->accept();
    });
    std::string value = "旧值";
    EXPECT_TRUE(ui.InputBox("备注", "请输入备注:", value));
    EXPECT_EQ(value, "新的备注");
    EXPECT_EQ(prompt, "请输入备注:");

    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->setTextValue("不要");
        dialog->reject();
    });
    EXPECT_FALSE(ui.InputBox("备注", "请输入备注:", value));
    EXPECT_EQ(value, "新的备注");
}

TEST(DatabaseCaption, NamesTheCatalogueNeverThePassword) {
    const std::string pg = DatabaseCaption("", "postgresql://his:geheim@db.local:5432/hospital");
    EXPECT_NE(pg.find("hospital"), std::string::npos);
    EXPECT_EQ(pg.find("geheim"), std::string::npos);
    EXPECT_EQ(DatabaseCaption("Provider=SQLite;Data Source=/x/demo.db;Initial Catalog=demo", ""),
              "demo (SQLite)");
    // The host's own connection wins over the command line.
    EXPECT_EQ(DatabaseCaption("Provider=SQLite;Initial Catalog=real", "sqlite:/x/other.db"),
              "real (SQLite)");
    EXPECT_EQ(DatabaseCaption("", ""), "未连接");
}

} // namespace
} // namespace vx::host
