// The matching windows offscreen over a fake database: what they show, their commands through
// the bars and buttons, and the browse and history windows' choices.
#include "module/ModuleFixture.h"
#include "module/frame/ModalWindows.h"
#include "module/windows/WindowFixture.h"
#include "module/windows/matching/MatchingFakes.h"

#include "data/RowValues.h"
#include "grid/GridControl.h"
#include "windows/matching/MatchRecords.h"
#include "windows/matching/TfrmHistoryIAM2.h"
#include "windows/matching/TfrmShowDataSet.h"
#include "windows/matching/TfrmVXInsurance_IAM1.h"
#include "windows/matching/TfrmVXInsurance_IAM1_Edit.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

namespace vx::test {
namespace {

/// The demo's shape in a few rows: two top institutions and a sub-institution, three drugs of
/// which the second is matched twice in two states.
std::unique_ptr<FakeMatchingData> MatchingData() {
    // Every answer is keyed by its SQL constant and receives the call, so an answer can read the
    // call's arguments and vary its rows by them.
    auto data = std::make_unique<FakeMatchingData>();
    // Institution 7 carries IAA01A = 1. The opening test expects it to be absent from the box and
    // institution 1 to be current.
    data->answers[matching::SqlInstitutions] = [](const FakeMatchingData::Call&) {
        return TableRows{{"IAA01", "IAA03", "IAA01A"},
                         {{Variant(7), Variant("区分中心"), Variant(1)},
                          {Variant(1), Variant("市医保"), Variant(0)},
                          {Variant(2), Variant("省医保"), Variant(0)}}};
    };
    data->answers[matching::SqlMatched] = [](const FakeMatchingData::Call&) {
        return TableRows{{"BBY01", "BBY04", "BBY05", "IAM06_Color"},
                         {{Variant(1), Variant("C1"), Variant("阿莫西林胶囊"), Variant(2)},
                          {Variant(2), Variant("C2"), Variant("头孢克肟片"), Variant(1)},
                          {Variant(3), Variant("C3"), Variant("维生素C片"), Variant(3)}}};
    };
    // The item id comes from the second argument. Each centre row gets IAM01 = 100 + item and
    // IAH01 = 500 + item. Only item 2 gets a second row: it has states 1 and 3, while every other
    // item has one row in state 2. For item 2 the first row's IAH01 is therefore 502.
    data->answers[matching::SqlCentreItems] = [](const FakeMatchingData::Call& call) {
        TableRows rows{{"IAA01", "IAA03", "IAM01", "IAH01", "IAH04", "IAH05", "IAM06"}, {}};
        const int item = call.args.at(1).AsInt();
        rows.values.push_back({Variant(1), Variant("市医保"), Variant(100 + item),
                               Variant(500 + item), Variant("Z"), Variant("中心品"),
                               Variant(item == 2 ? 1 : 2)});
        if (item == 2)
            rows.values.push_back({Variant(1), Variant("市医保"), Variant(200), Variant(600),
                                   Variant("Y"), Variant("中心品"), Variant(3)});
        return rows;
    };
    // Echoes the asked id as BBY01 and builds BBY04 from it, so item 1 reads back as code "C1".
    data->answers[matching::SqlHospitalItem] = [](const FakeMatchingData::Call& call) {
        const int item = call.args.at(0).AsInt();
        return TableRows{{"BBY01", "BBY04", "BBY05"},
                         {{Variant(item), Variant("C" + std::to_string(item)), Variant("药品")}}};
    };
    return data;
}

// Each test opens its own window, and through OpenWindow gets pointers into that window's fake
// data and centre.
class MatchingWindowTest : public ModuleFixture {
protected:
    // The Qt application must exist before OpenWindow builds any widget.
    void SetUp() override {
        ModuleFixture::SetUp();
        BindAndConnect();
        EnsureQtApplication();
    }

