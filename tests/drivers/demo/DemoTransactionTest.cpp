// The demo centre's transactions by request id: a query tells what the centre did with a money
// request, a reversal undoes a settlement once and gives everything back, the day's details and
// totals list the institution's settlements and refunds of that day and nothing reversed, and a
// command set to lose its answer is done at the centre although the caller sees a time-out.
#include "drivers/demo/DemoCentreFixture.h"

#include "db/Query.h"
#include "values/DateTime.h"

#include <map>
#include <sstream>

namespace vx::test {
namespace {

/// `xml` with the "/Root/TransInfo" row the module adds to a money request.
std::string WithRequestId(const std::string& xml, const std::string& requestId,
                          InsuranceCommand code) {
    // Parses the request, appends a TransInfo/Ie row under Root carrying RecordID 1, the id and
    // the numeric code of `code`, and writes the document back with no indentation and no
    // declaration. The tagged request therefore differs from the untagged one only by that row.
    pugi::xml_document document;
    document.load_string(xml.c_str());
    pugi::xml_node row = document.child("Root").append_child("TransInfo").append_child("Ie");
    row.append_attribute("RecordID") = 1;
    row.append_attribute("RequestId") = requestId.c_str();
    row.append_attribute("Command") = core::CodeOf(code);
    std::ostringstream out;
    document.save(out, "", pugi::format_raw | pugi::format_no_declaration);
    return out.str();
}

// Builds the body for QueryTransaction and ReverseTransaction by plain concatenation, so the id
// and serial go in unescaped. VAC01 is always empty, and the default serial sends IAS12 as an
// empty attribute rather than leaving it out.
std::string TransactionXml(const std::string& requestId, InsuranceCommand code,
                           const std::string& serial = "") {
    return "<Root><TransInfo><Ie RecordID=\"1\" RequestId=\"" + requestId + "\" Command=\"" +
           std::to_string(core::CodeOf(code)) + "\" VAC01=\"\" IAS12=\"" + serial +
           "\"/></TransInfo></Root>";
}

// The ReconInfo body for DailyDetails and DailyTotals. The day goes in exactly as given, so the
// malformed days tried at the end of the day test reach the centre unchanged.
std::string DayXml(const std::string& day) {
    return "<Root><ReconInfo><Ie RecordID=\"1\" Date=\"" + day + "\"/></ReconInfo></Root>";
}

// Compared with the first ten characters of a detail row's At, so ToDateText must give the same
// date layout the centre writes there.
std::string Today() {
    return DateTime::Now().ToDateText();
}

// The balance the tests expect WangId to hold before any settlement and again after each
// settlement is reversed. A settlement lowers it by that settlement's IAS46 amount.
const Currency WangSeed = *Currency::Parse("1523.6");

/// An amount of the answer's PayInfo; a sentinel when it is missing, so that it never matches.
Currency AmountOf(const Answer& answer, const char* name) {
    // Parses the named PayInfo attribute. A missing or unparsable text gives -1 instead of an
    // empty optional, so the result can be compared directly.
    return Currency::Parse(answer.Attr("PayInfo", name)).value_or(Currency::FromInt(-1));
}

// Runs once per backend name given to INSTANTIATE_TEST_SUITE_P below. Each test starts with a
// fresh workstation, and tests that need other workstation options replace it.
class DemoTransactionTest : public DemoCentreTest {
protected:
    // The workstation is started only when the base fixture has not marked the run as skipped;
    // otherwise station is left unset.
    void SetUp() override {
        DemoCentreTest::SetUp();
        if (IsSkipped())
            return;
        station = StartWorkstation();
    }
    // The workstation is released before the base fixture tears down, so it is gone before
    // whatever the base fixture frees.
    void TearDown() override {
        station.reset();
        DemoCentreTest::TearDown();
    }

