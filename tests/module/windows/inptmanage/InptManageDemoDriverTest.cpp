// Window 11 as a clerk runs it on the demo hospital: its commands through the module's
// insurance adapter, the host, the module library and the demo driver, as the running host
// does it.
#include "module/windows/inptmanage/InptManageFixture.h"

#include "data/RowValues.h"
#include "grid/GridControl.h"
#include "module/frame/ModalWindows.h"
#include "windows/inptmanage/TfrmVxInsurance_InptManage.h"

#include <QAction>
#include <QTabWidget>

namespace vx::test {
namespace {

class InptManageDemoDriverTest : public InptManageFixture {
protected:
    // Checks the demo centre first, so a missing demo driver skips with its reason before the
    // hospital is opened. The fixture's own SetUp may skip as well, and the session starts only
    // when it did not.
    void SetUp() override {
        std::string why;
        if (!DemoCentreSession::Available(why))
            GTEST_SKIP() << why;
        InptManageFixture::SetUp();
        if (IsSkipped())
            return;
        session = std::make_unique<DemoCentreSession>(*host);
        session->Start();
    }
    // Releases the session ahead of the fixture's teardown, the reverse of the order SetUp built
    // them in.
    void TearDown() override {
        session.reset();
        InptManageFixture::TearDown();
    }
    // A Qt application must exist before any widget is made. The window gets the test clerk and
    // the fixture's steerable window side, and is constructed and shown as the host does it.
    std::unique_ptr<TfrmVxInsurance_InptManage> OpenWindow() {
        EnsureQtApplication();
        auto window = std::make_unique<TfrmVxInsurance_InptManage>(nullptr, nullptr, TestData());
        window->SetUi(TestClerkUi(), WindowUi());
        window->EnsureConstructed();
        window->show();
        return window;
    }
    // Finds the action by its object name. A failed ASSERT returns from this helper only, not from
    // the calling test.
    static void Trigger(QWidget& window, const char* name) {
        QAction* action = window.findChild<QAction*>(name);
        ASSERT_NE(action, nullptr) << name;
        action->trigger();
    }
    /// The row of `stay` in the patient list.
    static int RowOf(InptManageLogic& logic, int stay) {
        const std::vector<int> stays = ListedStays(logic);
        // Rows are 1-based, as chosenPatients expects; a stay that is not listed gives one past
        // the last row.
        return int(std::find(stays.begin(), stays.end(), stay) - stays.begin()) + 1;
    }

    std::unique_ptr<DemoCentreSession> session;
};

TEST_P(InptManageDemoDriverTest, AClerkUploadsDownloadsWithdrawsAndEstimatesAStay) {
    auto window = OpenWindow();
    InptManageLogic& logic = window->Logic();
    // Every message box is answered with Escape and recorded, and the final check requires that
    // none appeared.
    MsgBoxAnswerer boxes(MsgBoxAnswerer::PressEscape);
    EXPECT_TRUE(logic.Offers().centreFees);
    EXPECT_TRUE(logic.Offers().withdrawChosen);
    chosenPatients = {RowOf(logic, StayAllKinds)};

    Trigger(*window, "act_UpLoad");
    EXPECT_EQ(informed.back(), "上传完毕！");
    ASSERT_FALSE(logic.Log().Lines().empty());
    EXPECT_NE(logic.Log().Lines().back().find("住院费用明细成功"), std::string::npos)
        << logic.Log().Lines().back();
    EXPECT_EQ(logic.Patient().StayId(), StayAllKinds);

    Trigger(*window, "act_DownLoad");
    EXPECT_EQ(informed.back(), "费用明细下载完毕！");
    MemTable& centreList = logic.Operations().kbmCenterFeeList;
    const int held = centreList.RecordCount();
    ASSERT_GT(held, 1);
    EXPECT_GT(window->CentreGrid().View().ColumnCount(), 0) << "columns from the centre's fields";

    // Chooses the last and the first centre rows, in that order, so the withdrawal must remove
    // exactly two.
    chosenCentreFees = {held, 1};
    Trigger(*window, "act_WithdrawChosen");
    EXPECT_EQ(informed.back(), "撤销费用上传成功！");
    EXPECT_EQ(centreList.RecordCount(), held - 2);

    Trigger(*window, "act_PreCheckout");
    EXPECT_EQ(informed.back(), "社保预算成功！");
    EXPECT_FALSE(logic.Operations().budget.empty());

    Trigger(*window, "act_UpLoadRecord");
    EXPECT_EQ(data::CurrentText(logic.Patients().kbmPt, "IAR46"), "1");
    Trigger(*window, "act_UndoRecord");
    EXPECT_EQ(data::CurrentText(logic.Patients().kbmPt, "IAR46"), "0");

    // The driver's own methods are buttons; a main-bar one runs for the patient's institution.
    Trigger(*window, "DemoCheckFees");
    EXPECT_EQ(informed.back(), "操作完毕！");
    ASSERT_TRUE(boxes.seen.empty()) << boxes.seen[0].text;
}

INSTANTIATE_TEST_SUITE_P(Backends, InptManageDemoDriverTest,
                         ::testing::Values("sqlite", "postgresql"));

} // namespace
} // namespace vx::test
