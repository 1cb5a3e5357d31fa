// The journal of money requests and the resolution of its uncertain entries, on a real database
// of each backend: what is written before a request goes out, how each kind of answer closes
// it, the refusal of a second request while one is uncertain, and every way the centre's word
// settles an entry (the centre scripted here; the demo centre's own tests are elsewhere).
#include "module/windows/outcheckout/OutCheckoutFixture.h"

#include "insurance/JournalResolver.h"
#include "insurance/TransactionJournal.h"

#include <regex>

namespace vx::test {
namespace {

// Command codes given to the journal. InpatientSettle checks that a stay numbered like visit 201
// is not held back by that visit's uncertain entry.
constexpr int Settle = 100407, Refund = 100408, InpatientSettle = 100613;
// Id of the IAR1 row inserted in SetUp; a new journal entry must carry it.
constexpr int Registration = 9001;

class JournalTest : public OutCheckoutFixture {
protected:
    void SetUp() override {
        OutCheckoutFixture::SetUp();
        // The fixture may skip the test, and then nothing else is set up.
        if (IsSkipped())
            return;
        data = TestData();
        // Visit 201 with IAR32 1. The resolve test resets to this state before each case and
        // expects it back unless the entry ends completed.
        db->Execute("insert into IAR1 (IAR01, ACF01, VAA01, VAA07, IAA01, IAR32) values (" +
                    std::to_string(Registration) + ", 1, 101, 201, 1, 1)");
    }

    /// A settlement request of visit 201 for 62.50, as the settlement window sends it.
    static std::string Request() {
        // The IAR1 part names registration 9001 and visit 201, the same as the row inserted in
        // SetUp.
        return "<Root><CheckoutInfo><Ie RecordID=\"1\" VAC01=\"201\"/></CheckoutInfo>"
               "<PayInfo><Ie RecordID=\"1\" IAS37=\"62.5\" IAS12=\"\"/></PayInfo>"
               "<IAR1><Ie RecordID=\"1\" IAR01=\"9001\" VAA07=\"201\" IAA01=\"1\"/></IAR1></Root>";
    }
    /// The centre's answer: the request with the settlement's serial and amounts.
    static std::string Answer(const std::string& request) {
        // Adds serial JS1 and the amounts to PayInfo: 43.75 plus 18.75 is the 62.5 requested, and
        // the answer test reads 43.75 back from IBJ07.
        return WithAttrs(request, "Root/PayInfo",
                         {{"IAS12", "JS1"},
                          {"IAS37", "62.5"},
                          {"IAS45", "43.75"},
                          {"IAS46", "18.75"},
                          {"IAS40", "0"}});
    }
    // Opens an entry for the command as clerk 收费员甲. xml is passed by reference because Open writes
    // TransInfo, with RequestId and Command, into it.
    JournalEntry Open(int command, std::string& xml) {
        return TransactionJournal(*data).Open(command, Institution, xml, "收费员甲");
    }
    // IBJ04 of the entry's IBJ1 row holds its state, compared with JournalEntry's state constants.
    int StateOf(const JournalEntry& entry) {
        return Scalar("select IBJ04 from IBJ1 where IBJ01 = " + std::to_string(entry.id));
    }
    // Counts the entry's IBJ2 step rows with the given action; the resolve test expects each
    // action to be recorded exactly once.
    int Steps(const JournalEntry& entry, const std::string& action) {
        return Scalar("select count(*) from IBJ2 where IBJ01 = " + std::to_string(entry.id) +
                      " and IBJ13 = '" + action + "'");
    }

