// Window 11 offscreen over the demo hospital: what it shows when it opens, commands through
// its tool bars, and that a busy window neither closes nor crashes on a refused command.
#include "module/windows/inptmanage/InptManageFixture.h"

#include "grid/GridControl.h"
#include "module/frame/ModalWindows.h"
#include "windows/inptmanage/TfrmVxInsurance_InptManage.h"

#include <QAction>
#include <QComboBox>
#include <QTabWidget>
#include <QTableView>

namespace vx::test {
namespace {

using core::CommandResult;
using core::InsuranceCommand;

// Tests of the real window, opened offscreen through OpenWindow with a ScriptedCentre whose
// pointer stays in the fixture's `centre` for counting calls. They look up widgets and actions by
// object name and read its grids through their models, with each test checked against the logic's
// MemTables. Actions are triggered as a clerk would trigger them from the menus, and the fixture's
// vectors then show what the window reported.
class InptManageWindowTest : public InptManageFixture {
protected:
    std::unique_ptr<TfrmVxInsurance_InptManage> OpenWindow() {
        EnsureQtApplication();
        auto scripted = std::make_unique<ScriptedCentre>();
        // The pointer is taken before the centre is moved into the window, and the window keeps it
        // alive.
        centre = scripted.get();
        auto window =
            std::make_unique<TfrmVxInsurance_InptManage>(nullptr, std::move(scripted), TestData());
        window->SetUi(TestClerkUi(), WindowUi());
        window->EnsureConstructed();
        window->show();
        return window;
    }
    static QAction* Action(QWidget& window, const char* name) {
        QAction* action = window.findChild<QAction*>(name);
        // EXPECT rather than ASSERT, since gtest's ASSERT can only be used in functions returning
        // void.
        EXPECT_NE(action, nullptr) << name;
        return action;
    }
};

TEST_P(InptManageWindowTest, OpeningShowsTheFirstInstitutionsPatientsAndTheFirstOnesFees) {
    auto window = OpenWindow();
    auto* institution = window->findChild<QComboBox*>("IAA01");
    ASSERT_NE(institution, nullptr);
    // The institution box starts on id 1, the first institution.
    EXPECT_EQ(institution->currentData().toInt(), 1);
    EXPECT_EQ(window->PatientGrid().TableView()->model()->rowCount(),
              window->Logic().Patients().kbmPt.RecordCount());
    EXPECT_GT(window->Logic().Patients().kbmPt.RecordCount(), 0);
    EXPECT_GT(window->FeeGrid().TableView()->model()->rowCount(), 0);
    // The fee rows take their class colours; own-pay rows the window's.
    QAbstractItemModel* fees = window->FeeGrid().TableView()->model();
    int coloured = 0;
    // Counts the cells in column 0 that have a background; the check below requires that every row
    // has one.
    for (int row = 0; row < fees->rowCount(); ++row)
        coloured += fees->index(row, 0).data(Qt::BackgroundRole).isValid() ? 1 : 0;
    EXPECT_EQ(coloured, fees->rowCount());
    EXPECT_TRUE(informed.empty()) << "opening says nothing";
}

TEST_P(InptManageWindowTest, TickingTheOwnPayBoxMarksTheRowChangedAndUntickingItUnmarksIt) {
    auto window = OpenWindow();
    MemTable& fees = window->Logic().Fees().kbmFeeList;
    QAbstractItemModel* model = window->FeeGrid().TableView()->model();
    const int box = fees.FieldIndex("VAJ39"), edited = fees.FieldIndex("IsEdit");
    ASSERT_GE(box, 0);
    ASSERT_GT(model->rowCount(), 0);
    const QModelIndex cell = model->index(0, box);
    const auto state = [&] { return cell.data(Qt::CheckStateRole).value<Qt::CheckState>(); };
    const Qt::CheckState before = state();
    const Qt::CheckState flipped = before == Qt::Checked ? Qt::Unchecked : Qt::Checked;
    ASSERT_TRUE(model->setData(cell, flipped, Qt::CheckStateRole));
    // The grid's display model may order rows differently, so view row 0 is mapped back to its
    // table row before the table is read.
    const int row = window->FeeGrid().DisplayModel().SourceRow(0);
    EXPECT_TRUE(fees.ValueAt(row, edited).AsBool());
    // Restoring the first state clears IsEdit, so a row set back to its loaded value counts as
    // unchanged.
    ASSERT_TRUE(model->setData(cell, before, Qt::CheckStateRole));
    EXPECT_FALSE(fees.ValueAt(row, edited).AsBool());
}

TEST_P(InptManageWindowTest, AnUploadFromTheMenuLogsAndShowsTheLogPage) {
    auto window = OpenWindow();
    chosenPatients = {1};
    Action(*window, "act_UpLoad")->trigger();
    EXPECT_EQ(centre->Count(InsuranceCommand::UploadFees), 1);
    EXPECT_EQ(informed.back(), "上传完毕！");
    // After the upload, the page holding the upload log is brought to the front.
    EXPECT_EQ(window->findChild<QTabWidget*>("pgcPages")->currentIndex(),
              int(inptmanage::Page::UploadLog));
    EXPECT_TRUE(Action(*window, "act_UpLoad")->isEnabled()) << "enabled again afterwards";
}

TEST_P(InptManageWindowTest, ABusyWindowRefusesCommandsAndClosingWithAMessage) {
    auto window = OpenWindow();
    // Each message box shown is closed with Escape and its text recorded.
    MsgBoxAnswerer answerer(MsgBoxAnswerer::PressEscape);
    window->Logic().SetBusy(true);
    Action(*window, "act_PreCheckout")->trigger();
    EXPECT_EQ(centre->Count(InsuranceCommand::PreCheckout), 0);
    window->close();
    EXPECT_TRUE(window->isVisible()) << "a run in progress keeps the window open";
    // Two boxes: one for the refused pre-checkout, one for the refused close.
    ASSERT_EQ(answerer.seen.size(), 2u);
    for (const auto& box : answerer.seen)
        EXPECT_EQ(box.text, inptmanage::BusyText);
    window->Logic().SetBusy(false);
    // Once busy is cleared, the close action ends the window.
    Action(*window, "act_Close")->trigger();
    EXPECT_FALSE(window->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Backends, InptManageWindowTest, ::testing::Values("sqlite", "postgresql"));

} // namespace
} // namespace vx::test