    // The raw pointers are taken before ownership moves into the window. They stay usable only
    // while the returned window lives.
    std::unique_ptr<TfrmVXInsurance_IAM1> OpenWindow() {
        auto owned = MatchingData();
        data = owned.get();
        auto scripted = std::make_unique<ScriptedCentre>();
        centre = scripted.get();
        // These two commands are reported as not implemented, which is what hides the two upload
        // actions in the opening test.
        centre->notImplemented = {InsuranceCommand::ReportItem, InsuranceCommand::UndoReportItem};
        // The batch factory ignores the kind. It gives every batch a fresh TestMatchRecord data
        // set.
        auto window = std::make_unique<TfrmVXInsurance_IAM1>(
            nullptr, std::move(scripted), std::move(owned), [](matching::BatchKind) {
                return std::make_unique<matching::ExchangeBatchRecord>(
                    TVXSIDataSet::Create<TestMatchRecord>(), true, nullptr);
            });
        windows::ClerkUi clerk;
        // Texts the window informs are collected in `said`; the caption is dropped.
        clerk.inform = [this](const std::string& text, const std::string&) {
            said.push_back(text);
        };
        matching::MatchingUi ui;
        // Each edit is recorded as institution * 100 + the hospital row's BBY01. For example,
        // institution 1 with row BBY01 = 3 records 103.
        ui.editMatch = [this](int institution, MemTable& hospital, matching::ItemType, MemTable&) {
            edited.push_back(institution * 100 + data::CurrentInt(hospital, "BBY01"));
        };
        window->SetUi(clerk, ui);
        window->EnsureConstructed();
        window->show();
        return window;
    }

    // A missing action records a failure that names it, and the pointer is still returned as
    // found.
    static QAction* Action(QWidget& window, const char* name) {
        QAction* action = window.findChild<QAction*>(name);
        EXPECT_NE(action, nullptr) << name;
        return action;
    }

