// The statements of charge item matching on the small demo database: the hospital lists by
// match state, keyword and centre item (typed texts only as bound values), the centre items and
// ratios of a hospital item, storing, deleting and the history, and both automatic matchings on
// a small catalogue of their own.
#include "HostTestDatabase.h"
#include "db/Query.h"
#include "demo/DemoGenerator.h"
#include "demo/DemoSchema.h"
#include "records/TIBO1MatchInfo.h"
#include "records/TMatchInfo.h"
#include "services/DataPickerService.h"
#include "sql/HostProcedures.h"
#include "sql/SqlRepository.h"
#include "text/Format.h"
#include "xml/XmlDocument.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace vx::host::test {
namespace {

using Row = std::map<std::string, std::string>;
using Ids = std::set<int>;

// Item type codes, passed as the second argument of most statements here.
constexpr int Drugs = 1, ChargeItems = 2, Materials = 3;

class MatchingStatementsTest : public BackendTest {
protected:
    // Registers the host procedures, then builds the demo database with a fixed today, so the
    // states and expiries the tests rely on stay the same.
    void SetUp() override {
        BackendTest::SetUp();
        if (IsSkipped())
            return;
        RegisterHostProcedures();
        demo::DemoOptions options;
        options.today = DateTime::FromParts(2025, 3, 14);
        demo::GenerateDemoDatabase(Db(), demo::DemoSchema::Load(SchemaDirectory()), options);
    }

    // Gives the statement text for this backend's dialect, taken from the repository loaded with
    // the fixture.
    std::string Text(int number) { return m_repository.Text(number, Db().Dialect()); }

    // Binds named values, opens the query and returns each row as a map from column name to text,
    // so every comparison here is on text. The optional list receives the result's column names in
    // order.
    std::vector<Row> Rows(const std::string& sql, const std::map<std::string, Variant>& bound = {},
                          std::vector<std::string>* columns = nullptr) {
        db::Query query(Db());
        query.SetText(sql);
        for (const auto& [name, value] : bound)
            query.SetParam(name, value);
        query.Open();
        if (columns)
            for (int i = 0; i < query.ColumnCount(); ++i)
                columns->push_back(query.Column(i).name);
        std::vector<Row> rows;
        while (query.Next()) {
            Row& row = rows.emplace_back();
            for (int i = 0; i < query.ColumnCount(); ++i)
                row[query.Column(i).name] = query.Value(i).AsText();
        }
        return rows;
    }
    // Collects the BBY01 ids into a set, so row order and repeats do not affect the comparisons.
    static Ids ItemsOf(const std::vector<Row>& rows) {
        Ids ids;
        for (const Row& row : rows)
            ids.insert(std::stoi(row.at("BBY01")));
        return ids;
    }
    std::int64_t Count(const std::string& sql) { return Scalar(Db(), sql).AsInt64(); }
    // Binds named values and runs the statement without reading rows.
    void Run(const std::string& sql, const std::map<std::string, Variant>& bound = {}) {
        db::Query query(Db());
        query.SetText(sql);
        for (const auto& [name, value] : bound)
            query.SetParam(name, value);
        query.ExecSQL();
    }

    /// The document of one match row as TMatchInfo writes it.
    static std::string MatchDocument(int institution, int item, int centreItem,
                                     const std::string& code, int state, int id = 0) {
        // IAM01 is set only for a non-zero id, so id 0 writes a document without one. IAM07
        // carries a quote so the tests can see it kept.
        auto match = TVXSIDataSet::Create<TMatchInfo>();
        match->SetIAA01(institution);
        if (id)
            match->SetIAM01(id);
        match->SetBBY01(item);
        match->SetIAH01(centreItem);
        match->SetIAH04(code);
        match->SetIAM06(state);
        match->SetIAM07("对码'说明");
        match->Post();
        auto document = core::CreateXmlDocument();
        match->WriteXML(*document, "");
        std::string text;
        document->GetXML(text);
        return text;
    }

