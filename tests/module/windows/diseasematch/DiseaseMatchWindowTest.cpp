// The disease matching window as a clerk drives it, offscreen: its lists through the bar, the
// matched pane following the cursor, and the dialog opened on the current disease.
#include "module/windows/WindowFixture.h"

#include "data/RowValues.h"
#include "grid/GridControl.h"
#include "module/frame/ModalWindows.h"
#include "windows/diseasematch/TfrmVXInsurance_IBO1.h"
#include "windows/diseasematch/TfrmVXInsurance_IBO1_Edit.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QTableView>

namespace vx::test {
namespace {

// Fixture that opens the demo hospital before each test; each test runs once for each backend name
// given at the instantiation below.
class DiseaseMatchWindowTest : public WindowFixture {
protected:
    void SetUp() override { OpenDemoHospital(); }

    // Builds the matching window with no parent, a fresh scripted centre and the test data,
    // applies the clerk's UI, then constructs and shows it. The caller owns the returned window,
    // so it closes when the test's pointer goes out of scope.
    std::unique_ptr<TfrmVXInsurance_IBO1> OpenWindow() {
        EnsureQtApplication();
        auto window = std::make_unique<TfrmVXInsurance_IBO1>(
            nullptr, std::make_unique<ScriptedCentre>(), TestData());
        window->SetUi(TestClerkUi());
        window->EnsureConstructed();
        window->show();
        return window;
    }
};

TEST_P(DiseaseMatchWindowTest, ListsThroughTheBarAndFollowsTheCursor) {
    auto window = OpenWindow();
    EXPECT_EQ(window->windowTitle(), "保险疾病目录对应");
    // The institution box starts on institution 1, which the count below depends on.
    EXPECT_EQ(window->findChild<QComboBox*>("cmbIAA01")->currentData().toInt(), 1);
    window->findChild<QAction*>("act_QRY_MATCHED_ITEM")->trigger();
    // The expected row count is read straight from the database, so the check holds for whatever
    // matched rows the demo data holds for institution 1.
    const int matched = Scalar("select count(*) from IBO1 where IAA01 = 1");
    EXPECT_EQ(window->DiseaseGrid().TableView()->model()->rowCount(), matched);
    // The matched pane holds a single row, the match of the disease under the cursor.
    EXPECT_EQ(window->MatchGrid().TableView()->model()->rowCount(), 1);

    // The search box's Enter runs the search, which leaves the filter without a base.
    auto* key = window->findChild<QLineEdit*>("edtFindKey");
    // A key no disease can match, so both panes have to end up empty.
    key->setText("zzz-none");
    emit key->returnPressed();
    EXPECT_EQ(window->DiseaseGrid().TableView()->model()->rowCount(), 0);
    EXPECT_EQ(window->MatchGrid().TableView()->model()->rowCount(), 0);
}

TEST_P(DiseaseMatchWindowTest, TheDialogShowsTheCurrentDisease) {
    auto window = OpenWindow();
    window->findChild<QAction*>("act_QRY_NOMATCHED_ITEM")->trigger();
    // The dialog is given the window's own tables, so the expected texts come from the row
    // kbmDiagnose currently sits on.
    diseasematch::DiseaseMatchLogic& logic = window->Logic();
    TfrmVXInsurance_IBO1_Edit dialog(nullptr, std::make_unique<ScriptedCentre>(), TestData());
    dialog.SetUi(TestClerkUi());
    dialog.EnsureConstructed();
    // Prepared for institution 1: edtIBO11 must show BAK02 of the current disease and stay
    // disabled, and edtIAD04 must show BAK05.
    dialog.Prepare(1, logic.kbmDiagnose, logic.kbmIAA1);
    EXPECT_EQ(dialog.windowTitle(), "保险疾病目录对码编辑窗口");
    EXPECT_EQ(dialog.findChild<QLineEdit*>("edtIBO11")->text().toStdString(),
              data::CurrentText(logic.kbmDiagnose, "BAK02"));
    EXPECT_FALSE(dialog.findChild<QLineEdit*>("edtIBO11")->isEnabled());
    EXPECT_EQ(dialog.findChild<QLineEdit*>("edtIAD04")->text().toStdString(),
              data::CurrentText(logic.kbmDiagnose, "BAK05"));
    EXPECT_EQ(dialog.findChild<QComboBox*>("cmbIAA01")->currentData().toInt(), 1);
}

INSTANTIATE_TEST_SUITE_P(Backends, DiseaseMatchWindowTest,
                         ::testing::Values("sqlite", "postgresql"));

} // namespace
} // namespace vx::test