    std::unique_ptr<data::DataPort> data;
};

TEST_P(JournalTest, ARequestIsRecordedBeforeItGoesOutAndCarriesItsId) {
    std::string xml = Request();
    const JournalEntry entry = Open(Settle, xml);
    // The id is 32 lowercase hex digits, and the same id is written into the outgoing xml; the
    // resolver's documents must carry it as well.
    EXPECT_TRUE(std::regex_match(entry.requestId, std::regex("[0-9a-f]{32}")));
    EXPECT_EQ(Attr(xml, "Root/TransInfo", "RequestId"), entry.requestId);
    EXPECT_EQ(Attr(xml, "Root/TransInfo", "Command"), "100407");
    EXPECT_EQ(Attr(xml, "Root/PayInfo", "IAS37"), "62.5") << "the request itself is kept";
    // Before any answer the entry is Sent, with visit, registration, clerk and requested amount
    // already stored.
    EXPECT_EQ(StateOf(entry), JournalEntry::Sent);
    EXPECT_EQ(Text("select IBJ02 from IBJ1"), entry.requestId);
    EXPECT_EQ(Scalar("select VAA07 from IBJ1"), 201);
    EXPECT_EQ(Scalar("select IAR01 from IBJ1"), Registration);
    EXPECT_EQ(Text("select BCE03 from IBJ1"), "收费员甲");
    // Uncertain lists the entries still open; 62.5 in the request parses to the same currency as
    // 62.50.
    EXPECT_EQ(TransactionJournal(*data).Uncertain(Institution).front().requested,
              Currency::Parse("62.50"));
    // Two requests never share an id.
    std::string second = Request();
    EXPECT_NE(Open(Settle, second).requestId, entry.requestId);
}

TEST_P(JournalTest, TheAnswerClosesTheEntryByItsResult) {
    struct Case {
        int result;
        bool callerCloses;
        int state;
        bool amounts;
    };
    // Only result 1 stores the answer's serial and amounts. It completes the entry unless the
    // caller closes it, which leaves it Answered until CompleteAnswered. Results 0, 2 and 3 give
    // NotDone; 4 and -1 leave it Sent.
    const Case cases[] = {
        {1, false, JournalEntry::Completed, true}, {1, true, JournalEntry::Answered, true},
        {0, false, JournalEntry::NotDone, false},  {2, false, JournalEntry::NotDone, false},
        {3, false, JournalEntry::NotDone, false},  {4, false, JournalEntry::Sent, false},
        {-1, false, JournalEntry::Sent, false},
    };
    TransactionJournal journal(*data);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "result " << c.result << " caller closes " << c.callerCloses);
        std::string xml = Request();
        JournalEntry entry = Open(Settle, xml);
        // An answer document is built only for result 1; any other result gets back the request as
        // sent, which has no serial.
        journal.RecordAnswer(entry, c.result, c.result == 1 ? Answer(xml) : xml, c.callerCloses);
        EXPECT_EQ(StateOf(entry), c.state);
        const std::string id = std::to_string(entry.id);
        EXPECT_EQ(Scalar("select IBJ12 from IBJ1 where IBJ01 = " + id), c.result);
        EXPECT_EQ(Text("select coalesce(IAS12, '') from IBJ1 where IBJ01 = " + id),
                  c.amounts ? "JS1" : "");
        if (c.amounts)
            EXPECT_EQ(Text("select IBJ07 from IBJ1 where IBJ01 = " + id).substr(0, 5), "43.75");
        if (c.callerCloses) {
            // CompleteAnswered finds the entry by its request id alone.
            journal.CompleteAnswered(entry.requestId);
            EXPECT_EQ(StateOf(entry), JournalEntry::Completed);
        }
    }
}

TEST_P(JournalTest, AnUncertainRequestOfAVisitHoldsBackTheNextOneOfThatVisitOnly) {
    std::string xml = Request();
    const JournalEntry entry = Open(Settle, xml);
    TransactionJournal journal(*data);
    const std::string refused =
        Outcome([&] { journal.RefuseWhileUncertain(Institution, 201, Refund); });
    EXPECT_NE(refused.find(entry.requestId), std::string::npos) << refused;
    EXPECT_NE(refused.find("未确认交易"), std::string::npos) << refused;
    // A stay numbered like the visit, another institution, another visit: nothing uncertain.
    EXPECT_EQ(Outcome([&] { journal.RefuseWhileUncertain(Institution, 201, InpatientSettle); }),
              "");
    EXPECT_EQ(Outcome([&] { journal.RefuseWhileUncertain(2, 201, Settle); }), "");
    EXPECT_EQ(Outcome([&] { journal.RefuseWhileUncertain(Institution, 202, Settle); }), "");
    JournalEntry closed = entry;
    // Result 3 makes the entry NotDone, and then the same visit and command are no longer refused.
    journal.RecordAnswer(closed, 3, xml, false);
    EXPECT_EQ(Outcome([&] { journal.RefuseWhileUncertain(Institution, 201, Settle); }), "");
}

/// What the scripted centre answers to the query and the reversal.
struct CentreScript {
    // Defaults: the query answers result 1, state 1 with pay info, and the reversal answers result
    // 1, state 3. A case overrides fields from the front, so {1, 0, false} changes only query
    // state and pay info.
    int queryResult = 1;
    int queryState = 1;
    bool payInfo = true;
    int reverseResult = 1;
    int reverseState = 3;
};

// reverse is the clerk's choice passed to Resolve; resolved, state, action and visitState must
// hold afterwards.
struct ResolveCase {
    const char* name;
    int command;
    CentreScript centre;
    bool reverse;
    bool resolved;
    int state;
    const char* action;
    int visitState; ///< IAR32 of the insured visit afterwards
};