    // An empty requestId sends the checkout untagged, the way a caller that sends no request id
    // would. Any other id is added through WithRequestId. `institution` chooses which institution
    // runs the command: 1 by default, 2 for the other-institution settlement in the day test.
    // EXPECT rather than ASSERT means a failed settlement is reported but its answer is still
    // returned.
    std::unique_ptr<Answer> Settle(const std::string& requestId, CheckoutRequest request = {},
                                   int institution = 1) {
        auto answer =
            station->Run(InsuranceCommand::OutpatientSettle,
                         requestId.empty() ? request.Xml()
                                           : WithRequestId(request.Xml(), requestId,
                                                           InsuranceCommand::OutpatientSettle),
                         institution);
        EXPECT_EQ(answer->result, CommandResult::Done) << answer->error;
        return answer;
    }
    // The default visit "6" is the visit the day test expects on the detail rows of a default
    // checkout, so a refund of such a settlement needs no visit argument.
    std::unique_ptr<Answer> Refund(const std::string& requestId, const std::string& serial,
                                   const std::string& visit = "6") {
        auto answer = station->Run(
            InsuranceCommand::OutpatientRefund,
            WithRequestId(RefundXml(serial, visit), requestId, InsuranceCommand::OutpatientRefund));
        EXPECT_EQ(answer->result, CommandResult::Done) << answer->error;
        return answer;
    }
    /// Registers the seeded stay, uploads its fees and settles it.
    std::unique_ptr<Answer> SettleStay(const std::string& requestId) {
        // SettleStayAgain is kept separate because, after a reversal frees the stay's fees, a
        // second settlement needs no new registration or upload.
        SeedStay();
        for (InsuranceCommand code :
             {InsuranceCommand::InpatientRegister, InsuranceCommand::UploadFees})
            EXPECT_EQ(station->Run(code, StayRequest().Xml(code))->result, CommandResult::Done);
        return SettleStayAgain(requestId);
    }
    std::unique_ptr<Answer> SettleStayAgain(const std::string& requestId) {
        // The checkout claims StayTotal, the whole amount of the seeded stay.
        StayRequest checkout;
        checkout.settleAmount = StayTotal;
        auto answer = station->Run(InsuranceCommand::InpatientSettle,
                                   WithRequestId(checkout.Xml(InsuranceCommand::InpatientSettle),
                                                 requestId, InsuranceCommand::InpatientSettle));
        EXPECT_EQ(answer->result, CommandResult::Done) << answer->error;
        return answer;
    }
    // Expects Done even for ids that match nothing: an unknown request comes back as a successful
    // query with TransInfo State "0", not as a failure.
    std::unique_ptr<Answer> Query(const std::string& requestId, InsuranceCommand code) {
        auto answer =
            station->Run(InsuranceCommand::QueryTransaction, TransactionXml(requestId, code));
        EXPECT_EQ(answer->result, CommandResult::Done) << answer->error;
        return answer;
    }
    // Returns the answer unchecked, because several reversal cases expect Failed.
    std::unique_ptr<Answer> Reverse(const std::string& requestId, InsuranceCommand code,
                                    const std::string& serial = "") {
        return station->Run(InsuranceCommand::ReverseTransaction,
                            TransactionXml(requestId, code, serial));
    }
    /// The rows of a day's answer section as attribute maps.
    static std::vector<std::map<std::string, std::string>> Rows(const Answer& answer,
                                                                const char* section) {
        // Each child row of Root/section becomes a map from attribute name to value. A missing
        // section gives the same empty vector as a present empty one, which is why the empty-day
        // check also looks for the section element itself.
        std::vector<std::map<std::string, std::string>> rows;
        for (const pugi::xml_node row : answer.document.child("Root").child(section).children()) {
            auto& values = rows.emplace_back();
            for (const pugi::xml_attribute a : row.attributes())
                values[a.name()] = a.value();
        }
        return rows;
    }

