// The matching window's logic over a fake database and a scripted centre.
#include "module/windows/WindowFixture.h"
#include "module/windows/matching/MatchingFakes.h"

#include "data/RowValues.h"
#include "windows/matching/MatchRecords.h"
#include "windows/matching/MatchingLogic.h"

#include <gtest/gtest.h>

namespace vx::test {
namespace {

using matching::MatchingLogic;

// Builds a MatchingLogic over a FakeMatchingData and a ScriptedCentre, with every clerk and window
// callback writing into the fixture's vectors. Tests drive a command and then read `said`,
// `focused` and the recorded calls.
class MatchingLogicTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Ownership of `data` passes to the logic at construction; the raw pointer stays usable
        // for as long as the logic lives.
        data = new FakeMatchingData();
        // The first row is a sub-institution: it must not be the one chosen.
        data->answers[matching::SqlInstitutions] = [](const FakeMatchingData::Call&) {
            // IAA01A is 1 for the sub-institutions 5 and 6, so only 1 and 2 remain, and 1, the
            // first of them, becomes the institution.
            return TableRows{{"IAA01", "IAA03", "IAA01A"},
                             {{Variant(5), Variant("分中心"), Variant(1)},
                              {Variant(1), Variant("市医保"), Variant(0)},
                              {Variant(6), Variant("另一分中心"), Variant(1)},
                              {Variant(2), Variant("省医保"), Variant(-1)}}};
        };
        // Every list query, and any statement left without an answer, returns items 1 and 2, so
        // each list has two rows.
        const auto items = [](const FakeMatchingData::Call&) {
            return TableRows{{"BBY01", "BBY04", "BBY05"},
                             {{Variant(1), Variant("C1"), Variant("N1")},
                              {Variant(2), Variant("C2"), Variant("N2")}}};
        };
        for (int sql : {matching::SqlSearch, matching::SqlByCentreItem, matching::SqlUnmatched,
                        matching::SqlMatched, matching::SqlMatchedInState, matching::SqlUploaded,
                        matching::SqlWrong, matching::SqlStopped})
            data->answers[sql] = items;
        data->textAnswer = items;
        // Item 2 is matched twice.
        data->answers[matching::SqlCentreItems] = [](const FakeMatchingData::Call& call) {
            TableRows rows{{"IAA01", "IAM01", "IAH01", "IAH04", "IAH05", "IAM06"}, {}};
            // The second positional argument is the item number. Item 1 gives IAM01 101, IAH01 501
            // and state 1; item 2 adds a second row with IAM01 202, IAH01 602 and state 0.
            const int item = call.args.at(1).AsInt();
            rows.values.push_back({Variant(1), Variant(100 + item), Variant(500 + item),
                                   Variant("Z"), Variant("中心"), Variant(1)});
            if (item == 2)
                rows.values.push_back({Variant(1), Variant(200 + item), Variant(600 + item),
                                       Variant("Y"), Variant("中心"), Variant(0)});
            return rows;
        };
        auto scripted = std::make_unique<ScriptedCentre>();
        centre = scripted.get();
        // Report stays implemented, so OffersReport is true while OffersUndoReport is false.
        centre->notImplemented = {InsuranceCommand::UndoReportItem};
        windows::ClerkUi clerk;
        clerk.inform = [this](const std::string& text, const std::string&) {
            said.push_back(text);
        };
        // Every confirmation is answered yes, so no command stops at a question.
        clerk.confirm = [this](const std::string& text) {
            said.push_back("ask:" + text);
            return true;
        };
        clerk.focus = [this](const std::string& control) { focused.push_back(control); };
        matching::MatchingUi ui;
        ui.selectedRows = [this] { return selected; };
        ui.chooseFromList = [this](MemTable& list, const std::string& title, const std::string&,
                                   const std::string&) {
            said.push_back("choose:" + title + ":" + std::to_string(list.RecordCount()));
            // chooseRow counts from 1, and 0 plays the clerk cancelling the choice.
            if (chooseRow == 0)
                return false;
            list.SetRecNo(chooseRow);
            return true;
        };
        ui.showList = [this](MemTable& list, const std::string& title) {
            said.push_back("list:" + title + ":" + std::to_string(list.RecordCount()));
        };
        // The search the clerk fills in is whatever the test put in `find`.
        ui.askFind = [this](int, matching::CentreItemFind& find) {
            find = this->find;
            return true;
        };
        ui.operatorId = [] { return 21; };
        ui.operatorName = [] { return std::string("李医生"); };
        logic = std::make_unique<MatchingLogic>(
            clerk, ui, std::move(scripted), std::unique_ptr<data::DataPort>(data),
            [](matching::BatchKind) {
                return std::make_unique<matching::ExchangeBatchRecord>(
                    TVXSIDataSet::Create<TestMatchRecord>(), true, nullptr);
            });
        logic->Open();
    }

    // Returns the first positional argument of each executed call of `sql`. Bound executes carry
    // no args, so this suits positional executes only.
    std::vector<int> Executed(int sql) const {
        std::vector<int> values;
        for (const auto& call : data->CallsOf(sql))
            if (call.execute)
                values.push_back(call.args.at(0).AsInt());
        return values;
    }