    const SqlRepository m_repository = SqlRepository::Load(SqlRepository::FindFile(""));
};

// Both ends are included, so Range(63, 72) holds ten ids.
Ids Range(int from, int to) {
    Ids ids;
    for (int i = from; i <= to; ++i)
        ids.insert(i);
    return ids;
}

// Demo items: 1..33 drugs, 34..50 treatments, examinations and laboratory, 51..55 materials,
// 56..62 registration and beds, 63..72 extra drug packages. 1..40 are matched at institution 1
// in review states by n % 10 (item n+1): 9 not uploaded, 2 waiting, 5 rejected, else approved;
// 41 and 42 are matched to centre items that are gone, 43 and 44 to expired ones.
TEST_P(MatchingStatementsTest, HospitalListsFollowTheMatchState) {
    // Runs the wrong-match preparation for charge items before the lists. Items 41 and 42 stay
    // wrong afterwards, as their codes are not in the catalogue.
    Run(Format(Text(2316), {1, ChargeItems}));
    // By the rule above, item n+1 has state n % 10. Items 10, 20, 30 and 40 (n 9, 19, 29, 39) are
    // not uploaded and answer to state 0 in 2176. Items 3, 13, 23 and 33 wait and answer to 1;
    // items 6, 16 and 26 are rejected and answer to 3. 2185 lists every matched charge item except
    // 40, the one not uploaded.
    const struct {
        int sql;
        std::vector<Variant> args;
        Ids items;
    } cases[] = {
        {2174, {1, Drugs}, Range(63, 72)},
        {2174, {1, Materials}, Range(51, 55)},
        {2174, {2, Materials}, Range(51, 55)},
        {2175, {1, ChargeItems}, Range(34, 44)},
        {2175, {2, Drugs}, {}},
        {2176, {1, Drugs, 0}, {10, 20, 30}},
        {2176, {1, Drugs, 1}, {3, 13, 23, 33}},
        {2176, {1, Drugs, 3}, {6, 16, 26}},
        {2176, {1, ChargeItems, 0}, {40}},
        {2185, {1, ChargeItems}, {34, 35, 36, 37, 38, 39, 41, 42, 43, 44}},
        {2319, {1, ChargeItems}, {41, 42}},
        {2319, {1, Drugs}, {}},
        {2472, {1, ChargeItems}, {43, 44}},
        {2472, {1, Drugs}, {}},
    };
    for (const auto& c : cases) {
        // The trace names the statement and its first two arguments.
        SCOPED_TRACE(std::to_string(c.sql) + " " + c.args[0].AsText() + " " + c.args[1].AsText());
        EXPECT_EQ(ItemsOf(Rows(Format(Text(c.sql), c.args))), c.items);
    }
    // Every list carries what the three grids and the record builders read.
    const char* columns[] = {"IAM06_Color", "BBX04", "BBY04", "BBX05",  "BBY05", "BBY06", "BBY08",
                             "BDG02",       "BAP02", "BAG03", "BDG02C", "BAG09", "BBY25", "BAG11",
                             "BAG15",       "BBE02", "ABF02", "BBY10",  "BBY11", "BCT30", "BCT18",
                             "BCT19",       "BCT15", "ACN02", "BBY01",  "BDN01", "ABF01", "BBY29"};
    std::vector<std::string> got;
    // Only 2176's columns are checked; its rows, all in state 1, carry IAM06_Color 1.
    const std::vector<Row> rows = Rows(Format(Text(2176), {1, Drugs, 1}), {}, &got);
    for (const char* column : columns)
        EXPECT_NE(std::find(got.begin(), got.end(), column), got.end()) << column;
    for (const Row& row : rows)
        EXPECT_EQ(row.at("IAM06_Color"), "1");
}

TEST_P(MatchingStatementsTest, WrongMatchPreparationTiesAMatchToItsCodeAgain) {
    // The centre's item 2 came back under a new id: the match still names the old one.
    Run("update IAM1 set IAH01 = 777777 where IAA01 = 1 and BBY01 = 2");
    EXPECT_EQ(ItemsOf(Rows(Format(Text(2319), {1, Drugs}))), Ids{2});
    Run(Format(Text(2316), {1, ChargeItems}));
    EXPECT_EQ(ItemsOf(Rows(Format(Text(2319), {1, Drugs}))), Ids{2}) << "other item type";
    Run(Format(Text(2316), {1, Drugs}));
    EXPECT_EQ(ItemsOf(Rows(Format(Text(2319), {1, Drugs}))), Ids{});
    // Count reads the IAH01 value here, not a number of rows.
    EXPECT_EQ(Count("select IAH01 from IAM1 where IAA01 = 1 and BBY01 = 2"), 2);
    // A code the catalogue does not list stays wrong.
    EXPECT_EQ(ItemsOf(Rows(Format(Text(2319), {1, ChargeItems}))), (Ids{41, 42}));
}

// Search texts go in as bound values, so patterns with quotes and "or" find nothing rather than
// every row. "!" escapes the percent sign, so only items 18 and 19, whose text holds a percent
// sign, match.
TEST_P(MatchingStatementsTest, TypedSearchTextsAreBoundValues) {
    const struct {
        const char* why;
        int sql;
        std::map<std::string, Variant> bound;
        Ids items;
    } cases[] = {
        {"keyword in the name",
         2507,
         {{"TextLike", Variant("%阿莫西林%")}, {"P1", Variant(Drugs)}, {"P2", Variant(1)}},
         {1, 63}},
        {"pinyin initials",
         2507,
         {{"TextLike", Variant("%AMXL%")}, {"P1", Variant(Drugs)}, {"P2", Variant(1)}},
         {1, 63}},
        {"a percent sign is a character when escaped",
         2507,
         {{"TextLike", Variant("%!%%")}, {"P1", Variant(Drugs)}, {"P2", Variant(1)}},
         {18, 19}},
        {"a quote stays text",
         2507,
         {{"TextLike", Variant("%' or '1'='1%")}, {"P1", Variant(Drugs)}, {"P2", Variant(1)}},
         {}},
        {"other item type",
         2507,
         {{"TextLike", Variant("%阿莫西林%")}, {"P1", Variant(Materials)}, {"P2", Variant(1)}},
         {}},
        {"centre name",
         2344,
         {{"P0", Variant(1)}, {"P1", Variant(Drugs)}, {"KeyLike", Variant("%阿莫西林%")}},
         {1}},
        {"centre fee category",
         2344,
         {{"P0", Variant(1)}, {"P1", Variant(Drugs)}, {"IAF03", Variant("12")}},
         Range(23, 28)},
        {"fee category and claim type together",
         2344,
         {{"P0", Variant(1)},
          {"P1", Variant(Drugs)},
          {"IAF03", Variant("12")},
          {"IAE03", Variant("02")}},
         {25, 26}},
        {"no reimbursement class set",
         2344,
         {{"P0", Variant(1)}, {"P1", Variant(Drugs)}, {"IAW03", Variant("--")}},
         {}},
        {"a quote in the condition stays text",
         2344,
         {{"P0", Variant(1)}, {"P1", Variant(Drugs)}, {"KeyLike", Variant("%' or 1=1 --%")}},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        std::map<std::string, Variant> bound = c.bound;
        // Conditions not given are not set.
        if (c.sql == 2344)
            for (const char* name : {"KeyLike", "IAW03", "IAF03", "IAE03"})
                bound.emplace(name, Variant());
        EXPECT_EQ(ItemsOf(Rows(Text(c.sql), bound)), c.items);
    }
    // The reimbursement class of one centre item removed: "--" finds its hospital item.
    Run("update IAH1 set IAW03 = null where IAH01 = 5");
    EXPECT_EQ(ItemsOf(Rows(Text(2344), {{"P0", Variant(1)},
                                        {"P1", Variant(Drugs)},
                                        {"KeyLike", Variant()},
                                        {"IAW03", Variant("--")},
                                        {"IAF03", Variant("")},
                                        {"IAE03", Variant()}})),
              Ids{5});
}

TEST_P(MatchingStatementsTest, CentreItemsRatiosAndTheEditorsStatements) {
    // 2163 joins hospital item 2's match to its centre item, its fee category, its claim type and
    // the institution name. For item 41, whose centre item is gone, it still gives the code kept
    // on the match and an empty name.
    const std::vector<Row> centre = Rows(Format(Text(2163), {1, 2}));
    ASSERT_EQ(centre.size(), 1u);
    EXPECT_EQ(centre[0].at("IAH04"), "X000000000002");
    EXPECT_EQ(centre[0].at("IAH05"), "头孢克肟分散片");
    EXPECT_EQ(centre[0].at("IAF04"), "西药费");
    EXPECT_EQ(centre[0].at("IAE04"), "乙类部分");
    EXPECT_EQ(centre[0].at("IAA03"), "城镇职工基本医疗保险");
    // A match whose centre item is gone still shows its code.
    const std::vector<Row> wrong = Rows(Format(Text(2163), {1, 41}));
    ASSERT_EQ(wrong.size(), 1u);
    EXPECT_EQ(wrong[0].at("IAH04"), "W000000000041");
    EXPECT_EQ(wrong[0].at("IAH05"), "");

    const std::vector<Row> ratios = Rows(Format(Text(2164), {std::stoi(centre[0].at("IAH01"))}));
    ASSERT_EQ(ratios.size(), 4u);
    for (const Row& r : ratios)
        EXPECT_NEAR(std::stod(r.at("FundPayRate")) + std::stod(r.at("IAV05")), 1.0, 1e-9);
    EXPECT_EQ(ratios[0].at("IAW04"), "乙类");
    EXPECT_TRUE(Rows(Format(Text(2164), {1})).empty()) << "class A has no ratios in the demo";

    const std::vector<Row> item = Rows(Format(Text(2162), {63, Drugs}));
    ASSERT_EQ(item.size(), 1u);
    EXPECT_EQ(item[0].at("BAG15"), "国药准字H20050062");
    const std::vector<Row> match = Rows(Format(Text(2166), {1, 2}));
    ASSERT_EQ(match.size(), 1u);
    EXPECT_EQ(match[0].at("IAM13"), "头孢克肟分散片");
    EXPECT_EQ(Rows(Format(Text(2170), {1, 2})).size(), 1u);
    EXPECT_TRUE(Rows(Format(Text(2170), {2, 2})).empty()) << "another institution's item";

    PickerRequest request;
    request.text = "头孢";
    // The picker gets the typed text and positional parameters: null, institution 1 and the item
    // type. Column three of each row holds the centre code, and materials give no rows.
    request.params = {Variant(), Variant(1), Variant(Drugs)};
    const PickerRows picked = RunPickerStatement(Db(), Text(2165), request);
    std::set<std::string> codes;
    for (const auto& row : picked.rows)
        codes.insert(row[2].AsText());
    EXPECT_TRUE(codes.contains("X000000000002"));
    request.params = {Variant(), Variant(1), Variant(Materials)};
    EXPECT_TRUE(RunPickerStatement(Db(), Text(2165), request).rows.empty());

    EXPECT_EQ(Rows(Format(Text(2171), {1, "B"})).size(), 4u);
    EXPECT_EQ(Rows(Format(Text(2263), {1})).size(), 2u);
    EXPECT_EQ(Rows(Text(938)).size(), 3u);
    // 2379 sets item 2's AAS01 to the given category.
    Run(Format(Text(2379), {"3", 2}));
    EXPECT_EQ(Scalar(Db(), "select AAS01 from BBY1 where BBY01 = 2").AsText(), "3");
    Run(Format(Text(2379), {"9", 2}));
    EXPECT_EQ(Scalar(Db(), "select AAS01 from BBY1 where BBY01 = 2").AsText(), "3")
        << "a category the hospital does not know changes nothing";
}

TEST_P(MatchingStatementsTest, StoreDeleteAndHistoryOfAMatch) {
    const auto history = [&](int item) {
        return Count("select count(*) from IAM2 where IAA01 = 1 and BBY01 = " +
                     std::to_string(item));
    };
    // A new match, then the same item again (the centre's answer): one match, two history rows.
    Run(Text(2172), {{"Document", Variant(MatchDocument(1, 63, 63 + 62, "X000000000063", 0))}});
    ASSERT_EQ(Count("select count(*) from IAM1 where IAA01 = 1 and BBY01 = 63"), 1);
    const int id = int(Count("select IAM01 from IAM1 where IAA01 = 1 and BBY01 = 63"));
    Run(Text(2172), {{"Document", Variant(MatchDocument(1, 63, 63 + 62, "X000000000063", 1, id))}});
    EXPECT_EQ(Count("select count(*) from IAM1 where IAA01 = 1 and BBY01 = 63"), 1);
    EXPECT_EQ(Count("select IAM06 from IAM1 where IAM01 = " + std::to_string(id)), 1);
    EXPECT_EQ(Scalar(Db(), "select IAM07 from IAM1 where IAM01 = " + std::to_string(id)).AsText(),
              "对码'说明");
    EXPECT_EQ(history(63), 2);
    // Without an id the item's match is replaced, not doubled.
    Run(Text(2172), {{"Document", Variant(MatchDocument(1, 63, 64 + 62, "X000000000064", 0))}});
    EXPECT_EQ(Count("select count(*) from IAM1 where IAA01 = 1 and BBY01 = 63"), 1);
    // The replacing store moved the same IAM01 to centre id 126; Count reads the IAH01 value here.
    EXPECT_EQ(Count("select IAH01 from IAM1 where IAM01 = " + std::to_string(id)), 64 + 62);

    // A document without the institution is refused whole.
    EXPECT_ANY_THROW(
        Run(Text(2172), {{"Document", Variant(MatchDocument(0, 64, 1, "X000000000001", 0))}}));
    EXPECT_EQ(history(64), 0);

    // 2173 deletes the match by IAM01 and leaves a history row in state 4. The run with id 0 only
    // has to finish without an error.
    Run(Format(Text(2173), {id}));
    EXPECT_EQ(Count("select count(*) from IAM1 where IAA01 = 1 and BBY01 = 63"), 0);
    EXPECT_EQ(Count("select count(*) from IAM2 where BBY01 = 63 and IAM06 = 4"), 1);
    Run(Format(Text(2173), {0}));

    // Two stores, the replace and the delete give item 63 four history rows, and the delete row in
    // state 4 sorts last.
    const std::vector<Row> rows = Rows(Format(Text(2461), {1, 63}));
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].at("BBY05"), "阿莫西林胶囊(1号)");
    EXPECT_EQ(rows.back().at("IAM06"), "4") << "sorted by state";

