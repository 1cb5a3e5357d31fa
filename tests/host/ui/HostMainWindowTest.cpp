#include "ui/HostMainWindow.h"
#include "UiTestSupport.h"
#include "ui/OpenWindowList.h"
#include "ui/WidgetHandles.h"

#include "errors/VxError.h"

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

#include <gtest/gtest.h>

#include <functional>

namespace vx::host {
namespace {

using test::FakeExtension;
using test::RecordingUi;

constexpr const char* FormList =
    R"(<FormList Ver="2.8" Cmd="libVXInsurance.so">)"
    R"(<Item ID="1" FormClass="TfrmVXInsurance_IAA1" Caption="医疗保险机构"/>)"
    R"(<Item ID="65535" FormClass="Separator" Caption=""/>)"
    R"(<Item ID="14" FormClass="TfrmOutCheckoutMgr_Alone"/>)"
    R"(<Item ID="100" FormClass="TfrmVXInsurance_IAM1_Edit" Caption="医保目录对码"/>)"
    R"(</FormList>)";

QStringList EntryTexts(const QMenu& menu) {
    QStringList texts;
    for (const QAction* action : menu.actions())
        texts << (action->isSeparator() ? QString("---") : action->text());
    return texts;
}

QAction* ActionNamed(const QMenu& menu, const QString& name) {
    for (QAction* action : menu.actions())
        if (action->objectName() == name)
            return action;
    return nullptr;
}

class HostMainWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::EnsureQtApplication(); }
    void SetUp() override {
        module = ComPtr<FakeExtension>(new FakeExtension());
        module->texts[-1] = FormList;
        Make(1);
    }
    void Make(int windowMode) {
        window = std::make_unique<HostMainWindow>(
            MainWindowOptions{"测试主程序", windowMode, "张三 (clerk)", "demo (SQLite)"}, ui);
        window->AttachModule(ComPtr<hostapi::IVXExtention>(module.Get()));
    }
    void TearDown() override {
        window.reset();
        module.Reset();
    }

    ComPtr<FakeExtension> module;
    RecordingUi ui;
    std::unique_ptr<HostMainWindow> window;
};

TEST_F(HostMainWindowTest, ModuleMenuComesFromTheFormList) {
    window->LoadModuleMenu();
    EXPECT_EQ(module->calls.at(0).code, -1);
    EXPECT_EQ(EntryTexts(*window->ModuleMenu()),
              (QStringList{"医疗保险机构", "---", "TfrmOutCheckoutMgr_Alone", "医保目录对码"}));
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(HostMainWindowTest, MenuEntrySendsItsCommandAsAnOrdinaryWindow) {
    window->LoadModuleMenu();
    module->calls.clear();
    ActionNamed(*window->ModuleMenu(), "moduleCommand_14")->trigger();
    ASSERT_EQ(module->calls.size(), 1u);
    EXPECT_EQ(module->calls[0].code, 14);
    EXPECT_EQ(module->calls[0].param, 0);
    EXPECT_EQ(module->calls[0].text, "");
}

TEST_F(HostMainWindowTest, WindowModeTwoRunsWindowsModally) {
    Make(2);
    window->BuildModuleMenu(ParseFormList(FormList));
    ActionNamed(*window->ModuleMenu(), "moduleCommand_100")->trigger();
    ASSERT_EQ(module->calls.size(), 1u);
    EXPECT_EQ(module->calls[0].code, 100);
    EXPECT_EQ(module->calls[0].param, 1);
}

TEST_F(HostMainWindowTest, FailedCommandShowsTheModuleErrorInTheHostBox) {
    window->BuildModuleMenu(ParseFormList(FormList));
    module->results[1] = 3;
    module->SetLastError("[张三]:没有权限操作[医疗保险机构].");
    ActionNamed(*window->ModuleMenu(), "moduleCommand_1")->trigger();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].Text, module->LastErrorText());
    EXPECT_EQ(ui.messages[0].Style, hostapi::MsgStyle::Error);
    EXPECT_EQ(ui.messages[0].Owner, HandleOf(window.get()));

    ui.messages.clear();
    module->results[1] = 1;
    ActionNamed(*window->ModuleMenu(), "moduleCommand_1")->trigger();
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(HostMainWindowTest, AnythingEscapingTheModuleBecomesAnUnexpectedFailedCommand) {
    const struct {
        const char* what;
        std::function<void()> escape;
        HRESULT hr;
        int result;
        const char* error;
    } cases[] = {
        {"nothing", [] {}, S_OK, 1, ""},
        {"VxError", [] { throw VxError("中心拒绝"); }, E_UNEXPECTED, 3, "中心拒绝"},
        {"silent abort", [] { throw VxAbort(); }, E_UNEXPECTED, 3, "operation aborted"},
        {"anything", [] { throw 42; }, E_UNEXPECTED, 3, ""},
    };
    for (const auto& c : cases) {
        module->onExecute = [&](int) { c.escape(); };
        const CommandOutcome outcome = window->Execute(7, 0);
        EXPECT_EQ(outcome.hr, c.hr) << c.what;
        EXPECT_EQ(outcome.result, c.result) << c.what;
        EXPECT_EQ(outcome.error, c.error) << c.what;
    }
}