    FakeMatchingData* data = nullptr;
    ScriptedCentre* centre = nullptr;
    std::unique_ptr<MatchingLogic> logic;
    std::vector<std::string> said, focused;
    std::vector<int> selected;
    // The default 1 picks the first row whenever a list is offered.
    int chooseRow = 1;
    matching::CentreItemFind find;
};

TEST_F(MatchingLogicTest, OpeningOffersTopInstitutionsOnlyAndChoosesTheFirstOfThem) {
    EXPECT_EQ(logic->Institution(), 1);
    std::vector<int> offered;
    for (int row = 0; row < logic->kbmIAA1.RecordCount(); ++row)
        offered.push_back(logic->kbmIAA1.ValueAt(row, 0).AsInt());
    // Both sub-institutions are left out.
    EXPECT_EQ(offered, (std::vector<int>{1, 2}));
    EXPECT_TRUE(logic->OffersReport());
    EXPECT_FALSE(logic->OffersUndoReport());
}

TEST_F(MatchingLogicTest, EveryCommandWantsAnInstitution) {
    logic->SetInstitution(0);
    const std::pair<const char*, std::function<void()>> commands[] = {
        {"search", [&] { logic->Search("x"); }},
        {"unmatched", [&] { logic->QueryUnmatched(); }},
        {"wrong", [&] { logic->QueryWrong(); }},
        {"by centre item", [&] { logic->QueryByCentreItem(); }},
        {"match", [&] { logic->Match(); }},
        {"auto match", [&] { logic->AutoMatch(); }},
        {"by approval number", [&] { logic->MatchByApproval(); }},
        {"delete", [&] { logic->DeleteMatches(); }},
        {"upload", [&] { logic->RunBatch(matching::BatchKind::Upload); }},
        {"history", [&] { logic->ShowHistory(); }},
    };
    for (const auto& [what, command] : commands) {
        SCOPED_TRACE(what);
        focused.clear();
        // `focused` is cleared on each round, so every command must refuse by itself and move the
        // focus back to the institution box.
        EXPECT_EQ(Outcome(command), "请先选择保险机构！");
        EXPECT_EQ(focused, std::vector<std::string>{"cmbIAA01"});
    }
    EXPECT_TRUE(centre->calls.empty() || centre->Count(InsuranceCommand::UploadMatching) == 0);
}

TEST_F(MatchingLogicTest, QueriesPassTheirArgumentsAndTheTypedTextOnlyAsBoundValues) {
    logic->SetPage(matching::ItemType::ChargeItem);
    // A quote, a double quote and a percent sign typed as the search text.
    logic->Search("O'Neil\"%");
    const auto search = data->CallsOf(matching::SqlSearch).at(0);
    EXPECT_TRUE(search.args.empty());
    // The typed percent is escaped with ! and the text is wrapped in % for LIKE. The quotes stay
    // as typed because the value is bound. P1 is the ChargeItem page's 2 and P2 is the institution
    // 1.
    EXPECT_EQ(search.params.at("TextLike").AsText(), "%O'Neil\"!%%");
    EXPECT_EQ(search.params.at("P1").AsInt(), 2);
    EXPECT_EQ(search.params.at("P2").AsInt(), 1);
    EXPECT_EQ(said.back(), "查询完毕！");
    // The list follows its cursor: the first item's centre rows, then their first ratios.
    EXPECT_EQ(data->CallsOf(matching::SqlCentreItems).back().args.at(1).AsInt(), 1);
    // 501 is the IAH01 of item 1's first centre row, so the ratios follow that row.
    EXPECT_EQ(data->CallsOf(matching::SqlRates).back().args.at(0).AsInt(), 501);

    logic->QueryInState(matching::MatchState::Refused);
    const auto state = data->CallsOf(matching::SqlMatchedInState).at(0);
    // This query is positional; its 1 and 2 match the institution and page seen above as P2 and
    // P1.
    EXPECT_EQ(state.args, (std::vector<Variant>{Variant(1), Variant(2), Variant(3)}));

    logic->QueryWrong();
    ASSERT_EQ(data->CallsOf(matching::SqlPrepareWrong).size(), 1u);
    EXPECT_TRUE(data->CallsOf(matching::SqlPrepareWrong)[0].execute);

    // An apostrophe in the key and a comment marker in IAW03 must both arrive unchanged as bound
    // values.
    find = {"阿'莫", "--", "", ""};
    logic->QueryByCentreItem();
    const auto byCentre = data->CallsOf(matching::SqlByCentreItem).at(0);
    EXPECT_TRUE(byCentre.args.empty());
    EXPECT_EQ(byCentre.params.at("KeyLike").AsText(), "%阿'莫%");
    EXPECT_EQ(byCentre.params.at("IAW03").AsText(), "--");
    EXPECT_EQ(byCentre.params.at("P1").AsInt(), 2);
}

