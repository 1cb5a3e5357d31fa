#include "ui/WindowCapture.h"
#include "UiTestSupport.h"
#include "ui/HostMainWindow.h"
#include "ui/QtHostUi.h"
#include "ui/WidgetHandles.h"

#include <QDialog>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>
#include <sstream>

#include <gtest/gtest.h>

namespace vx::host {
namespace {

using test::FakeExtension;

class WindowCaptureTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::EnsureQtApplication(); }
    void SetUp() override {
        module = ComPtr<FakeExtension>(new FakeExtension());
        window = std::make_unique<HostMainWindow>(
            MainWindowOptions{"测试主程序", 1, "张三", "demo"}, ui);
        ui.SetMainWindow(window.get());
        window->AttachModule(ComPtr<hostapi::IVXExtention>(module.Get()));
        window->show();
        file = dir.filePath("window.png").toStdString();
    }
    void TearDown() override {
        window->ReleaseModule();
        delete floating;
        window.reset();
    }

    CaptureExit Capture(int code) {
        return OpenAndCapture(*window, ui.Windows(), code, "", file, out, err);
    }
    /// Opens an embedded window the way the module does: sub-window, then the notification.
    void OpenEmbedded(const QString& caption) {
        auto* form = new QLabel(caption);
        form->setWindowTitle(caption);
        form->resize(420, 260);
        QMdiSubWindow* sub = window->ClientArea()->addSubWindow(form);
        sub->show();
        embedded = sub;
        ui.FormChanged({0, HandleOf(form), 0, caption.toStdString()});
    }
    QImage Picture() const { return QImage(QString::fromStdString(file)); }

    QTemporaryDir dir;
    std::string file;
    std::ostringstream out, err;
    ComPtr<FakeExtension> module;
    QtHostUi ui{"测试主程序"};
    std::unique_ptr<HostMainWindow> window;
    QMdiSubWindow* embedded = nullptr;
    QWidget* floating = nullptr;
};

TEST_F(WindowCaptureTest, PicturesTheEmbeddedWindowTheCommandOpened) {
    module->onExecute = [this](int code) {
        if (code == 4)
            OpenEmbedded("保险收费项目对应");
    };
    ASSERT_EQ(Capture(4), CaptureSaved) << err.str();
    ASSERT_EQ(module->calls.size(), 1u);
    EXPECT_EQ(module->calls[0].code, 4);
    EXPECT_EQ(module->calls[0].param, 0);
    const QImage picture = Picture();
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), embedded->size());
    EXPECT_NE(out.str().find("window.png"), std::string::npos);
}

TEST_F(WindowCaptureTest, PicturesANewTopLevelWindowThatWasNotAnnounced) {
    module->onExecute = [this](int code) {
        if (code != 2)
            return;
        floating = new QLabel("独立窗口");
        floating->resize(300, 200);
        floating->show();
    };
    ASSERT_EQ(Capture(2), CaptureSaved) << err.str();
    EXPECT_EQ(Picture().size(), floating->size());
}

TEST_F(WindowCaptureTest, AWindowThatComesUpLateIsPicturedOnceItHasPainted) {
    // A window that loads for a while before it shows: no fixed pause may decide for it.
    module->onExecute = [this](int code) {
        if (code != 11)
            return;
        QTimer::singleShot(3500, window.get(),
                           [this] { OpenEmbedded("医疗保险住院病人公共管理"); });
    };
    ASSERT_EQ(Capture(11), CaptureSaved) << err.str();
    ASSERT_NE(embedded, nullptr);
    EXPECT_EQ(Picture().size(), embedded->size());
}

TEST_F(WindowCaptureTest, ModalDialogIsPicturedThenCancelled) {
    int dialogResult = -1;
    module->onExecute = [&dialogResult](int code) {
        if (code != 100)
            return;
        QDialog dialog;
        dialog.setWindowTitle("医保目录对码");
        dialog.resize(360, 240);
        dialogResult = dialog.exec();
    };
    module->results[100] = 2;
    ASSERT_EQ(Capture(100), CaptureSaved) << err.str();
    EXPECT_EQ(dialogResult, QDialog::Rejected);
    EXPECT_EQ(Picture().size(), QSize(360, 240));
}

TEST_F(WindowCaptureTest, ModuleFailureIsReportedAndNothingIsWritten) {
    module->results[17] = 3;
    module->SetLastError("命令(17)不存在或没有注册窗口");
    EXPECT_EQ(Capture(17), CaptureModuleFailed);
    EXPECT_NE(err.str().find("命令(17)不存在或没有注册窗口"), std::string::npos);
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(file)));
}

TEST_F(WindowCaptureTest, CommandThatOpensNothingGivesNoPicture) {
    module->results[5] = 0;
    EXPECT_EQ(Capture(5), CaptureNoPicture);
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(file)));
}

TEST_F(WindowCaptureTest, UnwritableFileIsReported) {
    module->onExecute = [this](int code) {
        if (code == 5)
            OpenEmbedded("保险参数配置");
    };
    file = dir.filePath("missing/folder/window.png").toStdString();
    EXPECT_EQ(Capture(5), CaptureNoPicture);
    EXPECT_NE(err.str().find("无法写入截图文件"), std::string::npos);
}

} // namespace
} // namespace vx::host