TEST_P(JournalTest, TheCentresWordSettlesEachUncertainEntry) {
    // A query answering state 1 with amounts completes locally (补记, visit state 4) unless the
    // clerk reverses. A reversal answering state 3 gives Reversed and state 0 gives NotDone, while
    // a failed reversal leaves Sent. Query state 0 gives NotDone and 3 gives Reversed. A failed
    // query, missing amounts or an unknown state leave Sent under 查询.
    const ResolveCase cases[] = {
        {"done at the centre: completed here",
         Settle,
         {},
         false,
         true,
         JournalEntry::Completed,
         "补记",
         4},
        {"the clerk reverses it", Settle, {}, true, true, JournalEntry::Reversed, "冲正", 1},
        {"reversal finds nothing to reverse",
         Settle,
         {1, 1, true, 1, 0},
         true,
         true,
         JournalEntry::NotDone,
         "作废",
         1},
        {"reversal refused",
         Settle,
         {1, 1, true, 3, 3},
         true,
         false,
         JournalEntry::Sent,
         "查询",
         1},
        {"a refund is never reversed", Refund, {}, true, true, JournalEntry::Completed, "补记", 1},
        {"unknown at the centre",
         Settle,
         {1, 0, false},
         false,
         true,
         JournalEntry::NotDone,
         "作废",
         1},
        {"reversed at the centre already",
         Settle,
         {1, 3, true},
         false,
         true,
         JournalEntry::Reversed,
         "冲正",
         1},
        {"no query command", Settle, {0}, false, false, JournalEntry::Sent, "查询", 1},
        {"the centre cannot be asked", Settle, {3}, false, false, JournalEntry::Sent, "查询", 1},
        {"done but without amounts",
         Settle,
         {1, 1, false},
         false,
         false,
         JournalEntry::Sent,
         "查询",
         1},
        {"a state nobody knows", Settle, {1, 7, true}, false, false, JournalEntry::Sent, "查询", 1},
    };
    for (const ResolveCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset so each case reads only its own effect on IAR32.
        db->Execute("update IAR1 set IAR32 = 1");
        std::string xml = Request();
        const JournalEntry entry = Open(c.command, xml);
        const std::size_t loggedBefore = logged.size();
        std::vector<int> asked;
        // The scripted centre checks the institution and request id of every document. Result 3
        // also sets the network error text, any result other than 1 returns with the document
        // untouched, and the query answer gets pay info only when payInfo is set.
        JournalResolver resolver(
            *data,
            [&](int code, int institution, std::string& document, std::string& error) {
                asked.push_back(code);
                EXPECT_EQ(institution, Institution);
                EXPECT_EQ(Attr(document, "Root/TransInfo", "RequestId"), entry.requestId);
                const bool query = code == 100700;
                const int result = query ? c.centre.queryResult : c.centre.reverseResult;
                if (result == 3)
                    error = "中心网络中断";
                if (result != 1)
                    return result;
                document = WithAttrs(document, "Root/TransInfo",
                                     {{"State", std::to_string(query ? c.centre.queryState
                                                                     : c.centre.reverseState)}});
                if (query && c.centre.payInfo)
                    document = Answer(document);
                return 1;
            },
            "核对员");
        const JournalResolver::Outcome outcome = resolver.Resolve(entry, c.reverse);
        // A reversal follows the query only when the clerk asked for one, the command is Settle
        // and the query gave result 1 with state 1. So "reversal refused" expects {100700,
        // 100701}, while the refund case expects {100700}.
        const bool reversalAsked = c.reverse && c.command == Settle && c.centre.queryResult == 1 &&
                                   c.centre.queryState == 1;
        const std::vector<int> expectedAsks =
            reversalAsked ? std::vector<int>{100700, 100701} : std::vector<int>{100700};
        EXPECT_EQ(asked, expectedAsks);
        EXPECT_EQ(outcome.resolved, c.resolved) << outcome.text;
        EXPECT_EQ(outcome.action, c.action);
        EXPECT_EQ(StateOf(entry), c.state) << outcome.text;
        EXPECT_EQ(Steps(entry, c.action), 1) << "every step is kept";
        EXPECT_EQ(Scalar("select IAR32 from IAR1"), c.visitState);
        if (c.state == JournalEntry::Completed) {
            EXPECT_EQ(Text("select IAS12 from IBJ1 where IBJ01 = " + std::to_string(entry.id)),
                      "JS1");
        }
        ASSERT_GT(logged.size(), loggedBefore) << "every step goes to the host's log too";
        // Level 3 is logged for a resolved entry and 4 for one left open, with the outcome's text.
        EXPECT_EQ(logged.back().level, c.resolved ? 3 : 4);
        EXPECT_EQ(logged.back().text, outcome.text);
        // An unresolved outcome names the network error when either call returned 3, and otherwise
        // says the entry is still unconfirmed.
        if (!c.resolved)
            EXPECT_NE(outcome.text.find(c.centre.queryResult == 3 || c.centre.reverseResult == 3
                                            ? "中心网络中断"
                                            : "未确认"),
                      std::string::npos)
                << outcome.text;
        // The next case starts with nothing uncertain.
        JournalEntry closed = entry;
        // An unresolved entry stays Sent and would hold back the next case's request for visit
        // 201, so it is closed with result 3 first.
        if (!c.resolved)
            TransactionJournal(*data).RecordAnswer(closed, 3, xml, false);
    }
}

// Each test runs once for each backend named here.
INSTANTIATE_TEST_SUITE_P(Backends, JournalTest, ::testing::Values("sqlite", "postgresql"));

} // namespace
} // namespace vx::test