TEST_F(MatchingLogicTest, DeletingADuplicateAsksWhichOneAndUndoesNoCentreSide) {
    logic->QueryMatched();
    // Selected rows count from 1. Row 2 is item 2, which has two matches, so the clerk is asked to
    // choose. The second match, IAM01 202 in state 0, is deleted without any centre undo.
    selected = {2};
    chooseRow = 2;
    logic->DeleteMatches();
    EXPECT_EQ(Executed(matching::SqlDeleteMatch), std::vector<int>{202});
    EXPECT_EQ(centre->Count(InsuranceCommand::UndoUploadMatching), 0);
    EXPECT_EQ(said.back(), "删除对码成功！");
}

TEST_F(MatchingLogicTest, DeletingAnUploadedSingleMatchUndoesItAtTheCentreFirst) {
    logic->QueryMatched();
    selected = {1};
    // Item 1 has a single match in state 1, so its centre side is undone before the local delete
    // of 101.
    logic->DeleteMatches();
    EXPECT_EQ(centre->Count(InsuranceCommand::UndoUploadMatching), 1);
    EXPECT_EQ(Executed(matching::SqlDeleteMatch), std::vector<int>{101});

    // This time the centre refuses the undo. The error carries the item name N1 and the centre's
    // message, and no second local delete runs.
    centre->answers[InsuranceCommand::UndoUploadMatching] = [this](int, std::string&) {
        centre->lastError = "已结算";
        return CommandResult::Failed;
    };
    EXPECT_EQ(Outcome([&] { logic->DeleteMatches(); }),
              "撤销项目（N1）中心端对码信息失败，出错信息：已结算");
    EXPECT_EQ(Executed(matching::SqlDeleteMatch).size(), 1u);
}

TEST_F(MatchingLogicTest, CancellingTheDuplicateChoiceStopsTheWholeDeletion) {
    logic->QueryMatched();
    // Item 2 comes first and needs a choice. Cancelling that choice also spares item 1 and leaves
    // the list's controls enabled again.
    selected = {2, 1};
    chooseRow = 0;
    EXPECT_EQ(Outcome([&] { logic->DeleteMatches(); }), "删除对码终止");
    EXPECT_TRUE(Executed(matching::SqlDeleteMatch).empty());
    EXPECT_EQ(centre->Count(InsuranceCommand::UndoUploadMatching), 0);
    EXPECT_FALSE(logic->Hospital().ControlsDisabled());
}

TEST_F(MatchingLogicTest, AutomaticMatchingsRunLongAndShowWhatTheyMatched) {
    struct Case {
        const char* what;
        std::function<void()> run;
        int found;
        std::vector<std::string> said;
    };
    const Case cases[] = {
        {"general, nothing found",
         [&] { logic->AutoMatch(); },
         0,
         {"自动对码完毕，本次未找到可以匹配的项目！"}},
        {"general, pairs found",
         [&] { logic->AutoMatch(); },
         2,
         {"自动对码完毕，请再人工核对自动匹配成功的项目！", "list:自动匹配成功项目:2"}},
        {"by approval number",
         [&] { logic->MatchByApproval(); },
         1,
         {"国药准字自动匹配完毕，请再人工核对自动匹配成功的项目！",
          "list:国药准字自动匹配成功项目:1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        said.clear();
        // Captures `c` by reference, so each case's answer holds c.found identical pairs; the
        // lambda is replaced before the next case runs.
        data->textAnswer = [&](const FakeMatchingData::Call&) {
            TableRows rows{{"BBY04", "BBY05", "BAG15", "IAH04", "IAH05", "IAH06"}, {}};
            for (int i = 0; i < c.found; ++i)
                rows.values.push_back({Variant("C"), Variant("N"), Variant("国药准字"),
                                       Variant("Z"), Variant("中心"), Variant("商品")});
            return rows;
        };
        c.run();
        // The messages must match exactly, so with no pairs there is only the notice and no list
        // is shown.
        EXPECT_EQ(said, c.said);
        // The last call of each run must use the long statement timeout.
        EXPECT_EQ(data->calls.back().timeout, matching::LongStatementTimeout);
    }
    // The operator's name reaches the statement as the EmpName parameter.
    EXPECT_EQ(data->calls.back().params.at("EmpName").AsText(), "李医生");
}

TEST_F(MatchingLogicTest, MatchingByApprovalNumberStopsOnARepeatedNumberWhenTheClerkSaysNo) {
    data->answers[matching::SqlApprovalRepeated] = [](const FakeMatchingData::Call&) {
        // Every approval number is reported as repeated, so the clerk is asked.
        return TableRows{{"isRepeated"}, {{Variant(1)}}};
    };
    std::vector<std::string> asked;
    matching::MatchingUi ui = logic->Ui();
    ui.askTitled = [&](const std::string&, const std::string& title) {
        asked.push_back(title);
        // Answers yes to the first prompt and no to whether to continue.
        return title != "请选择是否继续对码";
    };
    logic->SetUi(ui);
    const std::size_t before = data->calls.size();
    logic->MatchByApproval();
    EXPECT_EQ(asked, (std::vector<std::string>{"对码提示...", "请选择是否继续对码"}));
    // Only the repeat check ran; the matching statement itself never did.
    EXPECT_EQ(data->calls.size(), before + 1); // 2514 only
}

} // namespace
} // namespace vx::test
