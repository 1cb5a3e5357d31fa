// The catalogue window downloading a centre catalogue of a real size from the demo centre, as a
// clerk does it: the window's button, the question answered Yes, the progress dialog counting
// rows and percent, every row stored once, and a second download changing nothing in number.
#include "module/windows/catalogue/CatalogueFixture.h"

#include "module/frame/ModalWindows.h"
#include "windows/WindowPorts.h"
#include "windows/catalogue/TfrmVXInsurance_IAH1.h"

#include <QAction>
#include <QProgressDialog>
#include <QTimer>

#include <string>
#include <vector>

namespace vx::test {
namespace {

constexpr int CentreRows = 100000;

class CatalogueDemoDownloadTest : public CatalogueFixture {
protected:
    void SetUp() override {
        std::string why;
        if (!DemoCentreSession::Available(why))
            GTEST_SKIP() << why;
        CatalogueFixture::SetUp();
        if (IsSkipped())
            return;
        // The demo centre's catalogue is the hospital's at its first use: made large first.
        AddItems(1, CentreRows);
        session = std::make_unique<DemoCentreSession>(*host);
        session->Start();
    }
    void TearDown() override {
        session.reset();
        CatalogueFixture::TearDown();
    }

    /// Presses 下载 and answers every box with its first button; the progress dialog's texts
    /// as they were shown.
    std::vector<std::string> Download(TfrmVXInsurance_IAH1& window) {
        std::vector<std::string> shown;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* dialog = window.findChild<QProgressDialog*>("dlgDownloadProgress");
            if (dialog && (shown.empty() || shown.back() != dialog->labelText().toStdString()))
                shown.push_back(dialog->labelText().toStdString());
        });
        watch.start(1);
        MsgBoxAnswerer answerer(MsgBoxAnswerer::ClickButton(0));
        window.findChild<QAction*>("act_DownLoad")->trigger();
        EXPECT_FALSE(answerer.seen.empty());
        if (!answerer.seen.empty())
            EXPECT_EQ(answerer.seen[0].text, "是否保存下载信息？");
        return shown;
    }

    std::unique_ptr<DemoCentreSession> session;
};

TEST_P(CatalogueDemoDownloadTest, TheWindowDownloadsAHundredThousandRowsOnceWithProgress) {
    EnsureQtApplication();
    TfrmVXInsurance_IAH1 window(nullptr, windows::MakeAdapterCentre(), TestData());
    window.SetUi(TestClerkUi());
    window.EnsureConstructed();
    window.show();
    const std::string count = "select count(*) from IAH1 where IAA01 = 1";
    const int before = Scalar(count);

    const std::vector<std::string> shown = Download(window);
    ASSERT_FALSE(shown.empty()) << "the progress dialog was never seen";
    EXPECT_NE(shown.back().find("已完成"), std::string::npos) << shown.back();
    const std::size_t slash = shown.back().find('/');
    ASSERT_NE(slash, std::string::npos) << shown.back();
    EXPECT_GE(std::stoi(shown.back().substr(slash + 1)), CentreRows) << shown.back();
    const int after = Scalar(count);
    EXPECT_GE(after, before) << "the centre's own new items are added";
    EXPECT_LE(after - before, 100) << "the hospital's rows are updated, not doubled";

    Download(window);
    EXPECT_EQ(Scalar(count), after) << "a second download of the same catalogue adds nothing";
}

INSTANTIATE_TEST_SUITE_P(Backends, CatalogueDemoDownloadTest,
                         ::testing::Values("sqlite", "postgresql"));

} // namespace
} // namespace vx::test