    // Created in SetUp, replaced by tests that need other options, and reset in TearDown.
    std::unique_ptr<Workstation> station;
};

TEST_P(DemoTransactionTest, AQueryFindsEachMoneyRequestByItsOwnIdAndNothingForAnUnknownOne) {
    // Queried before the refund, the settlement reports State "1" and IAS31 "1". After its refund
    // the case table below expects IAS31 "3" for the same id.
    const auto settled = Settle("a1");
    const std::string serial = settled->Attr("PayInfo", "IAS12");
    const auto before = Query("a1", InsuranceCommand::OutpatientSettle);
    EXPECT_EQ(before->Attr("TransInfo", "State"), "1");
    EXPECT_EQ(before->Attr("PayInfo", "IAS31"), "1");
    // Refunds a1's serial under a new id, a2, then settles a stay as b1 and refunds it as b2. This
    // leaves one request of each of the four money kinds.
    Refund("a2", serial);
    const auto stay = SettleStay("b1");
    StayRequest cancel;
    cancel.serial = stay->Attr("PayInfo", "IAS12");
    ASSERT_EQ(station
                  ->Run(InsuranceCommand::InpatientRefund,
                        WithRequestId(cancel.Xml(InsuranceCommand::InpatientRefund), "b2",
                                      InsuranceCommand::InpatientRefund))
                  ->result,
              CommandResult::Done);

    // A refund case points at the settlement it undid, because the query answer for a refund
    // repeats that settlement's serial and amounts. A null settlement expects State "0", an empty
    // IAS31 and no PayInfo element at all.
    struct Case {
        const char* requestId;
        InsuranceCommand code;
        const Answer* settlement; ///< whose amounts the answer repeats; null: not held
        const char* ias31;
    };
    const Case cases[] = {
        {"a1", InsuranceCommand::OutpatientSettle, settled.get(), "3"},
        {"a2", InsuranceCommand::OutpatientRefund, settled.get(), "3"},
        {"b1", InsuranceCommand::InpatientSettle, stay.get(), "3"},
        {"b2", InsuranceCommand::InpatientRefund, stay.get(), "3"},
        {"zz", InsuranceCommand::OutpatientSettle, nullptr, ""},
        // An id is looked for among the requests of its own kind only.
        {"a1", InsuranceCommand::OutpatientRefund, nullptr, ""},
        {"a2", InsuranceCommand::OutpatientSettle, nullptr, ""},
        {"a1", InsuranceCommand::InpatientSettle, nullptr, ""},
    };
    // Found requests must repeat the serial and all four amounts of the settlement's own answer
    // and report IsSuccess "1".
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.requestId) + " " + std::to_string(core::CodeOf(c.code)));
        const auto answer = Query(c.requestId, c.code);
        EXPECT_EQ(answer->Attr("TransInfo", "State"), c.settlement ? "1" : "0");
        EXPECT_EQ(answer->Attr("PayInfo", "IAS31"), c.ias31);
        if (!c.settlement) {
            EXPECT_FALSE(answer->document.child("Root").child("PayInfo"));
            continue;
        }
        EXPECT_EQ(answer->Attr("PayInfo", "IAS12"), c.settlement->Attr("PayInfo", "IAS12"));
        for (const char* name : {"IAS37", "IAS45", "IAS46", "IAS40"})
            EXPECT_EQ(AmountOf(*answer, name), AmountOf(*c.settlement, name)) << name;
        EXPECT_EQ(answer->Attr("PayInfo", "IsSuccess"), "1");
    }
    // These bodies are refused outright, with Failed and a non-empty error, rather than answered
    // with State "0": an empty id, a command that is not a money request (ReadCard), and a Root
    // without any TransInfo row.
    for (const std::string& bad :
         {TransactionXml("", InsuranceCommand::OutpatientSettle),
          TransactionXml("a1", InsuranceCommand::ReadCard), std::string("<Root/>")}) {
        const auto refused = station->Run(InsuranceCommand::QueryTransaction, bad);
        EXPECT_EQ(refused->result, CommandResult::Failed) << bad;
        EXPECT_FALSE(refused->error.empty()) << bad;
    }
}

