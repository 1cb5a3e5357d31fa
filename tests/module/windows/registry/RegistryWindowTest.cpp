// Window 1 offscreen over the demo hospital: the tree and the sub-centres follow the clicks,
// the developer's actions stay hidden outside the development database, the institution
// dialog saves through OK and a refused OK keeps it open, and the export writes its file.
#include "module/windows/WindowFixture.h"

#include "grid/GridControl.h"
#include "module/frame/ModalWindows.h"
#include "module/windows/registry/ForwardingPort.h"
#include "windows/registry/TfrmVXInsurance_IAA1.h"
#include "windows/registry/TfrmVXInsurance_IAA1_Edit.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace vx::test {
namespace {

class RegistryWindowTest : public WindowFixture {
protected:
    void SetUp() override { OpenDemoHospital(); }
    // The Qt application must exist before any widget. The test UI is set before the window is
    // built and its commands updated, so the messages and focus calls the tests check are
    // recorded. A development window wraps the data in the development port.
    std::unique_ptr<TfrmVXInsurance_IAA1> OpenWindow(bool development = false) {
        EnsureQtApplication();
        std::unique_ptr<data::DataPort> port = TestData();
        if (development)
            port = std::make_unique<DevelopmentPort>(std::move(port));
        auto window = std::make_unique<TfrmVXInsurance_IAA1>(nullptr, std::move(port));
        window->SetUi(TestClerkUi());
        window->EnsureConstructed();
        window->CommandChanged();
        window->show();
        return window;
    }
};

// Column 2 holds the name, column 0 holds the ID header, the label counts the rows, and column 10
// is a check box.
TEST_P(RegistryWindowTest, TheTreeShowsTheInstitutionsAndAClickShowsTheSubCentres) {
    auto window = OpenWindow();
    QTreeWidget& tree = window->Tree();
    ASSERT_EQ(tree.topLevelItemCount(), 3);
    EXPECT_EQ(tree.topLevelItem(0)->text(2).toStdString(), "城镇职工基本医疗保险");
    EXPECT_EQ(tree.headerItem()->text(0).toStdString(), "ID");
    EXPECT_EQ(window->findChild<QLabel*>("lblIAA1Count")->text().toStdString(), "共3条");
    EXPECT_EQ(tree.topLevelItem(0)->checkState(10), Qt::Checked) << "使用接口";

    // Choosing the second item selects institution 2. The item's user data holds its IAA01.
    tree.setCurrentItem(tree.topLevelItem(1));
    EXPECT_EQ(window->Logic().CurrentInstitution(), 2);
    ASSERT_EQ(window->Logic().kbmIAB1.RecordCount(), 1);
    EXPECT_EQ(window->Logic().kbmIAB1.FieldByName("IAB03").AsString(), "区医保分中心");
    EXPECT_EQ(tree.currentItem()->data(0, Qt::UserRole).toInt(), 2);
    auto* subCentres = window->findChild<widgets::GridControl*>("GridIAB1");
    ASSERT_NE(subCentres, nullptr);
    widgets::GridView& view = subCentres->View();
    // The sub-centre count is shown in the footer of the IAB02 column.
    EXPECT_EQ(view.FooterTexts(*view.ColumnByField("IAB02")), std::vector<QString>{"共1条"});
    auto* heading = subCentres->TableView()->findChild<QLabel*>("IndicatorCaption");
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->text().toStdString(), "序号");

    // After a refresh the same institution stays selected.
    window->Action("act_Refresh")->trigger();
    // The refresh reports once, and the selection stays on institution 2.
    EXPECT_EQ(informed.back(), "刷新完毕！");
    EXPECT_EQ(tree.currentItem()->data(0, Qt::UserRole).toInt(), 2);
}

TEST_P(RegistryWindowTest, OutsideTheDevelopmentDatabaseTheDevelopersActionsStayHidden) {
    auto window = OpenWindow();
    // These six stay hidden outside the development database, while the four below are always
    // shown.
    for (const char* name : {"act_Add", "act_Delete", "act_ExportSQL", "act_ExportProc",
                             "act_Import", "act_CreateProj"})
        EXPECT_FALSE(window->Action(name)->isVisible()) << name;
    for (const char* name : {"act_Refresh", "act_Edit", "act_AddIAB1", "act_EditIAB1"})
        EXPECT_TRUE(window->Action(name)->isVisible()) << name;

    // The same window over the development port shows all six.
    auto development = OpenWindow(true);
    for (const char* name : {"act_Add", "act_Delete", "act_ExportSQL", "act_ExportProc",
                             "act_Import", "act_CreateProj"})
        EXPECT_TRUE(development->Action(name)->isVisible()) << name;
    // Only a server database holds insurance functions.
    EXPECT_EQ(development->Action("act_ExportProc")->isEnabled(), GetParam() == PostgresBackend);
}

