// The outpatient settlement window as a clerk drives it, offscreen: search by typing and Enter,
// the tool-bar commands, what the panels and grids show afterwards.
#include "module/windows/outcheckout/OutCheckoutFixture.h"

#include "grid/GridControl.h"
#include "module/frame/ModalWindows.h"
#include "windows/outcheckout/TfrmOutCheckoutMgr_Alone.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>

namespace vx::test {
namespace {

class OutCheckoutWindowTest : public OutCheckoutFixture {
protected:
    std::unique_ptr<TfrmOutCheckoutMgr_Alone> OpenWindow() {
        EnsureQtApplication();
        auto scripted = std::make_unique<ScriptedCentre>();
        centre = scripted.get();
        auto window = std::make_unique<TfrmOutCheckoutMgr_Alone>(nullptr, std::move(scripted));
        window->SetUi(TestUi());
        window->EnsureConstructed();
        window->show();
        return window;
    }
    static QAction* Action(QWidget& window, const char* name) {
        QAction* action = window.findChild<QAction*>(name);
        EXPECT_NE(action, nullptr) << name;
        return action;
    }
    static QString EditorText(QWidget& window, const char* panel, const char* field) {
        QWidget* box = window.findChild<QWidget*>(panel);
        if (!box) return "(no panel)";
        if (auto* edit = box->findChild<QLineEdit*>(field)) return edit->text();
        if (auto* combo = box->findChild<QComboBox*>(field)) return combo->currentText();
        return "(no editor)";
    }
};

TEST_P(OutCheckoutWindowTest, ShowsThreePagesWithTheirCommandsAndTheInstitution) {
    auto window = OpenWindow();
    EXPECT_EQ(window->windowTitle(), "医保门诊独立结算窗口");
    auto* pages = window->findChild<QTabWidget*>("pcMain");
    ASSERT_NE(pages, nullptr);
    ASSERT_EQ(pages->count(), 3);
    EXPECT_EQ(pages->tabText(0), "门诊挂号管理");
    EXPECT_EQ(pages->tabText(1), "门诊结算");
    EXPECT_EQ(pages->tabText(2), "门诊退费");
    const std::pair<const char*, const char*> actions[] = {
        {"act_ReadCard_GH", "医保刷卡"},        {"act_Register_GH", "医保门诊挂号"},
        {"act_Cancel_GH", "医保门诊退号"},      {"act_ReadCard_MZJS", "医保刷卡"},
        {"act_Settle_MZJS", "医保门诊结算"},    {"act_DeleteCheckout_MZJS", "删除门诊结算单"},
        {"act_SelectAll_MZJS", "全部选择"},     {"act_ClearSelection_MZJS", "清除选择"},
        {"act_Refund", "医保门诊退费"}};
    for (const auto& [name, caption] : actions) {
        QAction* action = Action(*window, name);
        ASSERT_NE(action, nullptr) << name;
        EXPECT_EQ(action->text(), caption);
    }
    // The insurance panel twice, both on the first institution.
    EXPECT_EQ(EditorText(*window, "cvg_Insure", "IAA01"), "城镇职工医保");
    EXPECT_EQ(EditorText(*window, "cvg_Insure_MZJS", "IAA01"), "城镇职工医保");
    // The institution's sub-centres to choose from; none chosen yet.
    auto* subCentres =
        window->findChild<QWidget*>("cvg_Insure")->findChild<QComboBox*>("IAB02");
    ASSERT_NE(subCentres, nullptr);
    ASSERT_EQ(subCentres->count(), 2);
    EXPECT_EQ(subCentres->itemText(0), "市本级");
    EXPECT_EQ(subCentres->currentIndex(), -1);
    auto* institutions = window->findChild<QComboBox*>("cmbIAA01");
    ASSERT_NE(institutions, nullptr);
    EXPECT_EQ(institutions->count(), 2);
    EXPECT_EQ(institutions->currentText(), "城镇职工医保");
    auto* grid = window->findChild<vx::widgets::GridControl*>("grdVAK1");
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->View().Column(0).caption, "医保结算");
    EXPECT_EQ(window->findChild<QLineEdit*>("edtKeyWord")->placeholderText(),
              "请输入门诊号或姓名拼音码检索病人起止时间段内结账记录");
}

TEST_P(OutCheckoutWindowTest, AClerkRegistersARegistrationWithTheInsurance) {
    auto window = OpenWindow();
    AnswerLikeACentre();
    auto* search = window->findChild<QLineEdit*>("btnRegNoSearch_GH");
    ASSERT_NE(search, nullptr);
    // A command before the search is refused in the module's box; the window stays usable.
    {
        MsgBoxAnswerer answerer(MsgBoxAnswerer::PressEscape);
        Action(*window, "act_Register_GH")->trigger();
        ASSERT_EQ(answerer.seen.size(), 1u);
        EXPECT_EQ(answerer.seen[0].text, "请检索需要的挂号记录");
    }
    search->setText("MZ0001");
    QTest::keyClick(search, Qt::Key_Return);
    ASSERT_EQ(window->Logic().kbmMZGH.RecordCount(), 1);
    auto* grid = window->findChild<vx::widgets::GridControl*>("grdMZGH");
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->TableView()->model()->rowCount(), 1);

