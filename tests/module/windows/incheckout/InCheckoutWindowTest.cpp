// The inpatient settlement window as a clerk drives it, offscreen: the tool bar, the search by
// typing and Enter, what the panel and the two lists show after each command.
#include "module/windows/incheckout/InCheckoutFixture.h"

#include "grid/GridControl.h"
#include "module/frame/ModalWindows.h"
#include "windows/incheckout/TfrmInCheckoutMgr_Alone.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QToolBar>

namespace vx::test {
namespace {

// Each test opens the settlement window with a new ScriptedCentre handed to the fixture's
// OpenWindow, so a command's answers are whatever the test installs on the centre.
class InCheckoutWindowTest : public InCheckoutFixture {
protected:
    std::unique_ptr<TfrmInCheckoutMgr_Alone> OpenWindow() {
        return InCheckoutFixture::OpenWindow(std::make_unique<ScriptedCentre>());
    }
};

// Checks the window right after opening, before any search: the tool bar's six commands in order,
// the search hint, the institution editor showing institution 1, the two category labels of the
// panel, which fields are read-only, and grid columns.
TEST_P(InCheckoutWindowTest, ShowsItsToolBarSearchBoxAndPanelOnTheFirstInstitution) {
    auto window = OpenWindow();
    EXPECT_EQ(window->windowTitle(), "医保住院独立结算窗口");
    auto* bar = window->findChild<QToolBar*>("barRYDJ");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->windowTitle(), "入院登记管理");
    QStringList captions;
    for (QAction* action : bar->actions())
        captions << action->text();
    EXPECT_EQ(captions, (QStringList{"医保刷卡", "医保入院登记（更新）", "医保入院登记取消",
                                     "医保出院结算", "医保出院结算取消", "关闭"}));
    EXPECT_EQ(window->findChild<QLineEdit*>("btnRegNoSearch_RYDJ")->placeholderText(),
              "请输入住院号、病人姓名检索住院记录");
    // The expected name is read from IAA1 rather than written out, so the check holds on either
    // backend whatever the demo data calls institution 1.
    EXPECT_EQ(EditorText(*window, "IAA01"),
              QString::fromStdString(Text("select IAA03 from IAA1 where IAA01 = 1")));
    QStringList categories;
    // Only labels with one of the two category captions are collected, so the order check ignores
    // every other label in the panel.
    for (QLabel* label : window->findChild<QWidget*>("cvg_Insure")->findChildren<QLabel*>())
        if (label->text() == "医保信息" || label->text() == "住院信息")
            categories << label->text();
    EXPECT_EQ(categories, (QStringList{"医保信息", "住院信息"}));
    // The stay's rows are for reading only; the insurance rows take typing.
    for (const char* field : {"VAE94", "VAA05", "ABW01", "VAE11", "VAE01", "VAA01", "IAR01"})
        EXPECT_TRUE(qobject_cast<QLineEdit*>(Editor(*window, field))->isReadOnly()) << field;
    EXPECT_FALSE(qobject_cast<QLineEdit*>(Editor(*window, "IAK05"))->isReadOnly());
    EXPECT_EQ(Captions(*window, "grdVAK1").front(), "结账单据号");
    EXPECT_EQ(Captions(*window, "grdVAK1").back(), "说明");
    // Before a search the settlement grid has no columns at all, since its columns come from a
    // statement loaded for a stay's institution.
    EXPECT_TRUE(Captions(*window, "grdIAS1").empty());
}

// Drives one stay through the commands in the order a clerk uses them (search, read card,
// register, settle, cancel); each step relies on the state the step before left in the panel and
// the database.
TEST_P(InCheckoutWindowTest, AClerkSettlesAStayAndCancelsTheSettlement) {
    auto window = OpenWindow();
    AnswerLikeACentre();
    {
        // A command before the search is refused in the module's box; the window lives on.
        MsgBoxAnswerer answerer(MsgBoxAnswerer::PressEscape);
        Action(*window, "act_Settle")->trigger();
        ASSERT_EQ(answerer.seen.size(), 1u);
        EXPECT_EQ(answerer.seen[0].text, "请先检索住院记录");
    }
    // The search types the stay number and presses Enter; the panel then shows the stay and its
    // patient, and the checkout grid its one row.
    SearchStay(*window, "ZY900001");
    EXPECT_EQ(EditorText(*window, "VAE94"), "ZY900001");
    EXPECT_EQ(EditorText(*window, "VAA05"), "王建国");
    EXPECT_EQ(EditorText(*window, "ABW01"), "男");
    EXPECT_EQ(EditorText(*window, "VAA12"), "1965-05-12");
    EXPECT_EQ(EditorText(*window, "IAK05"), "310100000001");
    EXPECT_EQ(GridRows(*window, "grdVAK1"), 1);
    // Loaded for the stay's institution: the columns come from the statement.
    EXPECT_TRUE(Captions(*window, "grdIAS1").contains("医保结算号"));
    EXPECT_EQ(GridRows(*window, "grdIAS1"), 0);

    Action(*window, "act_ReadCard")->trigger();
    EXPECT_EQ(EditorText(*window, "IAR33"), "1200.50");
    // Reading the card leaves its command enabled, so the card can be read again.
    EXPECT_TRUE(Action(*window, "act_ReadCard")->isEnabled());
    Action(*window, "act_Register")->trigger();
    EXPECT_EQ(informed.back(), "医保登记成功！");
    EXPECT_EQ(EditorText(*window, "IAR25"), "ZY-0001");

    // The centre's driver stores the settlement where statement 2230 reads it.
    centre->answers[InsuranceCommand::InpatientSettle] = [this](int, std::string& xml) {
        db->Execute("insert into IAS1 (IAS01, IAR01, ACF01, IAA01, IAS12, IAS31, IAS37, IAS39) "
                    "select 88100, max(IAR01), 2, 1, 'ZJ-88100', 1, 500, 300 from IAR1 "
                    "where VAA07 = 900001");
        return CommandResult::Done;
    };
    Action(*window, "act_Settle")->trigger();
    EXPECT_EQ(informed.back(), "医保出院结算成功！");
    EXPECT_EQ(GridRows(*window, "grdIAS1"), 1);
    EXPECT_TRUE(Captions(*window, "grdIAS1").contains("本次结算总额"));

    // Cancelling empties both grids, and the settlement grid loses even its columns, as before the
    // search.
    Action(*window, "act_CancelSettle")->trigger();
    EXPECT_EQ(informed.back(), "取消保险结算完成！");
    EXPECT_EQ(
        Attr(centre->Last(InsuranceCommand::InpatientRefund)->request, "Root/RefundInfo", "IAS12"),
        "ZJ-88100");
    EXPECT_TRUE(Captions(*window, "grdIAS1").empty()) << "the grid loses its columns";
    EXPECT_EQ(GridRows(*window, "grdVAK1"), 0);
}

TEST_P(InCheckoutWindowTest, TheCloseCommandClosesTheWindow) {
    auto window = OpenWindow();
    ASSERT_TRUE(window->isVisible());
    // The window object is still owned by the test after the close, so its visibility can be
    // queried afterwards.
    Action(*window, "act_Close")->trigger();
    EXPECT_FALSE(window->isVisible());
}

// Each test of the suite runs twice, once with each backend name as its parameter.
INSTANTIATE_TEST_SUITE_P(Backends, InCheckoutWindowTest, ::testing::Values("sqlite", "postgresql"));

} // namespace
} // namespace vx::test
