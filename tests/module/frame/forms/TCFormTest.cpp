/*
 * Checks how module windows are embedded into the host's client area. The fixture builds a real
 * main window holding a QMdiArea, reports its handles and window mode 1 through the fake host, and
 * only then starts the module. That order matters because the extension reads the mode when it is
 * created. StartModule installs a destroyed hook after the registry has claimed it, so freed
 * windows are recorded. Host form notifications are checked by kind: 0 first, 1 on activation and
 * 2 after close. A parametrised suite confirms windows stay top-level when the mode or the client
 * handle rules out embedding.
 */
#include "frame/forms/TCForm.h"
#include "frame/forms/FormDisplay.h"
#include "frame/forms/WindowHandles.h"

#include "entry/ModuleEntry.h"
#include "insurance/TVXSIManager.h"
#include "module/ModuleFixture.h"
#include "module/frame/ModalWindows.h"
#include "support/FakeHost.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

namespace vx::test {
namespace {

/// A host that runs module windows embedded into its client area.
class EmbeddingTest : public ModuleFixture {
protected:
    // Windows still pending deletion from an earlier test are freed first. ShowBorder starts
    // false, so sub-windows are frameless unless a test says otherwise.
    void SetUp() override {
        ModuleFixture::SetUp();
        EnsureQtApplication();
        FreeDeletedWindows();
        mainWindow = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(mainWindow.get());
        area = new QMdiArea(mainWindow.get());
        layout->addWidget(area);
        mainWindow->resize(900, 700);
        mainWindow->show();
        host->configInfo.WindowMode = 1;
        host->configInfo.ShowBorder = VX_FALSE16;
        host->systemInfo.MainWindow = HandleOf(mainWindow.get());
        host->systemInfo.ClientWindow = HandleOf(area);
    }
    // Pending windows go first while the hook still records them; then the extension is released,
    // and the main window is destroyed before the fixture.
    void TearDown() override {
        FreeDeletedWindows();
        // The registry's own hook goes back before the registry goes away.
        if (m_hooked)
            TVxForm::SetDestroyedHook(m_previousHook);
        m_extension.Reset();
        mainWindow.reset();
        ModuleFixture::TearDown();
    }
    /// Creates the extension object as the host does; it reads the window mode.
    void StartModule() {
        // CreateInstance hands back a reference; Attach takes ownership of it without adding
        // another.
        hostapi::IVXExtention* raw = nullptr;
        ASSERT_EQ(module::CreateInstance(&raw, host.Get()), S_OK);
        m_extension = ComPtr<hostapi::IVXExtention>::Attach(raw);
        // The module must have created its insurance manager during CreateInstance.
        ASSERT_NE(SIManager(), nullptr);
        // Listen in on the destroyed hook, which the registry claims when it starts.
        m_previousHook = TVxForm::SetDestroyedHook([this](TVxForm* f) { destroyed.push_back(f); });
        m_hooked = true;
    }

