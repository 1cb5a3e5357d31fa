// The demo centre behind charge item matching: hospital items reported and withdrawn, matches
// uploaded, reviewed against the centre's catalogue (the hospital's IAH1) and withdrawn, and the
// catalogue search of the matching editor by code, name or pinyin initials.
#include "drivers/demo/DemoCentreFixture.h"

#include "db/Query.h"

namespace vx::test {
namespace {

// The six matching commands, each run by the failure-setting test with a failure configured.
constexpr InsuranceCommand MatchingCommands[] = {
    InsuranceCommand::ReportItem,     InsuranceCommand::UndoReportItem,
    InsuranceCommand::UploadMatching, InsuranceCommand::UndoUploadMatching,
    InsuranceCommand::QueryMatching,  InsuranceCommand::SearchCatalogue};

/// One match row as the matching window sends it.
struct MatchRow {
    // Sent as BBY01. code becomes IAH04 only when non-empty, and institution becomes IAA01, which
    // defaults to 1.
    int item;
    std::string code;
    int institution = 1;
};

// Builds Root/IAM1 with one Ie per row. RecordID counts from 1 while SelectedRowNo counts from 0,
// and every row carries the total row count. The XML is saved raw, without a declaration.
std::string MatchRequest(const std::vector<MatchRow>& rows) {
    pugi::xml_document document;
    pugi::xml_node section = document.append_child("Root").append_child("IAM1");
    int number = 0;
    for (const MatchRow& r : rows) {
        pugi::xml_node row = section.append_child("Ie");
        row.append_attribute("RecordID") = ++number;
        row.append_attribute("IAA01") = r.institution;
        row.append_attribute("BBY01") = r.item;
        row.append_attribute("BBY05") = ("项目" + std::to_string(r.item)).c_str();
        // An empty code leaves IAH04 out entirely, which the upload refuses (the "no centre code"
        // case).
        if (!r.code.empty())
            row.append_attribute("IAH04") = r.code.c_str();
        row.append_attribute("IAM06") = 0;
        row.append_attribute("SelectedRowCount") = int(rows.size());
        row.append_attribute("SelectedRowNo") = number - 1;
    }
    std::ostringstream out;
    document.save(out, "", pugi::format_raw | pugi::format_no_declaration);
    return out.str();
}

// Built as a string. RecordID is always 1, BBY04 is "X00" followed by the item, and &quot; puts a
// double quote into each name, so item 5's name arrives as 项目"5, as the expected error shows.
std::string ItemRequest(std::initializer_list<int> items) {
    std::string xml = "<Root><Ie>";
    for (int item : items)
        xml += "<Ie RecordID=\"1\" BBY01=\"" + std::to_string(item) + "\" BBY04=\"X00" +
               std::to_string(item) + "\" BBY05=\"项目&quot;" + std::to_string(item) + "\"/>";
    return xml + "</Ie></Root>";
}

/// Attribute `name` of each answered match row, by BBY01.
std::map<int, std::string> ByItem(const Answer& answer, const char* name) {
    // A later row with the same BBY01 overwrites an earlier one, and an answer without IAM1 gives
    // an empty map.
    std::map<int, std::string> values;
    for (pugi::xml_node row : answer.document.child("Root").child("IAM1").children("Ie"))
        values[row.attribute("BBY01").as_int()] = row.attribute(name).value();
    return values;
}

class DemoMatchingTest : public DemoCentreTest {
protected:
    void SetUp() override {
        DemoCentreTest::SetUp();
        if (IsSkipped())
            return;
        // The centre's catalogue: the hospital's IAH1 of institution 1.
        db::Connection& db = database->Connection();
        // Row 11 carries price data and IAH49. Row 12 has an IAH46 date that the review reports.
        // Row 13's name holds a quote, an ampersand and angle brackets to test escaping. Row 21
        // reuses X001 under institution 2, so lookups must filter by institution.
        db.Execute("insert into IAH1 (IAH01, IAA01, IAH04, IAH05, ABBRP, IAH25, IAH17, IAH49) "
                   "values (11, 1, 'X001', '阿莫西林胶囊', 'AMXLJN', 0.1, 12.5, "
                   "'2024-01-01 00:00:00')");
        db.Execute("insert into IAH1 (IAH01, IAA01, IAH04, IAH05, ABBRP, IAH46) values "
                   "(12, 1, 'X002', '停用的药品', 'TYDYP', '2020-06-30 00:00:00')");
        db.Execute("insert into IAH1 (IAH01, IAA01, IAH04, IAH05, ABBRP) values "
                   "(13, 1, 'X003', '头孢\"克肟\" & <片>', 'TBKW')");
        db.Execute("insert into IAH1 (IAH01, IAA01, IAH04, IAH05, ABBRP) values "
                   "(21, 2, 'X001', '别的机构', 'BDJG')");
    }
    void TearDown() override {
        station.reset();
        DemoCentreTest::TearDown();
    }
    Workstation& Station() {
        // The workstation starts on first use, after SetUp has written the catalogue rows.
        if (!station)
            station = StartWorkstation();
        return *station;
    }