    // Marking a history row deleted appends the note, also to a row without one.
    const struct {
        const char* why;
        std::string before;
        const char* note;
        const char* after;
    } notes[] = {
        {"no note yet", "", "删除时间：20250314, 删除人：张三[001]",
         "删除时间：20250314, 删除人：张三[001]"},
        {"a note before", "旧说明", "删除时间：20250314, 删除人：李四[002]",
         "旧说明删除时间：20250314, 删除人：李四[002]"},
    };
    for (const auto& n : notes) {
        SCOPED_TRACE(n.why);
        // Each case first puts history row 1 back to state 2, with a note or with null when the
        // case has none, so 2462 starts from a known value.
        Run("update IAM2 set IAM07 = :Before, IAM06 = 2 where IAM01 = 1",
            {{"Before", n.before.empty() ? Variant() : Variant(n.before)}});
        // 2462 appends the note to the existing one with no separator and sets IAM06 to 4; a null
        // note becomes just the new text.
        Run(Text(2462), {{"Note", Variant(n.note)}, {"IAM01", Variant(1)}});
        EXPECT_EQ(Scalar(Db(), "select IAM07 from IAM2 where IAM01 = 1").AsText(), n.after);
        EXPECT_EQ(Count("select IAM06 from IAM2 where IAM01 = 1"), 4);
    }
}

