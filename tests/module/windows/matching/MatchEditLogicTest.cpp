// The matching editor over a fake database: loading an item's match, stepping through the
// hospital list, the centre search and saving.
#include "module/windows/WindowFixture.h"
#include "module/windows/matching/MatchingFakes.h"

#include "data/RowValues.h"
#include "windows/matching/MatchEditLogic.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

namespace vx::test {
namespace {

using matching::MatchEditLogic;
using matching::MatchRow;

// Fixed start date, used for the item 1 match and for saved matches.
const DateTime Jan1 = DateTime::FromParts(2026, 1, 1);

class MatchEditLogicTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Three hospital items keyed by BBY01; the logic steps through this table.
        FillTable(hospital, {{"BBY01"}, {{Variant(1)}, {Variant(2)}, {Variant(3)}}});
        // Created raw because the unique_ptr handed to the logic takes it over, while the fixture
        // keeps the pointer to read calls and script answers.
        data = new FakeMatchingData();
        // The item's row is built from the first argument: code H<n> and a name holding a quote,
        // an ampersand and an angle bracket to check escaping. The price FromScaled(125000)
        // appears in the search request as 12.50.
        data->answers[matching::SqlHospitalItem] = [](const FakeMatchingData::Call& call) {
            const int item = call.args.at(0).AsInt();
            return TableRows{
                {"BBY01", "BBY04", "BBY05", "BBY06", "BBY08", "BBY25", "BAP02", "BAG15", "BDN01"},
                {{Variant(item), Variant("H" + std::to_string(item)),
                  Variant("药品\"&<" + std::to_string(item)), Variant("0.25g"), Variant("盒"),
                  Variant(Currency::FromScaled(125000)), Variant("片剂"), Variant("国药准字H1"),
                  Variant("1")}}};
        };
        // Item 1 is matched with every value, item 3 without price, conversion and date.
        data->answers[matching::SqlCurrentMatch] = [](const FakeMatchingData::Call& call) {
            // The item number is the second argument here. Items 1 and 3 have a match and item 2
            // has none.
            const int item = call.args.at(1).AsInt();
            TableRows rows{{"IAH01", "IAH04", "IAH05", "IAH18", "IAW03", "IAM05", "IAM07", "IAM10",
                            "IAM12", "IAM13", "IAM17"},
                           {}};
            if (item == 1)
                rows.values.push_back(
                    {Variant(501), Variant("Z1"), Variant("中心一"), Variant(Currency::FromInt(9)),
                     Variant("01"), Variant(Currency::FromInt(8)), Variant("说明一"), Variant(Jan1),
                     Variant("M1"), Variant("对码名一"), Variant(Currency::FromInt(2))});
            if (item == 3)
                rows.values.push_back({Variant(503), Variant("Z3"), Variant("中心三"), Variant(),
                                       Variant("02"), Variant(), Variant(), Variant(), Variant(),
                                       Variant(), Variant()});
            return rows;
        };
        data->answers[matching::SqlRepayKinds] = [](const FakeMatchingData::Call&) {
            return TableRows{{"IAW03", "IAW04"}, {{Variant("01"), Variant("甲类")}}};
        };
        // The centre goes to the logic as a unique_ptr; the raw pointer lets tests script its
        // answers.
        auto scripted = std::make_unique<ScriptedCentre>();
        centre = scripted.get();
        centre->params = &params;
        // Starts with no parameters set; a test that needs one sets it again before showing an
        // item.
        SetMatchingParams(params, {});
        windows::ClerkUi clerk;
        clerk.inform = [this](const std::string& text, const std::string&) {
            said.push_back(text);
        };
        clerk.focus = [this](const std::string& control) { focused.push_back(control); };
        matching::MatchEditUi ui;
        ui.isAdministrator = [this] { return administrator; };
        // Stored matches are collected, so tests read each saved row.
        ui.storeMatch = [this](const MatchRow& row) { stored.push_back(row); };
        // Operator id 21 and a name, which comes back as BCE03 in the saved row.
        ui.operatorId = [] { return 21; };
        ui.operatorName = [] { return std::string("李医生"); };
        logic = std::make_unique<MatchEditLogic>(clerk, ui, std::move(scripted),
                                                 std::unique_ptr<data::DataPort>(data));
        // Create runs once, before any Show.
        logic->Create();
    }

