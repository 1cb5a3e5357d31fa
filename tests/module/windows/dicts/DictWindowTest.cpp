// The base dictionary window as a clerk drives it, offscreen: the institution box, the tree and
// the list that follows the chosen node, the commands each node offers, and the dictionary
// dialog with its fields, read-only code and "连续增加".
#include "module/windows/dicts/DictFixture.h"

#include "grid/GridControl.h"
#include "module/frame/ModalWindows.h"
#include "windows/dicts/TfrmVXInsurance_Dict.h"
#include "windows/dicts/TfrmVXInsurance_DictEdit.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>

namespace vx::test {
namespace {

// Drives the real window offscreen, with a scripted centre and the demo data shared with the logic
// tests.
class DictWindowTest : public DictFixture {
protected:
    // The Qt application must exist before any widget is made. SetUi comes before
    // EnsureConstructed and show, so the window is built with the test's clerk UI and the given
    // ui.
    std::unique_ptr<TfrmVXInsurance_Dict> OpenWindow(dicts::Ui ui = {}) {
        EnsureQtApplication();
        auto window = std::make_unique<TfrmVXInsurance_Dict>(
            nullptr, std::make_unique<ScriptedCentre>(), TestData());
        window->SetUi(TestClerkUi(), std::move(ui));
        window->EnsureConstructed();
        window->show();
        return window;
    }
    // MatchRecursive searches every level of the tree. Exactly one match is expected, and nullptr
    // is returned on none so callers can ASSERT on it.
    static QTreeWidgetItem* Item(QTreeWidget& tree, const char* name) {
        const auto found =
            tree.findItems(QString::fromUtf8(name), Qt::MatchExactly | Qt::MatchRecursive, 0);
        EXPECT_EQ(found.size(), 1) << name;
        return found.isEmpty() ? nullptr : found.front();
    }
    // Actions are found by object name. A missing action fails the test and also counts as
    // disabled.
    static bool Enabled(QWidget& window, const char* action) {
        auto* found = window.findChild<QAction*>(action);
        EXPECT_NE(found, nullptr) << action;
        return found && found->isEnabled();
    }
};

TEST_P(DictWindowTest, TheListFollowsTheChosenNode) {
    auto window = OpenWindow();
    EXPECT_EQ(window->windowTitle(), "医保基础字典");
    EXPECT_EQ(window->findChild<QComboBox*>("cmbIAA1")->currentText().toStdString(),
              Text("select IAA03 from IAA1 where IAA01 = 1"));
    QTreeWidget& tree = window->Tree();
    // Right after opening only the two roots are shown and nothing is chosen, so adding an item is
    // disabled.
    ASSERT_EQ(tree.topLevelItemCount(), 2);
    EXPECT_EQ(tree.topLevelItem(0)->text(0), "公共字典");
    EXPECT_EQ(tree.topLevelItem(1)->text(0), "扩展字典");
    EXPECT_FALSE(Enabled(*window, "act_AddItem"));

    // Choosing a fixed table loads its institution 1 rows with its own captions. It can be edited,
    // but it offers no category delete.
    tree.setCurrentItem(Item(tree, "医疗类别"));
    QTableView* grid = window->Grid().TableView();
    EXPECT_EQ(grid->model()->rowCount(), Scalar("select count(*) from IAI1 where IAA01 = 1"));
    QStringList captions;
    widgets::GridView& view = window->Grid().View();
    for (int i = 0; i < view.ColumnCount(); ++i)
        captions << view.Column(i).caption;
    EXPECT_EQ(captions, (QStringList{"编码", "名称", "医疗服务范围", "默认"}));
    EXPECT_TRUE(Enabled(*window, "act_EditItem"));
    EXPECT_FALSE(Enabled(*window, "act_DeleteCategory"));

    QTreeWidgetItem* drugs = Item(tree, "药品");
    ASSERT_NE(drugs, nullptr);
    // Column 1 of a class item shows its code.
    EXPECT_EQ(drugs->text(1), "G01");
    EXPECT_EQ(drugs->childCount(), 2);
    tree.setCurrentItem(drugs);
    // A class with subclasses lists only the items filed directly under its own code G01. Its
    // category delete is still enabled, and the refusal comes only when it runs.
    EXPECT_EQ(grid->model()->rowCount(),
              Scalar("select count(*) from IAF1 where IAA01 = 1 and IAG03 = 'G01'"));
    EXPECT_TRUE(Enabled(*window, "act_DeleteCategory"));
    EXPECT_TRUE(Enabled(*window, "act_AddSibling"));

    // Another institution rebuilds its part of the tree, collapsed and with nothing chosen.
    window->findChild<QComboBox*>("cmbIAA1")->setCurrentIndex(1);
    EXPECT_EQ(window->Logic().Institution(), 2);
    EXPECT_EQ(Item(tree, "扩展字典")->childCount(), 0);
    EXPECT_EQ(window->Logic().Selected(), nullptr);
    EXPECT_FALSE(Enabled(*window, "act_AddItem"));
}

TEST_P(DictWindowTest, TheDialogEditsAnItemUnderItsCode) {
    auto window = OpenWindow();
    QTreeWidget& tree = window->Tree();
    tree.setCurrentItem(Item(tree, "保险偿付费别(报销比例类别)"));
    ASSERT_TRUE(window->Logic().kbmData.Locate("IAW03", Variant("C")));
    bool shown = false;
    // The callback runs once the modal dialog is shown and closes it with OK, so trigger() returns
    // only after the save. `shown` proves the dialog really appeared.
    WhenShown<TfrmVXInsurance_DictEdit>([&shown](TfrmVXInsurance_DictEdit& dialog) {
        shown = true;
        EXPECT_EQ(dialog.windowTitle(), "保险偿付费别编辑");
        auto* code = qobject_cast<QLineEdit*>(dialog.FieldWidget("IAW03"));
        auto* name = qobject_cast<QLineEdit*>(dialog.FieldWidget("IAW04"));
        ASSERT_TRUE(code && name);
        EXPECT_EQ(code->text(), "C");
        EXPECT_TRUE(code->isReadOnly());
        // "连续增加" is hidden when editing an existing item.
        EXPECT_FALSE(dialog.findChild<QCheckBox*>("ckbContinue")->isVisible());
        name->setText(QString::fromUtf8("丙类自费"));
        dialog.OkButton()->click();
    });
    window->findChild<QAction*>("act_EditItem")->trigger();
    FreeDeletedWindows();
    EXPECT_TRUE(shown);
    EXPECT_EQ(Text("select IAW04 from IAW1 where IAA01 = 1 and IAW03 = 'C'"), "丙类自费");
    EXPECT_EQ(window->Logic().kbmData.FieldByName("IAW04").AsString(), "丙类自费");
}

TEST_P(DictWindowTest, TheDialogGoesOnWithTheNextMedicalCategory) {
    MsgBoxAnswerer boxes;
    auto window = OpenWindow();
    QTreeWidget& tree = window->Tree();
    tree.setCurrentItem(Item(tree, "医疗类别"));
    const int before = window->Grid().TableView()->model()->rowCount();
    // The continue box is shown when adding, and the code is editable. After OK with it checked,
    // the dialog stays open, clears the code and resets the combo to its default. Cancel then ends
    // the loop, keeping the one row saved.
    WhenShown<TfrmVXInsurance_DictEdit>([](TfrmVXInsurance_DictEdit& dialog) {
        auto* more = dialog.findChild<QCheckBox*>("ckbContinue");
        EXPECT_TRUE(more->isVisible());
        EXPECT_FALSE(qobject_cast<QLineEdit*>(dialog.FieldWidget("IAI03"))->isReadOnly());
        EXPECT_EQ(qobject_cast<QComboBox*>(dialog.FieldWidget("ACF01"))->currentText(), "综合");
        more->setChecked(true);
        qobject_cast<QLineEdit*>(dialog.FieldWidget("IAI03"))->setText("31");
        qobject_cast<QLineEdit*>(dialog.FieldWidget("IAI04"))
            ->setText(QString::fromUtf8("家庭病床"));
        qobject_cast<QComboBox*>(dialog.FieldWidget("ACF01"))->setCurrentIndex(1);
        dialog.OkButton()->click();
        // Still open, cleared for the next one.
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(qobject_cast<QLineEdit*>(dialog.FieldWidget("IAI03"))->text(), "");
        EXPECT_EQ(qobject_cast<QComboBox*>(dialog.FieldWidget("ACF01"))->currentText(), "综合");
        dialog.CancelButton()->click();
    });
    window->findChild<QAction*>("act_AddItem")->trigger();
    FreeDeletedWindows();
    // The combo's second entry stores ACF01 = 2. The grid gains exactly the one saved row.
    EXPECT_EQ(Scalar("select ACF01 from IAI1 where IAA01 = 1 and IAI03 = '31'"), 2);
    EXPECT_EQ(window->Grid().TableView()->model()->rowCount(), before + 1);
}

INSTANTIATE_TEST_SUITE_P(Backends, DictWindowTest, ::testing::Values("sqlite", "postgresql"));

} // namespace
} // namespace vx::test