TEST_P(RegistryWindowTest, TheDialogSavesOnOkAndARefusalKeepsItOpen) {
    auto window = OpenWindow(true);
    std::vector<std::string> titles;
    MsgBoxAnswerer boxes;
    // This runs while the modal dialog is open. The first OK carries "1a" and must be refused with
    // the dialog left open. The second, with ID 8, saves and closes it.
    WhenShown<TfrmVXInsurance_IAA1_Edit>([&](TfrmVXInsurance_IAA1_Edit& dialog) {
        titles.push_back(dialog.windowTitle().toStdString());
        dialog.findChild<QLineEdit*>("edtIAA01")->setText("1a");
        dialog.findChild<QLineEdit*>("edtIAA02")->setText("3201");
        dialog.findChild<QLineEdit*>("edtIAA03")->setText("省直医保");
        dialog.findChild<QLineEdit*>("edtIAA06")->setText("libVXSI_Province.so");
        dialog.OkButton()->click();
        EXPECT_TRUE(dialog.isVisible()) << "a refused ID keeps the dialog open";
        dialog.findChild<QLineEdit*>("edtIAA01")->setText("8");
        dialog.OkButton()->click();
    });
    // The trigger returns only after the handler has closed the dialog.
    window->Action("act_Add")->trigger();
    EXPECT_EQ(titles, std::vector<std::string>{"保险机构信息-新增"});
    // The new row is a root, with parent 0.
    EXPECT_EQ(Scalar("select count(*) from IAA1 where IAA01 = 8 and IAA01A = 0"), 1);
    EXPECT_EQ(window->Tree().topLevelItemCount(), 4);
    EXPECT_EQ(window->Logic().CurrentInstitution(), 8);
    EXPECT_EQ(focused, std::vector<std::string>{"edtIAA01"}) << "the refusal named the ID";
    EXPECT_EQ(informed, std::vector<std::string>{"保存数据完毕！"});
    FreeDeletedWindows();
}

// The import asks through the host's input box; a cancelled box imports nothing.
TEST_P(RegistryWindowTest, TheImportAsksForTheProductIdsInTheHostsInputBox) {
    auto window = OpenWindow(true);
    const int before = Scalar("select count(*) from IAA1");
    // The first import cancels the input box: the call is recorded but no row is added.
    host->inputConfirmed = false;
    host->inputAnswer = "12";
    window->Action("act_Import")->trigger();
    EXPECT_NE(std::find(host->calls.begin(), host->calls.end(), "InputBox(医疗保险机构)"),
              host->calls.end());
    EXPECT_EQ(Scalar("select count(*) from IAA1"), before);

    // Confirmed with "12", one new root institution appears.
    host->inputConfirmed = true;
    window->Action("act_Import")->trigger();
    EXPECT_EQ(informed.back(), "生成完毕！");
    EXPECT_EQ(Scalar("select count(*) from IAA1"), before + 1);
    EXPECT_EQ(window->Tree().topLevelItemCount(), 4) << "the new institution is a root";
}

TEST_P(RegistryWindowTest, TheExportWritesTheChosenTargetsScript) {
    auto window = OpenWindow(true);
    const auto file =
        std::filesystem::temp_directory_path() / ("vx-registry-" + GetParam() + ".sql");
    std::string proposed;
    // This replaces the file question. It gets the proposed file name and whether a target may be
    // chosen, fills in the path and target, and returns true to go on.
    window->askScriptFile = [&](const std::string& name, bool chooseTarget, std::string& path,
                                registry::ScriptTarget& target) {
        proposed = name;
        EXPECT_TRUE(chooseTarget);
        path = file.string();
        // The SQLite target is chosen whatever the test's backend is.
        target = registry::ScriptTarget::Sqlite;
        return true;
    };
    window->Action("act_ExportSQL")->trigger();
    EXPECT_EQ(proposed, "城镇职工基本医疗保险(升级脚本)");
    EXPECT_EQ(informed.back(), "导出完成.");
    std::ifstream in(file, std::ios::binary);
    const std::string script((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(script.find("'城镇职工基本医疗保险'"), std::string::npos);
    // The script carries the component block of institution 1.
    EXPECT_NE(script.find("--导出 组件信息(VXSI.3101)"), std::string::npos);
    std::filesystem::remove(file);

    informed.clear();
    // Returning false cancels the export: no file and no message.
    window->askScriptFile = [](const std::string&, bool, std::string&, registry::ScriptTarget&) {
        return false;
    };
    window->Action("act_ExportSQL")->trigger();
    EXPECT_TRUE(informed.empty()) << "cancelled: nothing written, nothing said";
}

INSTANTIATE_TEST_SUITE_P(Backends, RegistryWindowTest, ::testing::Values("sqlite", "postgresql"));

} // namespace
} // namespace vx::test