TEST_P(MatchingStatementsTest, DiseaseMatchesAreStoredByDisease) {
    auto match = TVXSIDataSet::Create<TIBO1MatchInfo>();
    match->SetIAA01(2);
    match->SetBAK01(3);
    match->SetIAD01(33);
    match->SetIAD03("J20.900");
    match->Post();
    auto document = core::CreateXmlDocument();
    match->WriteXML(*document, "");
    std::string text;
    document->GetXML(text);
    // Storing the same document twice keeps one IBO1 row for institution 2 and BAK01 3, pointing
    // at IAD01 33.
    Run(Text(2496), {{"Document", Variant(text)}});
    Run(Text(2496), {{"Document", Variant(text)}});
    EXPECT_EQ(Count("select count(*) from IBO1 where IAA01 = 2 and BAK01 = 3"), 1);
    EXPECT_EQ(Count("select IAD01 from IBO1 where IAA01 = 2 and BAK01 = 3"), 33);
}

/// Institution 3 gets a catalogue of its own: each row tells which rule it tries.
class AutoMatchTest : public MatchingStatementsTest {
protected:
    void SetUp() override {
        MatchingStatementsTest::SetUp();
        if (IsSkipped())
            return;
        // Adds ten centre items for institution 3. An expiry is stored in IAH46 as the first of
        // January of its year, and an approval number in IAH36. Item 4 then gets a match to 800005
        // and item 5 is disabled, so code matching must skip both.
        const struct {
            int id;
            const char* code;
            const char* approval;
            const char* expiry;
        } catalogue[] = {
            {800001, "X000000000001", nullptr, nullptr},      // item 1
            {800002, "X000000000001", nullptr, nullptr},      // item 1 again: not the first
            {800003, "X000000000002", nullptr, "2020-01-01"}, // item 2: expired
            {800004, "X000000000003", nullptr, "2099-01-01"}, // item 3: valid until then
            {800005, "X000000000004", nullptr, nullptr},      // item 4: matched already
            {800006, "X000000000005", nullptr, nullptr},      // item 5: disabled
            {800011, "K1", "国药准字H20050005", nullptr},     // item 6 by approval number
            {800012, "K2", "国药准字H20050006", nullptr},     // item 7, first of two
            {800013, "K3", "国药准字H20050006", nullptr},
            {800014, "K4", "国药准字H20050007", "2020-01-01"}, // item 8: expired
        };
        for (const auto& c : catalogue) {
            Run("insert into IAH1 (IAH01, IAA01, IAH04, IAH05, IAH06, IAH36, IAH46) "
                "values (:ID, 3, :Code, :Code, '商品名', :Approval, :Expiry)",
                {{"ID", Variant(c.id)},
                 {"Code", Variant(c.code)},
                 {"Approval", c.approval ? Variant(c.approval) : Variant()},
                 {"Expiry",
                  c.expiry ? Variant(DateTime::FromParts(std::stoi(c.expiry), 1, 1)) : Variant()}});
        }
        Run("insert into IAM1 (IAM01, IAA01, BBY01, IAH01, IAM06) values (9001, 3, 4, 800005, 2)");
        Run("update BBY1 set ENABL = 0 where BBY01 = 5");
    }

