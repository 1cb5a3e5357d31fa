// The driver project generator offscreen, reached as the developer reaches it: window 1's
// 生成源码 on the development database, with the selected institution. Its refusal without a
// folder, an unchecked target, an edited template page and the files it writes.
#include "module/windows/WindowFixture.h"

#include "module/frame/ModalWindows.h"
#include "module/windows/registry/ForwardingPort.h"
#include "windows/generator/TfrmCreateProj.h"
#include "windows/registry/TfrmVXInsurance_IAA1.h"

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabWidget>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace vx::test {
namespace {

namespace fs = std::filesystem;

// Reads the whole file into a string; a missing file gives an empty string, so a check on it fails
// by value rather than by exception.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class CreateProjWindowTest : public WindowFixture {
protected:
    void SetUp() override {
        OpenDemoHospital();
        // The directory name carries the process id so two test processes running at once cannot
        // share it, and removing it first clears anything an earlier run left, because the refusal
        // check later expects the directory to be empty.
        m_dir = fs::temp_directory_path() / ("vx_create_proj_" + std::to_string(::getpid()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override {
        fs::remove_all(m_dir);
        WindowFixture::TearDown();
    }
    std::unique_ptr<TfrmVXInsurance_IAA1> OpenRegistry() {
        EnsureQtApplication();
        auto window = std::make_unique<TfrmVXInsurance_IAA1>(
            nullptr, std::make_unique<DevelopmentPort>(TestData()));
        // The registry window is set up in the usual order: interface first, then construction,
        // then the command. The last test in this file checks the reverse order of the last two.
        window->SetUi(TestClerkUi());
        window->EnsureConstructed();
        window->CommandChanged();
        window->show();
        return window;
    }
    fs::path m_dir;
};

TEST_P(CreateProjWindowTest, GeneratesTheSelectedInstitutionsProjectFromThePages) {
    auto registry = OpenRegistry();
    // Institution 2 is selected so the dialog can be checked against it: its IAA03 name is
    // expected in edtIAA03 and inside the generated uMain.h.
    registry->Logic().SelectInstitution(2);
    const std::string institutionName = registry->Logic().kbmIAA1.FieldByName("IAA03").AsString();
    std::vector<std::string> seen;
    std::string edited;
    MsgBoxAnswerer boxes;
    // Runs on the dialog before it is shown; askFolder answers with the test directory, so
    // BrowseFolder needs no real folder dialog.
    registry->onGenerator = [&](TfrmCreateProj& dialog) {
        dialog.SetUi(TestClerkUi());
        dialog.askFolder = [&]() -> std::optional<std::string> { return m_dir.string(); };
    };
    WhenShown<TfrmCreateProj>([&](TfrmCreateProj& dialog) {
        seen.push_back(dialog.windowTitle().toStdString());
        seen.push_back(dialog.findChild<QLineEdit*>("edtIAA01")->text().toStdString());
        seen.push_back(dialog.findChild<QLineEdit*>("edtIAA03")->text().toStdString());
        for (int i = 0; i < dialog.Pages().count(); ++i)
            seen.push_back(dialog.Pages().tabText(i).toStdString());
        if (const char* picture = std::getenv("VX_GENERATOR_SCREENSHOT"))
            dialog.grab().save(QString::fromLocal8Bit(picture));

        // Without a folder nothing is written and the folder gets the focus.
        dialog.GenerateAction()->trigger();
        EXPECT_TRUE(fs::is_empty(m_dir));

        // Fills the folder through askFolder; from here on generation has a target.
        dialog.BrowseFolder();
        QListWidget& shared = dialog.Units(0);
        // Item 1 of the first units page is expected to be vx_hostapi; once it is unchecked, the
        // generated CMakeLists.txt must not name it.
        ASSERT_EQ(shared.item(1)->text().toStdString(), "vx_hostapi");
        shared.item(1)->setCheckState(Qt::Unchecked);
        // Replaces the uMain.h page's text. The expected file shows the empty name literal filled
        // with the institution name and the added line kept, so the page as edited is what gets
        // written.
        dialog.MainTemplate().setPlainText(
            "inline constexpr const char* InSURE_NAME = \"\";\n// mine\n");
        dialog.GenerateAction()->trigger();
        edited = ReadFile(m_dir / "uMain.h");
        dialog.close();
    });
    // Opens the generator as the developer does; the callbacks above run on the dialog it creates.
    registry->Action("act_CreateProj")->trigger();
    FreeDeletedWindows();

    // The title, the institution's IAA01 and IAA03, then every page caption in tab order.
    EXPECT_EQ(seen, (std::vector<std::string>{"医保源码生成器", "2", institutionName, "基础配置",
                                              "引用单元", "uMain.h", "CMakePresets.json"}));
    // The first message box is the missing-folder refusal and focus went only to edtFolder; the
    // second trigger reports success exactly once.
    ASSERT_FALSE(boxes.seen.empty());
    EXPECT_EQ(boxes.seen.front().text, "请设置源码保存目录！");
    EXPECT_EQ(focused, std::vector<std::string>{"edtFolder"});
    EXPECT_EQ(informed, std::vector<std::string>{"生成成功！"});
    EXPECT_EQ(edited,
              "inline constexpr const char* InSURE_NAME = \"" + institutionName + "\";\n// mine\n");
    const std::string cmake = ReadFile(m_dir / "CMakeLists.txt");
    // The kept libraries must still be listed, vx_platform before vx_core, each on its own
    // indented line.
    EXPECT_NE(cmake.find("    VXInsurance::vx_platform\n    VXInsurance::vx_core\n"),
              std::string::npos)
        << cmake;
    EXPECT_EQ(cmake.find("vx_hostapi"), std::string::npos) << cmake;
    // The driver source is named VXSI followed by the institution's IAA02 code.
    const std::string code = registry->Logic().kbmIAA1.FieldByName("IAA02").AsString();
    EXPECT_TRUE(fs::exists(m_dir / ("VXSI" + code + ".cpp")));
    EXPECT_TRUE(fs::exists(m_dir / "CMakePresets.json"));
}

TEST_P(CreateProjWindowTest, TheActionShowsWhenTheCommandComesBeforeTheWindowIsBuilt) {
    // The host's order: the command reaches the window before its construction ends.
    EnsureQtApplication();
    auto window = std::make_unique<TfrmVXInsurance_IAA1>(
        nullptr, std::make_unique<DevelopmentPort>(TestData()));
    window->SetUi(TestClerkUi());
    window->CommandChanged();
    window->EnsureConstructed();
    // The action's visibility must survive the construction that follows the command.
    EXPECT_TRUE(window->Action("act_CreateProj")->isVisible());
}

// Every test runs once against SQLite and once against PostgreSQL.
INSTANTIATE_TEST_SUITE_P(Backends, CreateProjWindowTest, ::testing::Values("sqlite", "postgresql"));

} // namespace
} // namespace vx::test