    Action(*window, "act_ReadCard_GH")->trigger();
    EXPECT_EQ(EditorText(*window, "cvg_Insure", "IAK05"), "YB0001");
    EXPECT_EQ(EditorText(*window, "cvg_Insure", "IAR43"), "在职");
    EXPECT_TRUE(Action(*window, "act_ReadCard_GH")->isEnabled());

    // The clerk corrects the card number in the panel before registering.
    auto* cardNo = window->findChild<QWidget*>("cvg_Insure")->findChild<QLineEdit*>("IAK04");
    ASSERT_NE(cardNo, nullptr);
    cardNo->clear();
    QTest::keyClicks(cardNo, "KA-EDIT");
    Action(*window, "act_Register_GH")->trigger();
    ASSERT_FALSE(informed.empty());
    EXPECT_EQ(informed.back(), "医保挂号成功！");
    EXPECT_EQ(Scalar("select IAR32 from IAR1 where VAA07 = 201"), 1);
    EXPECT_EQ(Text("select IAK04 from IAR1 where VAA07 = 201"), "KA-EDIT");
    EXPECT_EQ(EditorText(*window, "cvg_Insure", "IAK05"), "");
    EXPECT_EQ(grid->TableView()->model()->rowCount(), 0);
}

TEST_P(OutCheckoutWindowTest, AClerkSettlesTickedCheckouts) {
    auto window = OpenWindow();
    AnswerLikeACentre();
    window->findChild<QTabWidget*>("pcMain")->setCurrentIndex(1);
    auto* search = window->findChild<QLineEdit*>("btnRegNoSearch_MZJS");
    search->setText("MZ0001");
    QTest::keyClick(search, Qt::Key_Return);
    ASSERT_EQ(window->Logic().kbmVAK1.RecordCount(), 3);
    Action(*window, "act_SelectAll_MZJS")->trigger();
    Action(*window, "act_ReadCard_MZJS")->trigger();
    Action(*window, "act_Settle_MZJS")->trigger();
    ASSERT_FALSE(informed.empty());
    EXPECT_EQ(informed.back(), "医保结算成功！报销总额=37.50, 账户支付=10.00, 现金支付=15.00");
    EXPECT_EQ(Scalar("select IAR32 from IAR1 where VAA07 = 201"), 4);
    EXPECT_EQ(window->Logic().kbmVAK1.RecordCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Backends, OutCheckoutWindowTest, ::testing::Values("sqlite", "postgresql"));

} // namespace
} // namespace vx::test