TEST_P(DemoTransactionTest, AReversedSettlementGivesEverythingBackOnce) {
    // Two bills, so that a later settlement of the same bills shows both were freed by the
    // reversal.
    CheckoutRequest bills;
    bills.bills = {"63", "64"};
    const auto settled = Settle("r1", bills);
    const std::string serial = settled->Attr("PayInfo", "IAS12");
    // The account part must be positive, otherwise the balance checks below could not tell a
    // reversal from no change.
    const Currency account = AmountOf(*settled, "IAS46");
    ASSERT_GT(account, Currency());
    EXPECT_EQ(Balance(WangId), WangSeed - account);

    // The second round repeats the same reversal. It must still answer Done with State "3", and
    // the balance must stay at WangSeed rather than be paid back twice.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round == 1 ? "reversal" : "the same reversal again");
        const auto reversed = Reverse("r1", InsuranceCommand::OutpatientSettle);
        ASSERT_EQ(reversed->result, CommandResult::Done) << reversed->error;
        EXPECT_EQ(reversed->Attr("TransInfo", "State"), "3");
        EXPECT_EQ(Balance(WangId), WangSeed);
        // The hospital's IAS1 row for the serial carries the same value 3 that the query reports
        // as State.
        EXPECT_EQ(Scalar("select IAS31 from IAS1 where IAS12 = '" + serial + "'"), 3);
        EXPECT_EQ(Query("r1", InsuranceCommand::OutpatientSettle)->Attr("TransInfo", "State"), "3");
    }
    ExpectCentreAndHospitalAgree();
    // The bills are free again; a refund of the reversed settlement finds nothing to refund.
    const auto again = Settle("r2", bills);
    // The new settlement of the same bills gets a new serial; the refund that follows names the
    // reversed serial and must fail.
    EXPECT_NE(again->Attr("PayInfo", "IAS12"), serial);
    const auto refund = station->Run(
        InsuranceCommand::OutpatientRefund,
        WithRequestId(RefundXml(serial, "6"), "r3", InsuranceCommand::OutpatientRefund));
    EXPECT_EQ(refund->result, CommandResult::Failed);

    // A refunded settlement is not reversed, a refund never, an unknown id has nothing.
    Refund("r4", again->Attr("PayInfo", "IAS12"));
    const Currency balance = Balance(WangId);
    struct Case {
        const char* requestId;
        InsuranceCommand code;
        CommandResult result;
        const char* state;
        const char* error;
    };
    // The error is checked as a substring. For the unknown id the expected text is empty and
    // find("") returns 0, so any error passes while the result must be Done with State "0".
    const Case cases[] = {
        {"r2", InsuranceCommand::OutpatientSettle, CommandResult::Failed, "",
         "已在医保中心退费，不能冲正"},
        {"r4", InsuranceCommand::OutpatientRefund, CommandResult::Failed, "",
         "退费交易不能冲正，请重新结算"},
        {"nothing", InsuranceCommand::OutpatientSettle, CommandResult::Done, "0", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.requestId);
        const auto answer = Reverse(c.requestId, c.code);
        EXPECT_EQ(answer->result, c.result) << answer->error;
        EXPECT_EQ(answer->Attr("TransInfo", "State"), c.state);
        EXPECT_NE(answer->error.find(c.error), std::string::npos) << answer->error;
    }
    EXPECT_EQ(Balance(WangId), balance);
    ExpectCentreAndHospitalAgree();
}

TEST_P(DemoTransactionTest, AReversedStayCanBeSettledAgain) {
    // Settling the stay ties three IAQ1 rows to it through IAS01; the reversal must untie all of
    // them.
    const auto settled = SettleStay("s1");
    const std::string serial = settled->Attr("PayInfo", "IAS12");
    EXPECT_LT(Balance(WangId), WangSeed);
    EXPECT_EQ(Scalar("select count(*) from IAQ1 where IAS01 is not null"), 3);
    // A serial that is not the request's settlement names nothing to reverse.
    EXPECT_EQ(Reverse("s1", InsuranceCommand::InpatientSettle, "ZJ0")->Attr("TransInfo", "State"),
              "0");
    // Only the settlement's own serial reverses it, after the mismatched serial above answered
    // State "0".
    const auto reversed = Reverse("s1", InsuranceCommand::InpatientSettle, serial);
    ASSERT_EQ(reversed->result, CommandResult::Done) << reversed->error;
    EXPECT_EQ(reversed->Attr("TransInfo", "State"), "3");
    EXPECT_EQ(Balance(WangId), WangSeed);
    EXPECT_EQ(Scalar("select IAS31 from IAS1 where IAS12 = '" + serial + "'"), 3);
    EXPECT_EQ(Scalar("select count(*) from IAQ1 where IAS01 is not null"), 0) << "fees free";
    // After the reversal the stay is settled again under s2 with a new serial. A repeated reversal
    // of s1 still answers State "3", and the balance afterwards reflects only s2's account amount.
    const auto again = SettleStayAgain("s2");
    EXPECT_NE(again->Attr("PayInfo", "IAS12"), serial);
    EXPECT_EQ(Reverse("s1", InsuranceCommand::InpatientSettle)->Attr("TransInfo", "State"), "3");
    EXPECT_EQ(Balance(WangId), WangSeed - AmountOf(*again, "IAS46"))
        << "reversing twice changes nothing";
}