TEST_F(HostMainWindowTest, UnreadableOrEmptyWindowListLeavesAnEmptyMenu) {
    module->texts[-1] = "<FormList><Item";
    window->LoadModuleMenu();
    EXPECT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(window->ModuleMenu()->actions().size(), 1);
    EXPECT_FALSE(window->ModuleMenu()->actions()[0]->isEnabled());

    ui.messages.clear();
    module->results[-1] = 0;
    module->texts[-1] = "";
    window->LoadModuleMenu();
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(window->ModuleMenu()->actions().size(), 1);
}

TEST_F(HostMainWindowTest, CloseIsRefusedWhileTheModuleSaysSo) {
    int closed = 0;
    QObject::connect(window.get(), &HostMainWindow::Closed, [&closed] { ++closed; });
    window->show();
    module->results[-7] = 3;
    module->SetLastError("上一个命令的错误");
    EXPECT_FALSE(window->close());
    EXPECT_EQ(module->Codes(), std::vector<int>{-7});
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].Text.find("上一个命令"), std::string::npos);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(closed, 0);

    module->results[-7] = 1;
    EXPECT_TRUE(window->close());
    EXPECT_EQ(module->Codes(), (std::vector<int>{-7, -7, -8}));
    EXPECT_EQ(closed, 1);
    // Ending after the close announces nothing twice.
    window->ReleaseModule();
    EXPECT_EQ(module->Codes(), (std::vector<int>{-7, -7, -8}));
}

TEST_F(HostMainWindowTest, ReleaseWithoutCloseStillAnnouncesTheEnd) {
    window->ReleaseModule();
    EXPECT_EQ(module->Codes(), std::vector<int>{-8});
    window->ReleaseModule();
    EXPECT_EQ(module->Codes(), std::vector<int>{-8});
    EXPECT_EQ(window->RunCommand(1), hostapi::ExecResult::Failed);
    EXPECT_EQ(ui.messages.size(), 1u);
}

TEST_F(HostMainWindowTest, WindowMenuListsModuleWindowsAndMarksTheActiveOne) {
    OpenWindowList list;
    list.Apply({0, 11, 0, "医疗保险机构"});
    list.Apply({0, 22, 0, "保险收费目录"});
    list.Apply({1, 22, 0, ""});
    window->ShowOpenWindows(list);
    const QAction* first = ActionNamed(*window->WindowMenu(), "openWindow_0");
    const QAction* second = ActionNamed(*window->WindowMenu(), "openWindow_1");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->text(), "医疗保险机构");
    EXPECT_FALSE(first->isChecked());
    EXPECT_TRUE(second->isChecked());

    list.Apply({2, 11, 0, ""});
    window->ShowOpenWindows(list);
    EXPECT_EQ(ActionNamed(*window->WindowMenu(), "openWindow_0")->text(), "保险收费目录");
    EXPECT_EQ(ActionNamed(*window->WindowMenu(), "openWindow_1"), nullptr);
}

TEST_F(HostMainWindowTest, WindowMenuEntryBringsAnEmbeddedWindowForward) {
    window->show();
    auto* first = new QLabel("甲");
    auto* second = new QLabel("乙");
    QMdiSubWindow* firstSub = window->ClientArea()->addSubWindow(first);
    firstSub->show();
    QMdiSubWindow* secondSub = window->ClientArea()->addSubWindow(second);
    secondSub->show();
    window->ClientArea()->setActiveSubWindow(secondSub);
    ASSERT_EQ(window->ClientArea()->activeSubWindow(), secondSub);
    OpenWindowList list;
    list.Apply({0, HandleOf(first), 0, "甲"});
    list.Apply({0, HandleOf(second), 0, "乙"});
    window->ShowOpenWindows(list);
    ActionNamed(*window->WindowMenu(), "openWindow_0")->trigger();
    EXPECT_EQ(window->ClientArea()->activeSubWindow(), firstSub);
}

TEST_F(HostMainWindowTest, FloatingModuleWindowIsEmbeddedInModeOneOnly) {
    window->show();
    auto floating = std::make_unique<QLabel>("模块窗口");
    floating->show();
    window->EmbedIfFloating(HandleOf(floating.get()));
    QMdiSubWindow* sub = window->ClientArea()->activeSubWindow();
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->widget(), floating.get());
    EXPECT_TRUE(floating->isVisible());
    floating.release(); // owned by the sub-window now

    Make(2);
    auto other = std::make_unique<QLabel>("独立窗口");
    other->show();
    window->EmbedIfFloating(HandleOf(other.get()));
    EXPECT_TRUE(other->isWindow());
    // A stale handle is ignored.
    window->EmbedIfFloating(0xDEAD);
}

TEST_F(HostMainWindowTest, StatusBarShowsUserAndDatabase) {
    const auto* user = window->findChild<QLabel*>("userLabel");
    const auto* database = window->findChild<QLabel*>("databaseLabel");
    ASSERT_TRUE(user && database);
    EXPECT_TRUE(user->text().contains("张三"));
    EXPECT_TRUE(database->text().contains("demo (SQLite)"));
    EXPECT_EQ(window->windowTitle(), "测试主程序");
    EXPECT_NE(qobject_cast<QMdiArea*>(window->centralWidget()), nullptr);
}

} // namespace
} // namespace vx::host