    // Not owned: both point into the window that the last OpenWindow returned.
    FakeMatchingData* data = nullptr;
    ScriptedCentre* centre = nullptr;
    // Every informed text, in order.
    std::vector<std::string> said;
    // One code per opened editor, built as institution * 100 + BBY01.
    std::vector<int> edited;
};

TEST_F(MatchingWindowTest, OpeningOffersTopInstitutionsAndHidesWhatNoDriverOffers) {
    auto window = OpenWindow();
    auto* institution = window->findChild<QComboBox*>("cmbIAA01");
    ASSERT_NE(institution, nullptr);
    // Institution 1 is current and institution 7 is not offered at all.
    EXPECT_EQ(institution->currentData().toInt(), 1);
    EXPECT_EQ(institution->findData(7), -1);
    // Hidden because the scripted centre reports ReportItem and UndoReportItem as not implemented.
    EXPECT_FALSE(Action(*window, "act_UpLoadHosItem")->isVisible());
    EXPECT_FALSE(Action(*window, "act_UpLoadHosItem_Undo")->isVisible());
    auto* pages = window->findChild<QTabWidget*>("pcLocal");
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->tabText(0), QString::fromUtf8("医院药品目录"));
    // Opening informs nothing.
    EXPECT_TRUE(said.empty());
}

TEST_F(MatchingWindowTest, AnOpenWindowTakesTheTextOfASecondOpening) {
    auto window = OpenWindow();
    auto* pages = window->findChild<QTabWidget*>("pcLocal");
    ASSERT_NE(pages, nullptr);
    ASSERT_EQ(pages->currentIndex(), 0);
    // The page number in the command text counts from 1, so "Page=3" selects tab index 2.
    window->ApplyCommandText("Page=3");
    EXPECT_EQ(pages->currentIndex(), 2);
}

TEST_F(MatchingWindowTest, AQueryFillsTheListAndTheCentreItemsShowTheirStatesColours) {
    auto window = OpenWindow();
    // The query informs exactly one text, its completion message.
    Action(*window, "act_QRY_MATCHED_ITEM")->trigger();
    EXPECT_EQ(said, std::vector<std::string>{"查询完毕！"});
    QAbstractItemModel* items = window->HospitalGrid(matching::ItemType::Drug).TableView()->model();
    ASSERT_EQ(items->rowCount(), 3);
    // The model's columns follow the table's fields, so the field index doubles as the column.
    const int state = window->Logic().kbmMed.FieldIndex("IAM06_Color");
    // The first drug has IAM06_Color 2 in the fake, and that value shows as text rather than as a
    // number.
    EXPECT_EQ(items->index(0, state).data().toString(), QString::fromUtf8("审核通过"));
    // The second item is matched twice: waiting (yellow) and refused (red).
    window->Logic().kbmMed.SetRecNo(2);
    // After moving to record 2, the centre grid holds the fake's two rows for item 2.
    QAbstractItemModel* centreRows = window->CentreGrid().TableView()->model();
    ASSERT_EQ(centreRows->rowCount(), 2);
    // Reads the background brush of column 3 of a centre row.
    const auto colour = [&](int row) {
        return centreRows->index(row, 3).data(Qt::BackgroundRole).value<QBrush>().color();
    };
    EXPECT_EQ(colour(0), QColor(255, 255, 0));
    EXPECT_EQ(colour(1), QColor(255, 0, 0));
    // The rates were read last for the first centre row of item 2, whose IAH01 is 500 + 2.
    EXPECT_EQ(data->CallsOf(matching::SqlRates).back().args.at(0).AsInt(), 502);
}

TEST_F(MatchingWindowTest, ADoubleClickOnAnItemOpensTheEditorForIt) {
    auto window = OpenWindow();
    Action(*window, "act_QRY_MATCHED_ITEM")->trigger();
    QTableView* table = window->HospitalGrid(matching::ItemType::Drug).TableView();
    // Record 3 is the third row, which is why the double-click goes to model row index 2.
    window->Logic().kbmMed.SetRecNo(3);
    emit table->doubleClicked(table->model()->index(2, 1));
    // Institution 1 and BBY01 3 give 100 + 3.
    EXPECT_EQ(edited, std::vector<int>{103});
}

TEST_F(MatchingWindowTest, WithoutAnInstitutionACommandFocusesTheBoxAndSaysSo) {
    auto window = OpenWindow();
    // Message boxes are answered with Escape and their texts are kept in `seen`.
    MsgBoxAnswerer boxes(MsgBoxAnswerer::PressEscape);
    // Index 0 leaves no institution chosen, so the command stops at the check.
    window->findChild<QComboBox*>("cmbIAA01")->setCurrentIndex(0);
    Action(*window, "act_AutoMatch")->trigger();
    // Exactly one box appears, asking for an institution first.
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(boxes.seen[0].text, "请先选择保险机构！");
}

TEST_F(MatchingWindowTest, TheEditorShowsTheItemSavesItAndTheReducedInstitutionHidesTheGroup) {
    auto owned = MatchingData();
    FakeMatchingData* fake = owned.get();
    MemTable hospital, institutions;
    // The hospital list's current row has BBY01 1, so the editor reads the fake's item 1, whose
    // code is "C1".
    FillTable(hospital, {{"BBY01"}, {{Variant(1)}, {Variant(2)}}});
    FillTable(institutions,
              {{"IAA01", "IAA03"},
               {{Variant(1), Variant("市医保")}, {Variant(23), Variant("简化机构")}}});
    TfrmVXInsurance_IAM1_Edit window(nullptr, std::make_unique<ScriptedCentre>(), std::move(owned));
    std::vector<matching::MatchRow> stored;
    matching::MatchEditUi editUi;
    editUi.storeMatch = [&](const matching::MatchRow& row) { stored.push_back(row); };
    // An empty clerk UI is given, so the save message reaches a real box and is caught by `boxes`.
    window.SetUi({}, editUi);
    window.EnsureConstructed();
    window.Prepare(1, hospital, matching::ItemType::Drug, institutions);
    window.show();
    MsgBoxAnswerer boxes(MsgBoxAnswerer::PressEscape);
    // The code field shows the hospital item's BBY04 and cannot be edited.
    EXPECT_EQ(window.findChild<QLineEdit*>("edtIAM12")->text(), QString("C1"));
    EXPECT_FALSE(window.findChild<QLineEdit*>("edtIAM12")->isEnabled());
    window.findChild<QLineEdit*>("edtIAH04")->setText("ZX1");
    window.findChild<QLineEdit*>("dtIAM10")->setText("2026-01-02");
    // Saving hands one row to storeMatch, carrying the typed IAH04, and announces success in a
    // box.
    window.findChild<QPushButton*>("btnSave")->click();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].at("IAH04").AsText(), "ZX1");
    EXPECT_EQ(boxes.seen.back().text, "保存对码信息成功！");
    (void)fake;

    auto* institution = window.findChild<QComboBox*>("cmbIAA01");
    // Choosing institution 23 switches the logic to reduced, and the match group is hidden.
    institution->setCurrentIndex(institution->findData(23));
    EXPECT_TRUE(window.Logic().Reduced());
    EXPECT_TRUE(window.findChild<QGroupBox*>("grpMatch")->isHidden());
}