    void ShowItem(int recNo, int institution = 1) {
        // The record moves before Show, so Show loads the item under the cursor; the institution
        // defaults to 1.
        hospital.SetRecNo(recNo);
        logic->Show(institution, hospital, matching::ItemType::Drug, institutions);
    }

    // Text of a field in the current centre item row.
    std::string Centre(const char* field) { return data::CurrentText(logic->kbmIAH1, field); }

    MemTable hospital, institutions;
    FakeMatchingData* data = nullptr; ///< owned by the logic
    ScriptedCentre* centre = nullptr;
    TIAJ1Reader params;
    std::unique_ptr<MatchEditLogic> logic;
    std::vector<std::string> said, focused;
    std::vector<MatchRow> stored;
    bool administrator = true;
};

TEST_F(MatchEditLogicTest, SteppingShowsEachItemsOwnMatchAndNothingOfTheItemBefore) {
    // Item 1 fills every field from its match, including the hospital code M1 stored on it.
    ShowItem(1);
    const matching::MatchFields& f = logic->fields;
    ASSERT_TRUE(f.price && f.unitConversion && f.start);
    EXPECT_EQ(*f.price, Currency::FromInt(8));
    EXPECT_EQ(f.hospitalCode, "M1");
    EXPECT_EQ(f.note, "说明一");
    EXPECT_EQ(Centre("IAH04"), "Z1");

    struct Step {
        const char* what;
        std::function<void()> move;
        int item;
        std::string centreCode, hospitalCode, hospitalName;
    };
    // Items 2 and 3 have no match or a partial one, so price, conversion, start and note must be
    // empty, not kept from item 1. With a match, the hospital code and name come from IAM12 and
    // IAM13; without one, from the hospital row.
    const Step steps[] = {
        {"to an item without a match", [&] { logic->Next(); }, 2, "", "H2", "药品\"&<2"},
        {"to a match without price, conversion and date", [&] { logic->Next(); }, 3, "Z3", "H3",
         "药品\"&<3"},
        {"back to the first", [&] { logic->First(); }, 1, "Z1", "M1", "对码名一"},
        {"to the last", [&] { logic->Last(); }, 3, "Z3", "H3", "药品\"&<3"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.move();
        EXPECT_EQ(hospital.RecNo(), s.item);
        EXPECT_EQ(Centre("IAH04"), s.centreCode);
        EXPECT_EQ(f.hospitalCode, s.hospitalCode);
        EXPECT_EQ(f.hospitalName, s.hospitalName);
        // Item 1's fields were already checked above.
        if (s.item == 1)
            continue;
        EXPECT_FALSE(f.price.has_value());
        EXPECT_FALSE(f.unitConversion.has_value());
        EXPECT_FALSE(f.start.has_value());
        EXPECT_EQ(f.note, "");
    }
}

TEST_F(MatchEditLogicTest, TheEndsOfTheListRefuseOrIgnoreAMove) {
    ShowItem(1);
    // Counts hospital loads after showing item 1.
    const std::size_t loads = data->CallsOf(matching::SqlHospitalItem).size();
    logic->First();
    EXPECT_EQ(Outcome([&] { logic->Prior(); }), "当前已是第一条！");
    ShowItem(3);
    const std::size_t loadsAtEnd = data->CallsOf(matching::SqlHospitalItem).size();
    logic->Last();
    EXPECT_EQ(Outcome([&] { logic->Next(); }), "当前已是最后一条！");
    EXPECT_EQ(data->CallsOf(matching::SqlHospitalItem).size(), loadsAtEnd);
    // Only ShowItem(3) loaded anything. First on the first item, Last on the last and the refused
    // Next add no load.
    EXPECT_EQ(loadsAtEnd, loads + 1);
}

TEST_F(MatchEditLogicTest, ACodeTypedByHandDropsTheCentreItemOfAnEarlierPick) {
    ShowItem(1);
    // A typed code equal to the shown match's code Z1 keeps its centre item id 501.
    logic->TypeCentreCode("Z1");
    EXPECT_EQ(Centre("IAH01"), "501");
    // Any other code clears the id, so the save stores a null IAH01 with the typed code.
    logic->TypeCentreCode("ZX9");
    EXPECT_EQ(Centre("IAH01"), "");
    ASSERT_TRUE(logic->Save(false));
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_TRUE(stored[0].at("IAH01").IsNull());
    EXPECT_EQ(stored[0].at("IAH04").AsText(), "ZX9");
}

TEST_F(MatchEditLogicTest, SaveStoresTheMatchAndStepsOnWhenAsked) {
    ShowItem(2);
    logic->TypeCentreCode("Z2");
    // Item 2 has no match, so the start date is set by hand to pass the save checks.
    logic->fields.start = Jan1;
    // With stepNext the save returns false, yet it has stored the row and moved to item 3.
    EXPECT_FALSE(logic->Save(/*stepNext*/ true));
    EXPECT_EQ(hospital.RecNo(), 3);
    ASSERT_EQ(stored.size(), 1u);
    const MatchRow& row = stored[0];
    // The row holds institution 1 from ShowItem, item 2, hospital code H2 from the hospital row,
    // the operator name, and the fake's now as IAM16.
    EXPECT_EQ(row.at("IAA01").AsInt(), 1);
    EXPECT_EQ(row.at("BBY01").AsInt(), 2);
    EXPECT_EQ(row.at("IAM12").AsText(), "H2");
    EXPECT_EQ(row.at("BCE03").AsText(), "李医生");
    EXPECT_EQ(row.at("IAM16").AsDateTime(), data->now);
    EXPECT_EQ(said, std::vector<std::string>{"保存对码信息成功！"});
    // On the last item the match is stored, then the step is refused.
    logic->TypeCentreCode("Z3");
    logic->fields.start = Jan1;
    EXPECT_EQ(Outcome([&] { logic->Save(true); }), "当前已是最后一条！");
    EXPECT_EQ(stored.size(), 2u);
}

TEST_F(MatchEditLogicTest, SaveRefusesWhatCannotBeStored) {
    struct Case {
        const char* what;
        int institution;
        std::string code;
        std::optional<Currency> price, unit;
        std::optional<DateTime> start;
        std::map<std::string, std::string> params;
        std::string error, focus;
    };
    // `minus` is an amount just below zero, enough to trip the negative checks.
    const Currency one = Currency::FromInt(1), minus = Currency::FromScaled(-1);
    // Each case names the control focused on refusal. The last case saves with no code at
    // institution 23 and focuses nothing.
    const Case cases[] = {
        {"no centre code",
         1,
         "",
         one,
         one,
         Jan1,
         {},
         "中心项目编码不能为空，请先检索对应的保险项目编码，或者直接录入保险项目编码！",
         "edtIAH04"},
        {"negative price", 1, "Z", minus, one, Jan1, {}, "医保定价不能小于0！", "edtIAM05"},
        {"negative conversion",
         1,
         "Z",
         one,
         minus,
         Jan1,
         {},
         "中心单位换算不能小于0！",
         "edtIAM17"},
        {"no start",
         1,
         "Z",
         one,
         one,
         std::nullopt,
         {},
         "对码有效开始日期不能为空，请检查！",
         "dtIAM10"},
        {"conversion required",
         1,
         "Z",
         one,
         std::nullopt,
         Jan1,
         {{"是否中心单位换算必输", "是"}},
         "中心单位换算不能为空，请输入！",
         "edtIAM17"},
        {"the reduced institution needs no centre code", 23, "", one, one, Jan1, {}, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Parameters are set before the item is shown. The saved row count shows that a refusal
        // stores nothing.
        SetMatchingParams(params, c.params);
        ShowItem(2, c.institution);
        logic->TypeCentreCode(c.code);
        logic->fields.price = c.price;
        logic->fields.unitConversion = c.unit;
        logic->fields.start = c.start;
        focused.clear();
        stored.clear();
        EXPECT_EQ(Outcome([&] { logic->Save(false); }), c.error);
        EXPECT_EQ(focused.empty() ? "" : focused.back(), c.focus);
        EXPECT_EQ(stored.size(), c.error.empty() ? 1u : 0u);
    }
}

TEST_F(MatchEditLogicTest, TheReducedInstitutionStoresTheItemsOwnCodeAndItsThreeFields) {
    // This layout stores the hospital item's own code H1 as IAH04, IAH18 9 from item 1's match,
    // and fields for IAF03 and IAE03.
    ShowItem(1, matching::ReducedLayoutInstitution);
    EXPECT_TRUE(logic->Reduced());
    ASSERT_TRUE(logic->Save(false));
    const MatchRow& row = stored.at(0);
    EXPECT_EQ(row.at("IAH04").AsText(), "H1");
    EXPECT_EQ(row.at("IAH18").AsCurrency(), Currency::FromInt(9));
    EXPECT_TRUE(row.count("IAF03") && row.count("IAE03"));
}

TEST_F(MatchEditLogicTest, AnAdministratorRefusalStoresNothingAndSaysNothing) {
    // With this parameter the save asks for the administrator. A refusal returns false with no
    // stored row and no message, and allowing it lets the same save through.
    SetMatchingParams(params, {{"保存对码是否验证管理员密码", "是"}});
    ShowItem(1);
    administrator = false;
    EXPECT_FALSE(logic->Save(false));
    EXPECT_TRUE(stored.empty());
    EXPECT_TRUE(said.empty());
    administrator = true;
    EXPECT_TRUE(logic->Save(false));
    EXPECT_EQ(stored.size(), 1u);
}

TEST_F(MatchEditLogicTest, TheDriverSearchSendsTheNameIntactAndReadsTheAnswersValues) {
    // Turns on the driver search. The request XML must parse with the searched name intact, the
    // hospital name escaped and the price 12.50.
    SetMatchingParams(params, {{"自定义检索中心目录信息", "是"}});
    ShowItem(1);
    struct Case {
        const char* what;
        std::string ie;
        std::string ratio, updated, start;
    };
    // The first answer wraps the item in Root and has an unreadable ratio and update date, read as
    // 0 and empty. The second gives every value, and its IAH49 becomes the start date. IAW03 stays
    // empty in both.
    const Case cases[] = {
        {"ratio and date not readable, no start",
         "<Root><Ie IAH01=\"78\" IAH04=\"X78\" IAF25=\"abc\" IAH45=\"不是日期\"/></Root>", "0", "",
         "2026-12-13 09:30:00"},
        {"every value readable",
         "<Ie IAH01=\"77\" IAH04=\"X77\" IAH05=\"阿莫西林\" IAH18=\"3.5\" IAF25=\"0.1\" "
         "IAH45=\"2026-02-03\" IAH49=\"2026-03-01\"/>",
         "0.1", "2026-02-03", "2026-03-01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string request;
        centre->answers[InsuranceCommand::SearchCatalogue] = [&](int, std::string& xml) {
            request = xml;
            xml = c.ie;
            return CommandResult::Done;
        };
        logic->SearchCentre("阿\"&<");
        pugi::xml_document sent;
        ASSERT_TRUE(sent.load_string(request.c_str())) << request;
        EXPECT_STREQ(sent.child("Ie").attribute("KeyValue").value(), "阿\"&<");
        EXPECT_STREQ(sent.child("Ie").attribute("BBY05").value(), "药品\"&<1");
        EXPECT_STREQ(sent.child("Ie").attribute("BBY25").value(), "12.50");
        EXPECT_EQ(Centre("IAH25"), c.ratio);
        EXPECT_EQ(Centre("IAH45").substr(0, 10), c.updated);
        EXPECT_EQ(Centre("IAW03"), "");
        ASSERT_TRUE(logic->fields.start);
        // Only as many characters as the expected start are compared.
        EXPECT_EQ(Variant(*logic->fields.start).AsText().substr(0, c.start.size()), c.start);
    }
    // Any other result leaves the centre item as it was.
    centre->answers[InsuranceCommand::SearchCatalogue] = [](int, std::string& xml) {
        xml = "<Ie IAH01=\"99\"/>";
        return CommandResult::Failed;
    };
    logic->SearchCentre("x");
    EXPECT_EQ(Centre("IAH01"), "77");
}

TEST_F(MatchEditLogicTest, TheHostOpeningReadsItsLinesAndLoadsNothingWithoutAnInstitution) {
    // Institution 0 is refused before any hospital load.
    EXPECT_FALSE(logic->OpenForHost("IAA01=0\nBBY01=2"));
    EXPECT_TRUE(data->CallsOf(matching::SqlHospitalItem).empty());
    // Lines may end with CRLF. Item 2 is loaded, and the log line shows the unreadable IAH01 as 0.
    EXPECT_TRUE(logic->OpenForHost("IAA01=1\r\nBBY01=2\r\nIAH01=x\r\nItemType=1"));
    EXPECT_TRUE(logic->OpenedByHost());
    EXPECT_EQ(data::CurrentText(logic->kbmBBY1, "BBY04"), "H2");
    EXPECT_EQ(data->logged.back(), "打开窗口|IAA01=1,BBY01=2,IAH01=0,ItemType=1");
}

} // namespace
} // namespace vx::test
