// The generic code mapping window as a clerk drives it, offscreen: the platform and its
// category tree, the record lists and the state column, a mapping saved from the strip.
#include "module/windows/WindowFixture.h"

#include "data/RowValues.h"
#include "grid/GridControl.h"
#include "windows/codematch/TfrmMatch.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>

namespace vx::test {
namespace {

// Each test runs once per backend named in the instantiation below, on the demo hospital opened
// fresh in SetUp.
class CodeMatchWindowTest : public WindowFixture {
protected:
    void SetUp() override { OpenDemoHospital(); }

    // Builds the window with a scripted centre and sends its messages into the fixture. tell
    // appends to warned or informed according to the warning flag, and ask records the question
    // and returns answerYes, so a test reads messages afterwards instead of meeting modal boxes.
    // SetUi is called before EnsureConstructed and show.
    std::unique_ptr<TfrmMatch> OpenWindow() {
        EnsureQtApplication();
        auto window =
            std::make_unique<TfrmMatch>(nullptr, std::make_unique<ScriptedCentre>(), TestData());
        codematch::CodeMatchUi ui;
        ui.tell = [this](const std::string& text, const std::string&, bool warning) {
            (warning ? warned : informed).push_back(text);
        };
        ui.ask = [this](const std::string& text, const std::string&) {
            questions.push_back(text);
            return answerYes;
        };
        window->SetUi(TestClerkUi(), std::move(ui));
        window->EnsureConstructed();
        window->show();
        return window;
    }
};

TEST_P(CodeMatchWindowTest, ShowsTheTreeAndMapsARecord) {
    auto window = OpenWindow();
    EXPECT_EQ(window->windowTitle(), "编码对照");
    EXPECT_EQ(window->findChild<QComboBox*>("cmbEAA01")->currentText(), "区域卫生信息平台");
    QTreeWidget& tree = window->CategoryTree();
    ASSERT_EQ(tree.topLevelItemCount(), 2);
    EXPECT_EQ(tree.topLevelItem(0)->text(0), "科室对照");
    ASSERT_EQ(tree.topLevelItem(0)->childCount(), 1);
    EXPECT_EQ(tree.topLevelItem(0)->child(0)->text(0), "临床科室对照");

    // The selected category decides which records the actMatched action loads; the demo data has
    // four mapped records under the first top-level category.
    tree.setCurrentItem(tree.topLevelItem(0));
    window->findChild<QAction*>("actMatched")->trigger();
    QAbstractItemModel* model = window->RecordGrid().TableView()->model();
    EXPECT_EQ(model->rowCount(), 4);
    // The state column is looked up by field name in the logic's table, so the check does not
    // depend on column order.
    const int state = window->Logic().kbmZAM1.FieldIndex("ZAM13");
    EXPECT_EQ(model->index(0, state).data().toString(), "已对照");

    window->findChild<QAction*>("actUnmatched")->trigger();
    ASSERT_GT(model->rowCount(), 0);
    EXPECT_EQ(model->index(0, state).data().toString(), "未对照");
    // The current unmatched record's ID is kept so the stored mapping can be checked against
    // ZAM03.
    const std::string id = data::CurrentText(window->Logic().kbmZAM1, "ID");
    window->findChild<QLineEdit*>("edtZAM08")->setText("平台科室");
    window->findChild<QLineEdit*>("edtZAM04")->setText("PT-77");
    window->findChild<QPushButton*>("btnSaveMapping")->click();
    EXPECT_EQ(informed.back(), "保存对照信息成功！");
    // Exactly one row must carry the typed code and the record's ID, and the save must also have
    // filled ZAM06.
    EXPECT_EQ(Scalar("select count(*) from ZAM1 where ZAM04 = 'PT-77' and ZAM03 = '" + id +
                     "' and ZAM06 is not null"),
              1);
    // The strip is cleared for the next record, its dates back to their defaults.
    EXPECT_TRUE(window->findChild<QLineEdit*>("edtZAM04")->text().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Backends, CodeMatchWindowTest, ::testing::Values("sqlite", "postgresql"));

} // namespace
} // namespace vx::test
