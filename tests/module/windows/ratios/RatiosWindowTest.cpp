// The reimbursement ratio window as a clerk drives it, offscreen: the list and its filters (the
// typed category loads once it is entered, not per key), the grouping, deleting, and adding
// through the edit dialog.
#include "module/windows/WindowFixture.h"

#include "grid/GridControl.h"
#include "grid/GridProxyModel.h"
#include "module/frame/ModalWindows.h"
#include "windows/ratios/TfrmVXInsurance_IAV1.h"
#include "windows/ratios/TfrmVXInsurance_IAV1_Edit.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

namespace vx::test {
namespace {

class RatiosWindowTest : public WindowFixture {
protected:
    void SetUp() override { OpenDemoHospital(); }

    // The Qt application must exist before the window is created. The window is shown so that
    // setFocus and the simulated key clicks reach its widgets.
    std::unique_ptr<TfrmVXInsurance_IAV1> OpenWindow() {
        EnsureQtApplication();
        auto window = std::make_unique<TfrmVXInsurance_IAV1>(
            nullptr, std::make_unique<ScriptedCentre>(), TestData());
        window->SetUi(TestClerkUi());
        window->EnsureConstructed();
        window->show();
        return window;
    }
    // When no action has the name, a failure naming it is recorded and the null pointer is
    // returned as is.
    static QAction* Action(QWidget& window, const char* name) {
        QAction* action = window.findChild<QAction*>(name);
        EXPECT_NE(action, nullptr) << name;
        return action;
    }
    // Reads the row count from the model behind the view, which is what the clerk sees, not what
    // is stored.
    static int Rows(TfrmVXInsurance_IAV1& window) {
        return window.Grid().TableView()->model()->rowCount();
    }
    int Stored(const std::string& where = "1 = 1") {
        return Scalar("select count(*) from IAV1 where IAA01 = 1 and " + where);
    }
};

TEST_P(RatiosWindowTest, ShowsTheDefaultInstitutionsRatios) {
    auto window = OpenWindow();
    EXPECT_EQ(window->windowTitle(), "保险偿付费别与人员类别报销比例信息");
    EXPECT_EQ(window->findChild<QComboBox*>("cmbIAA01")->currentText().toStdString(),
              Text("select IAA03 from IAA1 where IAA01 = 1"));
    EXPECT_EQ(Rows(*window), Stored());
    QStringList captions;
    widgets::GridView& view = window->Grid().View();
    for (int i = 0; i < view.ColumnCount(); ++i)
        captions << view.Column(i).caption;
    EXPECT_EQ(captions,
              (QStringList{"偿付费别", "人员类别", "业务分类", "自负比例", "报销比例", "说明"}));
    EXPECT_TRUE(window->findChild<QRadioButton*>("rbByCategory")->isChecked());
    // Merged look: the category shows once per run of equal rows.
    const QAbstractItemModel* model = window->Grid().TableView()->model();
    // The model column for a field is that field's index in kbmIAV1.
    const int category = window->Logic().kbmIAV1.FieldIndex("IAW04");
    EXPECT_EQ(model->index(0, category).data().toString(), "乙类");
    EXPECT_EQ(model->index(1, category).data().toString(), "");

    // Business kind 门诊 only.
    auto* kind = window->findChild<QComboBox*>("cmbACF01");
    // Choosing a kind filters at once; index 0 brings back all rows.
    kind->setCurrentIndex(kind->findText("门诊"));
    EXPECT_EQ(Rows(*window), Stored("ACF01 = 1"));
    kind->setCurrentIndex(0);
    EXPECT_EQ(Rows(*window), Stored());
}

TEST_P(RatiosWindowTest, ATypedCategoryLoadsOnceItIsEntered) {
    auto window = OpenWindow();
    auto* category = window->findChild<QComboBox*>("cmbIAW03");
    ASSERT_TRUE(category->isEditable());
    category->lineEdit()->setFocus();
    const int before = window->Logic().kbmIAV1.RecordCount();
    QTest::keyClicks(category->lineEdit(), "XYZ");
    // keyClicks changes only the edit text; the filter and the list stay as they were until
    // Return.
    EXPECT_EQ(window->Logic().kbmIAV1.RecordCount(), before) << "no load while typing";
    EXPECT_EQ(window->Logic().Filter().category, "");
    QTest::keyClick(category->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(window->Logic().Filter().category, "XYZ");
    EXPECT_EQ(Rows(*window), 0);
    // A name from the list stands for its code.
    category->setEditText("乙类");
    QTest::keyClick(category->lineEdit(), Qt::Key_Return);
    // The filter keeps the category's code, not the name typed.
    EXPECT_EQ(window->Logic().Filter().category, "B");
    EXPECT_EQ(Rows(*window), Stored("IAW03 = 'B'"));
}

TEST_P(RatiosWindowTest, GroupingByPersonPutsThePersonFirst) {
    auto window = OpenWindow();
    // Switching the radio button regroups at once: both the logic's grouping and the grid's first
    // column follow it, and switching back restores IAW04 first.
    window->findChild<QRadioButton*>("rbByPerson")->setChecked(true);
    widgets::GridView& view = window->Grid().View();
    EXPECT_EQ(view.Column(0).fieldName, "IAK25");
    EXPECT_EQ(window->Logic().GroupingNow(), ratios::Grouping::ByPerson);
    window->findChild<QRadioButton*>("rbByCategory")->setChecked(true);
    EXPECT_EQ(view.Column(0).fieldName, "IAW04");
}

TEST_P(RatiosWindowTest, DeleteRemovesTheRowAtOnceAndRefreshShowsIt) {
    auto window = OpenWindow();
    const int shown = Rows(*window);
    // Deletes the current row with no question; the grid keeps its count until act_Refresh reloads
    // it.
    Action(*window, "act_Delete")->trigger();
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(Stored(), shown - 1);
    EXPECT_EQ(Rows(*window), shown);
    Action(*window, "act_Refresh")->trigger();
    EXPECT_EQ(Rows(*window), shown - 1);
}

TEST_P(RatiosWindowTest, AddsARatioThroughTheDialog) {
    auto window = OpenWindow();
    bool shown = false;
    // The handler runs while the dialog shown by act_Add is open, and it must close the dialog
    // with OK. `shown` confirms afterwards that it ran.
    WhenShown<TfrmVXInsurance_IAV1_Edit>([&](TfrmVXInsurance_IAV1_Edit& dialog) {
        shown = true;
        EXPECT_EQ(dialog.windowTitle(), "保险偿付费别与人员类别报销比例设置-新增");
        EXPECT_TRUE(dialog.findChild<QCheckBox*>("ckbContinue")->isVisibleTo(&dialog));
        // The institution is fixed to the window's choice, so the dialog's institution combo is
        // disabled.
        EXPECT_FALSE(dialog.findChild<QComboBox*>("cmbIAA01")->isEnabled());
        auto* category = dialog.findChild<QComboBox*>("cmbIAW03");
        category->setCurrentIndex(category->findData("A"));
        auto* person = dialog.findChild<QComboBox*>("cmbIAK25");
        person->setCurrentIndex(person->findData("退休"));
        auto* selfPay = dialog.findChild<QLineEdit*>("edtIAV05");
        EXPECT_EQ(selfPay->text(), "1.00") << "a new combination pays itself";
        EXPECT_EQ(dialog.findChild<QLineEdit*>("edtFundPayRate")->text(), "0.00");
        selfPay->setFocus();
        selfPay->selectAll();
        // Typing 0.3 over the selected text replaces 1.00, and the fund pay field follows as the
        // keys arrive.
        QTest::keyClicks(selfPay, "0.3");
        EXPECT_EQ(dialog.findChild<QLineEdit*>("edtFundPayRate")->text(), "0.70");
        dialog.findChild<QLineEdit*>("edtIAV06")->setText("退休's");
        dialog.OkButton()->click();
    });
    Action(*window, "act_Add")->trigger();
    EXPECT_TRUE(shown);
    EXPECT_EQ(questions.back(), "您确定要保存吗？");
    // ACF01 3 comes from the dialog's default kind, since the handler never changes it.
    EXPECT_EQ(Stored("IAW03 = 'A' and IAK25 = '退休' and ACF01 = 3"), 1);
    EXPECT_EQ(Text("select IAV06 from IAV1 where IAA01 = 1 and IAW03 = 'A'"), "退休's");
    // The window reloads its list after saving, so the new row shows without a refresh.
    EXPECT_EQ(Rows(*window), Stored());
}

INSTANTIATE_TEST_SUITE_P(Backends, RatiosWindowTest, ::testing::Values("sqlite", "postgresql"));

} // namespace
} // namespace vx::test