TEST_F(MatchingWindowTest, TheBrowseWindowChoosesByDoubleClickAndNotByClosing) {
    MemTable list;
    FillTable(list,
              {{"IAM01", "IAH05"}, {{Variant(1), Variant("甲")}, {Variant(2), Variant("乙")}}});
    // The hook runs when the browse window is shown. It makes model row 1 current and
    // double-clicks it.
    WhenShown<TfrmShowDataSet>([](TfrmShowDataSet& window) {
        QTableView* table = window.Grid().TableView();
        table->setCurrentIndex(table->model()->index(1, 0));
        emit table->doubleClicked(table->model()->index(1, 0));
    });
    // A double-click chooses: ChooseRow returns true and leaves the list's current row on the
    // clicked one, IAM01 2.
    EXPECT_TRUE(TfrmShowDataSet::ChooseRow(list, "重复对码信息",
                                           "请点击选择需要删除的重复对码记录！", "MatchInfoRe"));
    EXPECT_EQ(data::CurrentInt(list, "IAM01"), 2);
    // Closing the window instead of double-clicking makes ChooseRow return false. The title comes
    // from the third argument.
    WhenShown<TfrmShowDataSet>([](TfrmShowDataSet& window) {
        EXPECT_EQ(window.windowTitle(), QString::fromUtf8("请点击选择需要删除的重复对码记录！"));
        window.close();
    });
    EXPECT_FALSE(TfrmShowDataSet::ChooseRow(list, "重复对码信息",
                                            "请点击选择需要删除的重复对码记录！", "MatchInfoRe"));
    FreeDeletedWindows();
}

// Row IAM01 9 has state 0 and a null IAM07; row 8 has state 4.
TEST_F(MatchingWindowTest, AHistoryRowIsDeletedOnceAndShownRed) {
    auto owned = std::make_unique<FakeMatchingData>();
    FakeMatchingData* fake = owned.get();
    fake->answers[matching::SqlHistory] = [](const FakeMatchingData::Call&) {
        return TableRows{
            {"IAM01", "IAM06", "IAM07"},
            {{Variant(9), Variant(0), Variant()}, {Variant(8), Variant(4), Variant("旧")}}};
    };
    std::vector<std::string> told;
    windows::ClerkUi ui;
    ui.inform = [&](const std::string& text, const std::string&) { told.push_back(text); };
    // Every confirmation is answered yes, so the delete goes ahead.
    ui.confirm = [](const std::string&) { return true; };
    TfrmHistoryIAM2 window(nullptr, /*deletable*/ true, std::move(owned), ui);
    ASSERT_TRUE(window.Load(1, 5, "阿莫西林"));
    window.show();
    QTableView* table = window.Grid().TableView();
    const int state = window.History().kbmHistory.FieldIndex("IAM06");
    // State 0 shows as text in the IAM06 column.
    EXPECT_EQ(table->model()->index(0, state).data().toString(), QString::fromUtf8("已对码未上传"));
    table->selectRow(0);
    // Deleting the first row marks it deleted exactly once, by IAM01 9, reports through inform,
    // and paints the row red.
    window.DeleteAction()->trigger();
    EXPECT_EQ(told.back(), "删除成功！");
    ASSERT_EQ(fake->CallsOf(matching::SqlMarkHistoryDeleted).size(), 1u);
    EXPECT_EQ(fake->CallsOf(matching::SqlMarkHistoryDeleted)[0].params.at("IAM01").AsInt(), 9);
    EXPECT_EQ(table->model()->index(0, 0).data(Qt::ForegroundRole).value<QBrush>().color(),
              QColor(Qt::red));
    // Boxes are caught only from here on, so the first delete's messages all went through
    // ui.inform.
    MsgBoxAnswerer boxes(MsgBoxAnswerer::PressEscape);
    // The row is already marked deleted, so a second delete shows a box and runs no second update.
    window.DeleteAction()->trigger();
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(boxes.seen[0].text, "当前选择记录已删除！");
    EXPECT_EQ(fake->CallsOf(matching::SqlMarkHistoryDeleted).size(), 1u);

    // With no answer for SqlHistory, Load finds no rows. It returns false and names the item in
    // its message.
    TfrmHistoryIAM2 empty(nullptr, true, std::make_unique<FakeMatchingData>(), ui);
    EXPECT_FALSE(empty.Load(1, 6, "青霉素"));
    EXPECT_EQ(told.back(), "当前项目“青霉素”无历史对码信息！");
}

} // namespace
} // namespace vx::test