    std::unique_ptr<QWidget> mainWindow;
    QMdiArea* area = nullptr;
    std::vector<TVxForm*> destroyed;

private:
    ComPtr<hostapi::IVXExtention> m_extension;
    TVxForm::FormHook m_previousHook;
    bool m_hooked = false;
};

// The expected result is one maximised, frameless sub-window holding the form, which is no longer
// a top-level window and has no previous parent. The first host notification is kind 0 with the
// caption.
TEST_F(EmbeddingTest, AnOrdinaryWindowBecomesAMaximisedBorderlessSubWindow) {
    StartModule();
    EXPECT_EQ(HostWindowMode(), 1);
    auto* window = new TCForm();
    window->setWindowTitle("保险收费目录");
    ShowFormOrdinary(*window);

    ASSERT_TRUE(window->Embedded());
    QMdiSubWindow* sub = window->SubWindow();
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(area->subWindowList().size(), 1);
    EXPECT_EQ(sub->widget(), window);
    EXPECT_TRUE(sub->isMaximized());
    EXPECT_TRUE(sub->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isWindow());
    EXPECT_EQ(window->PreviousParent(), nullptr);
    ASSERT_FALSE(host->formNotifications.empty());
    EXPECT_EQ(host->formNotifications.front().Kind, 0);
    EXPECT_EQ(host->formNotifications.front().Caption, "保险收费目录");
}

// ShowBorder true keeps the frame. ScApplyBorder reads the setting again, removes the frame and
// keeps the sub-window visible.
TEST_F(EmbeddingTest, TheHostsBorderSettingKeepsTheFrame) {
    host->configInfo.ShowBorder = VX_TRUE16;
    StartModule();
    auto* window = new TCForm();
    ShowFormOrdinary(*window);
    ASSERT_NE(window->SubWindow(), nullptr);
    EXPECT_FALSE(window->SubWindow()->windowFlags().testFlag(Qt::FramelessWindowHint));
    // The host hides borders later and asks the window to re-apply them.
    host->configInfo.ShowBorder = VX_FALSE16;
    window->SystemCommand(TCForm::ScApplyBorder);
    EXPECT_TRUE(window->SubWindow()->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(window->SubWindow()->isVisible());
    window->close();
}

// Closing the sub-window deletes the form (the QPointer goes null) and removes the sub-window. The
// destroyed hook fires once, and the last host notification is kind 2.
TEST_F(EmbeddingTest, ClosingTheSubWindowFreesTheWindowAndTellsTheHost) {
    StartModule();
    auto* window = new TCForm();
    QPointer<TCForm> alive(window);
    ShowFormOrdinary(*window);
    ASSERT_NE(window->SubWindow(), nullptr);
    window->SubWindow()->close();
    FreeDeletedWindows();
    EXPECT_TRUE(alive.isNull());
    EXPECT_TRUE(area->subWindowList().isEmpty());
    ASSERT_EQ(destroyed.size(), 1u);
    EXPECT_EQ(host->formNotifications.back().Kind, 2);
}

// Escape closes the form itself, and the sub-window must disappear with it.
TEST_F(EmbeddingTest, ClosingTheWindowItselfTakesTheSubWindowAlong) {
    StartModule();
    auto* window = new TCForm();
    QPointer<TCForm> alive(window);
    ShowFormOrdinary(*window);
    QTest::keyClick(window, Qt::Key_Escape);
    FreeDeletedWindows();
    EXPECT_TRUE(alive.isNull());
    EXPECT_TRUE(area->subWindowList().isEmpty());
}

// Notifications are cleared first so only those from activation remain. Activation reports kind 1
// with the form's handle and marks the first activation done.
TEST_F(EmbeddingTest, ActivatingTheSubWindowTellsTheHost) {
    StartModule();
    auto* first = new TCForm();
    auto* second = new TCForm();
    ShowFormOrdinary(*first);
    ShowFormOrdinary(*second);
    host->formNotifications.clear();
    area->setActiveSubWindow(first->SubWindow());
    ASSERT_FALSE(host->formNotifications.empty());
    EXPECT_EQ(host->formNotifications.back().Kind, 1);
    EXPECT_EQ(host->formNotifications.back().Handle, first->Handle());
    EXPECT_TRUE(first->FirstActivateDone());
    first->close();
    second->close();
}

TEST_F(EmbeddingTest, BringToFrontActivatesTheSubWindow) {
    StartModule();
    auto* first = new TCForm();
    auto* second = new TCForm();
    ShowFormOrdinary(*first);
    ShowFormOrdinary(*second);
    first->BringToFront();
    EXPECT_EQ(area->activeSubWindow(), first->SubWindow());
    first->close();
    second->close();
}

// A client window that is a plain widget with a layout takes the form into that layout as a child.
// After close and freeing, the layout is empty again.
TEST_F(EmbeddingTest, APlainClientAreaTakesTheWindowIntoItsLayout) {
    QWidget client;
    auto* layout = new QVBoxLayout(&client);
    client.show();
    host->systemInfo.ClientWindow = HandleOf(&client);
    StartModule();
    auto* window = new TCForm();
    ShowFormOrdinary(*window);
    EXPECT_TRUE(window->Embedded());
    EXPECT_EQ(window->parentWidget(), &client);
    EXPECT_GE(layout->indexOf(window), 0);
    EXPECT_TRUE(window->isVisible());
    window->close();
    FreeDeletedWindows();
    EXPECT_EQ(layout->count(), 0);
}

// The name becomes the instance's test name; validClient false swaps in a handle that names no
// live widget.
struct NoEmbedCase {
    const char* name;
    int windowMode;
    bool validClient;
};

class NoEmbedTest : public EmbeddingTest, public ::testing::WithParamInterface<NoEmbedCase> {};

TEST_P(NoEmbedTest, WindowsStayTopLevel) {
    const NoEmbedCase& c = GetParam();
    host->configInfo.WindowMode = c.windowMode;
    if (!c.validClient)
        host->systemInfo.ClientWindow = 4;
    StartModule();
    EXPECT_EQ(HostWindowMode(), c.windowMode);
    // A stack window is fine here because it stays top-level and is destroyed at scope end.
    TCForm window;
    ShowFormOrdinary(window);
    EXPECT_FALSE(window.Embedded());
    EXPECT_TRUE(window.isWindow());
    EXPECT_TRUE(area->subWindowList().isEmpty());
    window.hide();
}

INSTANTIATE_TEST_SUITE_P(
    UnlessTheHostEmbedsIntoALiveClientArea, NoEmbedTest,
    ::testing::Values(NoEmbedCase{"HostRunsWindowsModally", 2, true},
                      NoEmbedCase{"WindowModeNotSet", 0, true},
                      NoEmbedCase{"ClientHandleNamesNoWidgetOfThisProcess", 1, false}),
    [](const ::testing::TestParamInfo<NoEmbedCase>& info) { return info.param.name; });

// WidgetFromHandle gives the widget back only while it lives; after delete, and for 0 or a number
// that was never handed out, it returns nullptr.
TEST(WindowHandles, OnlyLiveWidgetsComeBack) {
    EnsureQtApplication();
    auto* widget = new QWidget();
    const VxHandle handle = HandleOf(widget);
    EXPECT_EQ(WidgetFromHandle(handle), widget);
    delete widget;
    EXPECT_EQ(WidgetFromHandle(handle), nullptr);
    EXPECT_EQ(WidgetFromHandle(0), nullptr);
    EXPECT_EQ(WidgetFromHandle(12345), nullptr);
}

} // namespace
} // namespace vx::test