    // Maps each pair a statement returns to the hospital item number, read from BBY04 after its
    // first character, and the centre code.
    std::map<int, std::string> Pairs(const std::string& sql) {
        std::map<int, std::string> pairs;
        for (const Row& row : Rows(sql))
            pairs[std::stoi(row.at("BBY04").substr(1))] = row.at("IAH04");
        return pairs;
    }
    // Gives institution 3's current matches, hospital item to centre id.
    std::map<int, int> Matches() {
        std::map<int, int> matches;
        for (const Row& row : Rows("select BBY01, IAH01 from IAM1 where IAA01 = 3"))
            matches[std::stoi(row.at("BBY01"))] = std::stoi(row.at("IAH01"));
        return matches;
    }
};

TEST_P(AutoMatchTest, CodeMatchingFindsTheValidFirstCentreItemOfUnmatchedItems) {
    // Code matching for institution 3 pairs item 1 with 800001, the first of its two centre items,
    // and item 3 with 800004, which has not expired. Item 2's only centre item has expired, item 4
    // is already matched and item 5 is disabled.
    EXPECT_EQ(Pairs(Format(Text(2198), {3})),
              (std::map<int, std::string>{{1, "X000000000001"}, {3, "X000000000003"}}));
    EXPECT_EQ(Matches(), (std::map<int, int>{{1, 800001}, {3, 800004}, {4, 800005}}));
    // Each of the two new matches adds an IAM2 row in state 0, and item 4's existing match to
    // 800005 stays.
    EXPECT_EQ(Count("select count(*) from IAM2 where IAA01 = 3 and IAM06 = 0"), 2);
    // A second run finds nothing new.
    EXPECT_TRUE(Pairs(Format(Text(2198), {3})).empty());
    EXPECT_EQ(Count("select count(*) from IAM1 where IAA01 = 3"), 3);
}

