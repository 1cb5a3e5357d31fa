// The host's last line of defence: whatever escapes a slot or an event handler is caught by the
// application, logged and shown, and the program goes on.
#include "UiTestSupport.h"

#include "app/HostApplication.h"
#include "errors/VxError.h"
#include "ui/FindDialog.h"
#include "ui/HostGuiApplication.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>

namespace vx::host::test {
namespace {

namespace fs = std::filesystem;

// Pairs a way of throwing with the message the reporter should receive for it.
struct FailureCase {
    const char* what;
    std::function<void()> fail;
    const char* message;
};

// VxError and std::exception report their own text; a thrown int gets the fixed message for
// unknown errors.
const FailureCase FailureCases[] = {
    {"VxError", [] { throw VxError("请先选择保险机构！"); }, "请先选择保险机构！"},
    {"std::exception", [] { throw std::runtime_error("磁盘已满"); }, "磁盘已满"},
    {"anything else", [] { throw 7; }, "发生未知错误。"},
};

class HostGuardTest : public ::testing::Test {
protected:
    // Replaces the reporter with one that collects messages and keeps the previous one, so
    // TearDown can restore it for later tests.
    void SetUp() override {
        EnsureQtApplication();
        m_previous = HostGuiApplication::SetFailureReporter(
            [this](const std::string& message) { reports.push_back(message); });
    }
    void TearDown() override { HostGuiApplication::SetFailureReporter(m_previous); }

    std::vector<std::string> reports;

private:
    HostGuiApplication::FailureReporter m_previous;
};

TEST_F(HostGuardTest, AnExceptionFromAClickedSlotIsReportedAndTheApplicationGoesOn) {
    ASSERT_NE(qobject_cast<HostGuiApplication*>(qApp), nullptr);
    for (const FailureCase& c : FailureCases) {
        reports.clear();
        QWidget window;
        auto* failing = new QPushButton("结算", &window);
        auto* working = new QPushButton("刷新", &window);
        working->move(0, 40);
        int worked = 0;
        // The window is the connection context, so each connection dies with the window at the end
        // of the loop pass.
        QObject::connect(failing, &QPushButton::clicked, &window, [&c] { c.fail(); });
        QObject::connect(working, &QPushButton::clicked, &window, [&worked] { ++worked; });
        window.show();
        QTest::mouseClick(failing, Qt::LeftButton);
        EXPECT_EQ(reports, std::vector<std::string>{c.message}) << c.what;
        // The same window still answers, twice over.
        QTest::mouseClick(failing, Qt::LeftButton);
        QTest::mouseClick(working, Qt::LeftButton);
        EXPECT_EQ(reports.size(), 2u) << c.what;
        EXPECT_EQ(worked, 1) << c.what;
    }
}

TEST_F(HostGuardTest, AQueuedHandlerThatThrowsIsReported) {
    int after = 0;
    // Both calls are queued and then delivered by sendPostedEvents. The exception from the first
    // is reported and does not stop the second.
    QMetaObject::invokeMethod(
        qApp, [] { throw VxError("读卡失败"); }, Qt::QueuedConnection);
    QMetaObject::invokeMethod(
        qApp, [&after] { ++after; }, Qt::QueuedConnection);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(reports, std::vector<std::string>{"读卡失败"});
    EXPECT_EQ(after, 1);
}

TEST_F(HostGuardTest, AFindThatFailsIsReportedAndTheDialogStays) {
    FindDialog dialog([](const FindRequest&) -> bool { throw VxError("查找失败: 数据集已关闭"); });
    dialog.TextBox()->setText("王");
    dialog.show();
    QPushButton* next = nullptr;
    // Finds the "查找下一个" button by its caption.
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->text() == "查找下一个")
            next = button;
    ASSERT_NE(next, nullptr);
    // The search callback throws; the failure is reported and the dialog stays open.
    QTest::mouseClick(next, Qt::LeftButton);
    EXPECT_EQ(reports, std::vector<std::string>{"查找失败: 数据集已关闭"});
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(HostGuardTest, TheHostsReporterLogsAndShowsTheFailure) {
    const fs::path home =
        fs::temp_directory_path() / ("vxhost-guard-" + std::to_string(::getpid()));
    fs::remove_all(home);
    {
        ComPtr<HostApplication> host(
            new HostApplication(HostSettings::Load(home.string()), home.string(), false));
        auto ui = std::make_unique<RecordingUi>();
        RecordingUi* shown = ui.get();
        host->SetUi(std::move(ui));
        // The host's reporter shows the message through the host UI as an Error and writes it to
        // today's log file.
        HostGuiApplication::SetFailureReporter(HostFailureReporter(*host));
        QPushButton button("保存");
        QObject::connect(&button, &QPushButton::clicked, &button,
                         [] { throw VxError("保存失败: 磁盘已满"); });
        button.show();
        QTest::mouseClick(&button, Qt::LeftButton);
        ASSERT_EQ(shown->messages.size(), 1u);
        EXPECT_EQ(shown->messages[0].Text, "保存失败: 磁盘已满");
        EXPECT_EQ(shown->messages[0].Style, hostapi::MsgStyle::Error);
        std::ifstream log(host->Log().TodayFile());
        std::stringstream content;
        content << log.rdbuf();
        EXPECT_NE(content.str().find("保存失败: 磁盘已满"), std::string::npos);
        // Clears the reporter, which refers to this host, before the host shuts down at the end of
        // the block.
        HostGuiApplication::SetFailureReporter(nullptr);
        host->Shutdown();
    }
    fs::remove_all(home);
}

} // namespace
} // namespace vx::host::test