TEST_P(DemoTransactionTest, TheDayListsTheInstitutionsSettlementsAndRefundsButNoReversedOnes) {
    // The day's requests: d1 default, d2 on another card and visit, d3 refunding d2, one untagged,
    // d4 settled and then reversed, d5 at institution 2, and d6 a stay. Only d1, d2, d3, the
    // untagged one and d6 should appear.
    const auto first = Settle("d1");
    CheckoutRequest li;
    li.card = LiCard;
    li.visit = "7";
    li.bills = {"70"};
    const auto second = Settle("d2", li);
    Refund("d3", second->Attr("PayInfo", "IAS12"), "7");
    CheckoutRequest older; // a caller that sends no request id
    older.bills = {"64"};
    const auto untagged = Settle("", older);
    CheckoutRequest reversedBills;
    reversedBills.bills = {"65"};
    Settle("d4", reversedBills);
    ASSERT_EQ(Reverse("d4", InsuranceCommand::OutpatientSettle)->result, CommandResult::Done);
    CheckoutRequest elsewhere; // insured with institution 2
    elsewhere.card = "YB3102000004";
    elsewhere.visit = "8";
    elsewhere.bills = {"80"};
    Settle("d5", elsewhere, 2);
    const auto stay = SettleStay("d6");

    const auto details = station->Run(InsuranceCommand::DailyDetails, DayXml(Today()));
    ASSERT_EQ(details->result, CommandResult::Done) << details->error;
    // Rows are keyed by RequestId, so the untagged settlement sits under the key "". The size
    // check of 5 also proves that no two rows share an id.
    std::map<std::string, std::map<std::string, std::string>> byId;
    for (const auto& row : Rows(*details, "Details"))
        byId[row.at("RequestId")] = row;
    ASSERT_EQ(byId.size(), 5u) << details->text;
    struct Expected {
        const char* requestId;
        const Answer* settlement;
        const char* command;
        const char* visit;
    };
    // The refund row d3 repeats d2's serial and amounts, with its own command and d2's visit.
    const Expected expected[] = {
        {"d1", first.get(), "100407", "6"},     {"d2", second.get(), "100407", "7"},
        {"d3", second.get(), "100408", "7"},    {"", untagged.get(), "100407", "6"},
        {"d6", stay.get(), "100613", "900001"},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.requestId);
        ASSERT_TRUE(byId.contains(e.requestId));
        const auto& row = byId.at(e.requestId);
        EXPECT_EQ(row.at("Command"), e.command);
        EXPECT_EQ(row.at("VAC01"), e.visit);
        EXPECT_EQ(row.at("IAS12"), e.settlement->Attr("PayInfo", "IAS12"));
        const std::pair<const char*, const char*> amounts[] = {
            {"Total", "IAS37"}, {"Fund", "IAS45"}, {"Account", "IAS46"}, {"Cash", "IAS40"}};
        for (const auto& [column, attribute] : amounts) {
            EXPECT_EQ(Currency::Parse(row.at(column)), AmountOf(*e.settlement, attribute))
                << column;
            // Two decimals are checked as the characters from the point to the end, for example
            // "10.50": size 5 minus position 2 gives 3.
            EXPECT_EQ(row.at(column).size() - row.at(column).find('.'), 3u)
                << column << " in yuan with two decimals: " << row.at(column);
        }
        EXPECT_EQ(row.at("At").substr(0, 10), Today());
    }

    // Totals group by command: "100407" counts d1, d2 and the untagged settlement. The reversed d4
    // and institution 2's d5 are left out, as they are in the details.
    const auto totals = station->Run(InsuranceCommand::DailyTotals, DayXml(Today()));
    ASSERT_EQ(totals->result, CommandResult::Done) << totals->error;
    std::map<std::string, std::map<std::string, std::string>> byCommand;
    for (const auto& row : Rows(*totals, "Totals"))
        byCommand[row.at("Command")] = row;
    ASSERT_EQ(byCommand.size(), 3u) << totals->text;
    EXPECT_EQ(byCommand.at("100407").at("Count"), "3");
    EXPECT_EQ(byCommand.at("100408").at("Count"), "1");
    EXPECT_EQ(byCommand.at("100613").at("Count"), "1");
    // Each total column for "100407" must equal the sum of the same column over that command's
    // detail rows.
    for (const char* column : {"Total", "Fund", "Account", "Cash"}) {
        Currency sum;
        for (const auto& row : Rows(*details, "Details"))
            if (row.at("Command") == "100407")
                sum += *Currency::Parse(row.at(column));
        EXPECT_EQ(*Currency::Parse(byCommand.at("100407").at(column)), sum) << column;
    }

    // Another institution sees its own settlement only; another day has none, with its
    // section still there.
    const auto other = station->Run(InsuranceCommand::DailyDetails, DayXml(Today()), 2);
    ASSERT_EQ(Rows(*other, "Details").size(), 1u) << other->text;
    EXPECT_EQ(Rows(*other, "Details")[0].at("RequestId"), "d5");
    // An empty day must still answer Done and carry the section element. Empty text, month 13, a
    // date without dashes and a date with a time must each be refused.
    for (InsuranceCommand code : {InsuranceCommand::DailyDetails, InsuranceCommand::DailyTotals}) {
        const auto empty = station->Run(code, DayXml("2000-01-01"));
        ASSERT_EQ(empty->result, CommandResult::Done) << empty->error;
        EXPECT_TRUE(empty->document.child("Root").child(
            code == InsuranceCommand::DailyDetails ? "Details" : "Totals"));
        EXPECT_TRUE(
            Rows(*empty, code == InsuranceCommand::DailyDetails ? "Details" : "Totals").empty());
        for (const char* day : {"", "2026-13-01", "20261201", "2026-12-01 10:00:00"})
            EXPECT_EQ(station->Run(code, DayXml(day))->result, CommandResult::Failed) << day;
    }
}

