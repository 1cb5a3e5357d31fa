// The column definition window as the developer drives it, offscreen: the institution's
// columns with their type names and count, and the script page after a generation that stops
// at an unsaved row.
#include "module/windows/WindowFixture.h"

#include "grid/GridControl.h"
#include "grid/GridProxyModel.h"
#include "module/frame/ModalWindows.h"
#include "windows/columns/TfrmVXInsurance_IAP1.h"

#include <QAction>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableView>

namespace vx::test {
namespace {

// Each test opens the window on the demo hospital, once per backend.
class ColumnsWindowTest : public WindowFixture {
protected:
    void SetUp() override { OpenDemoHospital(); }

    std::unique_ptr<TfrmVXInsurance_IAP1> OpenWindow() {
        EnsureQtApplication();
        auto window = std::make_unique<TfrmVXInsurance_IAP1>(
            nullptr, std::make_unique<ScriptedCentre>(), TestData());
        window->SetUi(TestClerkUi());
        window->EnsureConstructed();
        window->show();
        return window;
    }
};

TEST_P(ColumnsWindowTest, ShowsTheColumnsAndTheScriptBuiltBeforeAnUnsavedRow) {
    auto window = OpenWindow();
    EXPECT_EQ(window->windowTitle(), "保险数据列编辑窗口");
    EXPECT_EQ(window->findChild<QComboBox*>("cmbTable")->currentText(), "保险结算附表");
    EXPECT_EQ(window->findChild<QComboBox*>("cmbTable")->currentData().toString(), "IAT1");
    // The grid starts with the two stored columns; the display model shows type 2 as Numeric and
    // type 3 as Varchar, while rows keeps the raw values.
    QTableView* grid = window->Grid().TableView();
    ASSERT_EQ(grid->model()->rowCount(), 2);
    const MemTable& rows = window->Logic().kbmIAP1;
    EXPECT_EQ(window->Grid().DisplayModel().data(
                  window->Grid().DisplayModel().index(0, rows.FieldIndex("IAP07"))),
              "Numeric");
    EXPECT_EQ(window->Grid().DisplayModel().data(
                  window->Grid().DisplayModel().index(1, rows.FieldIndex("IAP07"))),
              "Varchar");

    window->findChild<QAction*>("act_New")->trigger();
    EXPECT_EQ(grid->model()->rowCount(), 3);
    // The answerer catches the message box raised by the refused generation, so the test does not
    // block, and records the box's text.
    MsgBoxAnswerer boxes;
    window->findChild<QAction*>("act_Script")->trigger();
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(boxes.seen[0].text, "请先保存，再生成SQL脚本");
    // Even though generation stopped at the unsaved row, the window switches to the script page
    // (index 1), and that page holds the lines for the two saved columns.
    EXPECT_EQ(window->findChild<QTabWidget*>("pgcPages")->currentIndex(), 1);
    const std::string script = window->ScriptPage().toPlainText().toStdString();
    EXPECT_NE(script.find("'JJZF'"), std::string::npos) << script;
    EXPECT_NE(script.find("'YBLB'"), std::string::npos) << script;
}

INSTANTIATE_TEST_SUITE_P(Backends, ColumnsWindowTest, ::testing::Values("sqlite", "postgresql"));

} // namespace
} // namespace vx::test