    std::unique_ptr<Workstation> station;
};

TEST_P(DemoMatchingTest, UploadedMatchesAreReviewedAgainstTheCatalogue) {
    const std::vector<MatchRow> rows = {{1, "X001"}, {2, "X002"}, {3, "W999"}};
    const auto uploaded = Station().Run(InsuranceCommand::UploadMatching, MatchRequest(rows));
    ASSERT_EQ(uploaded->result, CommandResult::Done) << uploaded->error;
    // Before any review, the upload answers IAM06 = 1 for every row.
    EXPECT_EQ(ByItem(*uploaded, "IAM06"),
              (std::map<int, std::string>{{1, "1"}, {2, "1"}, {3, "1"}}));

    // X001 is approved as state 2; X002 (stopped) and W999 (absent from the catalogue) get state 3
    // with a reason.
    const struct {
        int item;
        const char* state;
        const char* reason; ///< part of IAM07; empty: none
    } expected[] = {
        {1, "2", ""},
        {2, "3", "已于2020-06-30停用"},
        {3, "3", "中心目录中没有编码为(W999)的项目"},
    };
    // The review is made once: asking again answers the same.
    for (int round = 0; round < 2; ++round) {
        const auto reviewed = Station().Run(InsuranceCommand::QueryMatching, MatchRequest(rows));
        ASSERT_EQ(reviewed->result, CommandResult::Done) << reviewed->error;
        const auto states = ByItem(*reviewed, "IAM06");
        const auto notes = ByItem(*reviewed, "IAM07");
        const auto serials = ByItem(*reviewed, "IAM08");
        for (const auto& e : expected) {
            SCOPED_TRACE(std::to_string(round) + " item " + std::to_string(e.item));
            EXPECT_EQ(states.at(e.item), e.state);
            if (*e.reason)
                EXPECT_NE(notes.at(e.item).find(e.reason), std::string::npos) << notes.at(e.item);
            else
                EXPECT_EQ(notes.at(e.item), "");
            // Each reviewed row carries an IAM08 serial starting with SH.
            EXPECT_EQ(serials.at(e.item).rfind("SH", 0), 0u);
        }
    }

    const auto withdrawn =
        Station().Run(InsuranceCommand::UndoUploadMatching, MatchRequest({{1, "X001"}}));
    ASSERT_EQ(withdrawn->result, CommandResult::Done) << withdrawn->error;
    EXPECT_EQ(ByItem(*withdrawn, "IAM06"), (std::map<int, std::string>{{1, "0"}}));
    // Withdrawing item 1 leaves the other two DemoMatch rows, and a later query for item 1 fails
    // with the not-uploaded message.
    EXPECT_EQ(CentreScalar("select count(*) from {DemoMatch}"), 2);
    const auto gone = Station().Run(InsuranceCommand::QueryMatching, MatchRequest({{1, "X001"}}));
    EXPECT_EQ(gone->result, CommandResult::Failed);
    EXPECT_EQ(gone->error, "项目(项目1)的对码信息尚未上传至中心");
}

TEST_P(DemoMatchingTest, BadMatchRequestsAreRefusedWhole) {
    const struct {
        const char* why;
        InsuranceCommand code;
        std::string xml;
        const char* error;
    } cases[] = {
        {"no centre code", InsuranceCommand::UploadMatching, MatchRequest({{1, "X001"}, {2, ""}}),
         "项目(项目2)没有对应的中心项目编码，中心不接收"},
        {"another institution's row", InsuranceCommand::UploadMatching,
         MatchRequest({{1, "X001", 2}}), "对码信息的保险机构(2)与本次请求的保险机构(1)不同"},
        {"no rows", InsuranceCommand::UploadMatching, "<Root><IAM1/></Root>", "请求中没有对码信息"},
        {"not reported", InsuranceCommand::UndoReportItem, ItemRequest({5}),
         "医院项目(项目\"5)未在中心上报，不能撤销"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const auto answer = Station().Run(c.code, c.xml);
        EXPECT_EQ(answer->result, CommandResult::Failed);
        EXPECT_EQ(answer->error, c.error);
    }
    // No refused batch leaves a row, not even the first, whose row 1 was valid on its own.
    EXPECT_EQ(CentreScalar("select count(*) from {DemoMatch}"), 0) << "nothing of a refused batch";
}

TEST_P(DemoMatchingTest, ReportedItemsCanBeWithdrawnOnce) {
    const auto reported = Station().Run(InsuranceCommand::ReportItem, ItemRequest({1, 2}));
    ASSERT_EQ(reported->result, CommandResult::Done) << reported->error;
    EXPECT_EQ(CentreScalar("select count(*) from {DemoHosItem} where State = 1"), 2);
    const auto withdrawn = Station().Run(InsuranceCommand::UndoReportItem, ItemRequest({2}));
    ASSERT_EQ(withdrawn->result, CommandResult::Done) << withdrawn->error;
    const auto again = Station().Run(InsuranceCommand::UndoReportItem, ItemRequest({2}));
    EXPECT_EQ(again->result, CommandResult::Failed);
    EXPECT_EQ(CentreScalar("select count(*) from {DemoHosItem} where State = 1"), 1);
}

TEST_P(DemoMatchingTest, CatalogueSearchFindsByCodeNameOrPinyin) {
    const struct {
        const char* why;
        std::string request;
        const char* code; ///< IAH04 of the answer; empty: refused
    } cases[] = {
        {"code", "<Ie KeyValue=\"X001\" BBY01=\"1\" BBY05=\"x\"/>", "X001"},
        {"part of the name", "<Ie KeyValue=\"阿莫\" BBY01=\"1\"/>", "X001"},
        {"pinyin initials", "<Ie KeyValue=\"TBKW\" BBY01=\"1\"/>", "X003"},
        {"the hospital name without a key",
         "<Ie KeyValue=\"\" BBY01=\"1\" BBY05=\"克肟&quot; &amp; &lt;片\"/>", "X003"},
        {"under Root", "<Root><Ie KeyValue=\"X001\"/></Root>", "X001"},
        {"nothing found", "<Ie KeyValue=\"不在目录\"/>", ""},
        {"no key at all", "<Ie KeyValue=\"\"/>", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const auto answer = Station().Run(InsuranceCommand::SearchCatalogue, c.request);
        // An empty expected code means the search must fail.
        if (!*c.code) {
            EXPECT_EQ(answer->result, CommandResult::Failed);
            continue;
        }
        ASSERT_EQ(answer->result, CommandResult::Done) << answer->error;
        // The answer's Ie sits either at the top or under Root, matching the shape of the request.
        pugi::xml_node ie = answer->document.child("Ie");
        if (!ie)
            ie = answer->document.child("Root").child("Ie");
        EXPECT_EQ(std::string(ie.attribute("IAH04").value()), c.code);
    }
    const auto found =
        Station().Run(InsuranceCommand::SearchCatalogue, "<Ie KeyValue=\"X001\" BBY01=\"1\"/>");
    pugi::xml_node ie = found->document.child("Ie");
    // X001 exists for both institutions, and IAH01 11 shows institution 1's row was chosen. Its
    // IAF25 equals the seeded IAH25 of 0.1.
    EXPECT_EQ(std::string(ie.attribute("IAH01").value()), "11") << "the institution's own item";
    EXPECT_DOUBLE_EQ(ie.attribute("IAF25").as_double(), 0.1);
    EXPECT_EQ(std::string(ie.attribute("IAH49").value()), "2024-01-01 00:00:00");
    // The name comes back with its quotes, ampersand and angle brackets as stored.
    const auto name = Station().Run(InsuranceCommand::SearchCatalogue, "<Ie KeyValue=\"X003\"/>");
    EXPECT_EQ(std::string(name->document.child("Ie").attribute("IAH05").value()),
              "头孢\"克肟\" & <片>");
}

TEST_P(DemoMatchingTest, TheFailureSettingFailsEachCommandAndTheDriverOffersThem) {
    for (const InsuranceCommand code : MatchingCommands) {
        const std::string number = std::to_string(CodeOf(code));
        auto failing = StartWorkstation("fail" + number, number + ":中心对码服务暂停");
        // A match request is sent even to the item commands; the exact expected error shows the
        // configured failure is answered regardless of request content.
        const auto answer = failing->Run(code, MatchRequest({{1, "X001"}}));
        EXPECT_EQ(answer->result, CommandResult::Failed) << number;
        EXPECT_EQ(answer->error, "中心对码服务暂停") << number;
        const auto offered =
            Station().Run(InsuranceCommand::IsImplemented,
                          "<Root><Param NamingServices=\"" + number + "\"/></Root>");
        EXPECT_EQ(offered->document.child("Root").child("Param").attribute("IsImplement").value(),
                  std::string("1"))
            << number;
    }
}

// Every test runs once per backend name.
INSTANTIATE_TEST_SUITE_P(Backends, DemoMatchingTest, ::testing::Values("sqlite", "postgresql"));

} // namespace
} // namespace vx::test