TEST_P(AutoMatchTest, ApprovalNumberMatchingTakesTheFirstOfRepeatedNumbers) {
    // 2514 gives 1 for institution 3 and 0 for institution 2.
    EXPECT_EQ(Count(Format(Text(2514), {3})), 1);
    EXPECT_EQ(Count(Format(Text(2514), {2})), 0);
    // The procedure takes the institution, then 7 and a name whose quote is doubled in the
    // literal. These end up on the new match as BCE01 7 and BCE03 with a single quote. Item 7 gets
    // K2, the first of the two centre items sharing its approval number, and item 8's only
    // candidate has expired.
    const std::vector<Row> rows = Rows("Exec Insur_MatchByGYZZ 3, 7, '王''医保'");
    std::map<int, std::string> pairs;
    for (const Row& row : rows)
        pairs[std::stoi(row.at("BBY04").substr(1))] = row.at("IAH04") + " " + row.at("BAG15");
    EXPECT_EQ(pairs, (std::map<int, std::string>{{6, "K1 国药准字H20050005"},
                                                 {7, "K2 国药准字H20050006"}}));
    EXPECT_EQ(Scalar(Db(), "select BCE03 from IAM1 where IAA01 = 3 and BBY01 = 7").AsText(),
              "王'医保");
    EXPECT_EQ(Count("select BCE01 from IAM1 where IAA01 = 3 and BBY01 = 7"), 7);
}

TEST_P(AutoMatchTest, DemoCatalogueGivesPairsForPartOfTheItems) {
    // On institution 1's demo catalogue, code matching pairs some unmatched items and not others.
    // Item 63 ends the run with exactly one match.
    const std::map<int, std::string> pairs = Pairs(Format(Text(2198), {1}));
    for (int item : {45, 51, 62, 63, 67, 71, 72})
        EXPECT_TRUE(pairs.contains(item)) << item;
    for (int item : {1, 41, 43, 68, 69, 70})
        EXPECT_FALSE(pairs.contains(item)) << item;
    EXPECT_EQ(Count("select count(*) from IAM1 where IAA01 = 1 and BBY01 = 63"), 1);
}

// Both suites run on SQLite and PostgreSQL.
INSTANTIATE_TEST_SUITE_P(Backends, MatchingStatementsTest,
                         ::testing::Values(SqliteBackend, PostgresBackend));
INSTANTIATE_TEST_SUITE_P(Backends, AutoMatchTest,
                         ::testing::Values(SqliteBackend, PostgresBackend));

} // namespace
} // namespace vx::host::test