TEST_P(DemoTransactionTest, ALostAnswerLeavesTheSettlementAtTheCentreForAQueryToFind) {
    // The third argument lists the command codes whose answers are lost. The refund later in this
    // test is not listed, and it answers normally.
    station = StartWorkstation("lossy", "", "100407；100613");
    const std::string request =
        WithRequestId(CheckoutRequest().Xml(), "lost1", InsuranceCommand::OutpatientSettle);
    // The caller gets a result other than Done or Failed, a fixed time-out error, and its own
    // request back as text, while the centre has settled.
    const auto lost = station->Run(InsuranceCommand::OutpatientSettle, request);
    EXPECT_EQ(static_cast<int>(lost->result), 4);
    EXPECT_EQ(lost->error, "保险中心应答超时，交易结果未知");
    EXPECT_EQ(lost->text, request);

    // A single ledger row shows both sides, centre state and hospital state, recorded the lost
    // settlement.
    const std::vector<LedgerRow> ledger = Ledger();
    ASSERT_EQ(ledger.size(), 1u);
    EXPECT_EQ(ledger[0].state, 1);
    EXPECT_EQ(ledger[0].hospitalState, 1) << "the hospital's row came with the settlement";
    ExpectCentreAndHospitalAgree();
    // A query by the lost request id recovers the serial and account amount the caller never
    // received.
    const auto found = Query("lost1", InsuranceCommand::OutpatientSettle);
    EXPECT_EQ(found->Attr("TransInfo", "State"), "1");
    EXPECT_EQ(found->Attr("PayInfo", "IAS12"), ledger[0].serial);
    EXPECT_EQ(AmountOf(*found, "IAS46"), ledger[0].account);
    // Commands not listed answer as ever.
    Refund("lost2", ledger[0].serial);
    EXPECT_EQ(Balance(WangId), WangSeed);
}

TEST_P(DemoTransactionTest, ACentreMadeBeforeRequestIdsGetsItsColumnsWhenOpened) {
    // An untagged settlement first, so that a row from before the columns existed is still there
    // after they are dropped.
    Settle("");
    // Any transaction command prepares the inpatient tables as well.
    ASSERT_EQ(station->Run(InsuranceCommand::DailyTotals, DayXml(Today()))->result,
              CommandResult::Done);
    // The workstation is released before the centre's tables are altered directly.
    station.reset();
    {
        // The centre as an older driver left it: its settlement tables without the columns.
        demo::DemoState centre(demo::ResolveCentreLocation({database->ConnectionText()}, "",
                                                           (folder / "old").string()));
        // Drops the same five columns from both settlement tables. The centre object is scoped so
        // that it is closed before the next workstation starts.
        for (const char* table : {"DemoOutptSettle", "DemoInptSettle"})
            for (const char* column :
                 {"RequestId", "RefundRequestId", "RefundAt", "ReversedAt", "TakenOver"})
                centre.Db().Execute(
                    centre.Sql("alter table {" + std::string(table) + "} drop column " + column));
    }
    // A new workstation opens the altered centre; tagged settlements, queries and the day's
    // details must work on it again.
    station = StartWorkstation("ws2");
    CheckoutRequest next;
    next.bills = {"64"};
    const auto settled = Settle("n1", next);
    EXPECT_EQ(Query("n1", InsuranceCommand::OutpatientSettle)->Attr("PayInfo", "IAS12"),
              settled->Attr("PayInfo", "IAS12"));
    const auto details = station->Run(InsuranceCommand::DailyDetails, DayXml(Today()));
    // Two rows: the old untagged settlement and n1.
    EXPECT_EQ(Rows(*details, "Details").size(), 2u) << details->text;
    SettleStay("n2");
    EXPECT_EQ(Query("n2", InsuranceCommand::InpatientSettle)->Attr("TransInfo", "State"), "1");
}

/// A centre that starts beside a hospital whose records hold a settlement of the centre.
class DemoTakenOverTest : public DemoCentreTest {};

TEST_P(DemoTakenOverTest, ASettlementTakenOverIsNoTransactionOfTheDayButItsLaterRefundIs) {
    // Writes hospital records directly before any workstation starts: a patient, a registration
    // for visit 6, and a settlement with serial JS0000000001, IAS31 1 and bill "63,". The centre
    // first meets that settlement when it starts.
    db::Connection& db = database->Connection();
    db.Execute("insert into VAA1 (VAA01, VAA05, VAA15) values (15, '王建国', "
               "'310104196505123614')");
    db.Execute("insert into IAR1 (IAR01, ACF01, VAA01, VAA07, IAA01, IAK04) values "
               "(2, 1, 15, 6, 1, 'YB3101000001')");
    db.Execute("insert into IAS1 (IAS01, IAA01, IAR01, ACF01, IAS12, IAS31, IAS37, IAS45, IAS46, "
               "IAS40, VAI01C) values (1, 1, 2, 1, 'JS0000000001', 1, 10, 7, 3, 0, '63,')");
    auto station = StartWorkstation();
    // Each detail row is reduced to "Command RequestId IAS12" for a plain comparison.
    auto details = [&] {
        const auto answer = station->Run(InsuranceCommand::DailyDetails, DayXml(Today()));
        EXPECT_EQ(answer->result, CommandResult::Done) << answer->error;
        std::vector<std::string> rows;
        for (const pugi::xml_node row : answer->document.child("Root").child("Details").children())
            rows.push_back(std::string(row.attribute("Command").value()) + " " +
                           row.attribute("RequestId").value() + " " +
                           row.attribute("IAS12").value());
        return rows;
    };
    // The taken-over settlement is not a transaction of the day, so the list starts empty.
    EXPECT_EQ(details(), std::vector<std::string>{});
    const auto refunded = station->Run(
        InsuranceCommand::OutpatientRefund,
        WithRequestId(RefundXml("JS0000000001", "6"), "t1", InsuranceCommand::OutpatientRefund));
    ASSERT_EQ(refunded->result, CommandResult::Done) << refunded->error;
    // Its refund under t1 does appear, carrying the taken-over serial.
    EXPECT_EQ(details(), std::vector<std::string>{"100408 t1 JS0000000001"});
}

// Each suite runs once for SQLite and once for PostgreSQL.
INSTANTIATE_TEST_SUITE_P(Backends, DemoTakenOverTest, ::testing::Values("sqlite", "postgresql"));

INSTANTIATE_TEST_SUITE_P(Backends, DemoTransactionTest, ::testing::Values("sqlite", "postgresql"));

} // namespace
} // namespace vx::test
