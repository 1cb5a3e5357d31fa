// The charge-record window's reconciliation over a real journal: which entries count as the
// day's (completed, of the institution, on the day), the centre's answers compared with them,
// the centre's refusals, and the window's 对账 dialog showing the differences offscreen.
#include "module/windows/WindowFixture.h"

#include "db/Query.h"
#include "grid/GridControl.h"
#include "module/frame/ModalWindows.h"
#include "windows/common/DateEdits.h"
#include "windows/outchargerec/ReconciliationDialog.h"
#include "windows/outchargerec/TfrmVxInsurance_OutChargeRec.h"

#include <QAction>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <cstdlib>

namespace vx::test {
namespace {

using core::InsuranceCommand;

// One planned IBJ1 entry. SetUp turns dayOffset and minuteOfDay into a timestamp relative to the
// reconciled day.
struct JournalRow {
    int id, institution, command, state;
    const char* requestId;
    const char* serial;
    const char* total;
    int dayOffset;   ///< days from the day reconciled
    int minuteOfDay; ///< minutes after midnight
};

// The day's completed entries are 1, 2, 3 and 9 (at midnight); the rest must be left out.
constexpr JournalRow kJournal[] = {
    {1, 1, 100407, 2, "r1", "JS1", "100.00", 0, 9 * 60},
    {2, 1, 100408, 2, "r2", "JS1", "100.00", 0, 10 * 60},
    {3, 1, 100613, 2, "r3", "ZY1", "5000.00", 0, 23 * 60 + 59},
    {4, 1, 100407, 0, "r4", "", "20.00", 0, 11 * 60},     // uncertain
    {5, 1, 100407, 1, "r5", "JS5", "20.00", 0, 11 * 60},  // answered, not saved
    {6, 1, 100407, 3, "r6", "", "20.00", 0, 11 * 60},     // not done
    {7, 2, 100407, 2, "r7", "JS7", "20.00", 0, 11 * 60},  // another institution
    {8, 1, 100407, 2, "r8", "JS8", "20.00", -1, 23 * 60}, // the day before
    {9, 1, 100614, 2, "r9", "ZY0", "8.00", 0, 0},         // at midnight
    {10, 1, 100407, 2, "r10", "JS10", "20.00", 1, 0},     // the next midnight
};

// SetUp inserts every kJournal row into IBJ1 around the server's current day. CentreHolds scripts
// the centre's two reconciliation answers.
class ReconciliationTest : public WindowFixture {
protected:
    void SetUp() override {
        OpenDemoHospital();
        // When the fixture skipped this backend there is no database to fill.
        if (IsSkipped())
            return;
        // The day comes from the server's clock, so the planted timestamps match the database's
        // notion of today.
        day = TestData()->ServerNow().DatePart();
        for (const JournalRow& r : kJournal) {
            db::Query insert(*db);
            insert.SetText("insert into IBJ1 (IBJ01, IAA01, IBJ02, IBJ03, VAA07, IBJ04, IAS12, "
                           "IBJ06, IBJ07, IBJ08, IBJ09, IBJ10) values (:id, :i, :r, :c, 201, "
                           ":st, :s, :t, :f, :a, :m, :at)");
            // The journal totals are literal valid amounts, so the parsed value is dereferenced
            // directly.
            const Currency total = *Currency::Parse(r.total);
            // Ids are offset by 9000. An empty serial becomes a null value. Fund is total minus 1,
            // account 1 and cash 0, so r3's 5000.00 is stored as 4999.00/1.00/0.00. The timestamp
            // for r3 is day + (23*60+59)*60000 ms, which is 23:59. r10 lands exactly on the next
            // midnight.
            insert.SetParam("id", Variant(r.id + 9000))
                .SetParam("i", Variant(r.institution))
                .SetParam("r", Variant(std::string(r.requestId)))
                .SetParam("c", Variant(r.command))
                .SetParam("st", Variant(r.state))
                .SetParam("s", *r.serial ? Variant(std::string(r.serial)) : Variant())
                .SetParam("t", Variant(total))
                .SetParam("f", Variant(total - Currency::FromInt(1)))
                .SetParam("a", Variant(Currency::FromInt(1)))
                .SetParam("m", Variant(Currency()))
                .SetParam("at", Variant(day.AddDays(r.dayOffset).AddMs(r.minuteOfDay * 60000LL)));
            insert.ExecSQL();
        }
    }

    /// The centre holding the given detail rows ("RequestId|Command|IAS12|Total|Fund|Account|
    /// Cash"), its totals summed from them.
    void CentreHolds(std::vector<std::vector<std::string>> rows) {
        // Both answers capture rows by value, so they stay valid after this call returns. Each
        // detail row maps r[0..6] to RequestId, Command, IAS12, Total, Fund, Account and Cash.
        centre.answers[InsuranceCommand::DailyDetails] = [rows](int, std::string& xml) {
            xml = "<Root><Details>";
            for (const auto& r : rows)
                xml += "<Ie RecordID=\"1\" RequestId=\"" + r[0] + "\" Command=\"" + r[1] +
                       "\" IAS12=\"" + r[2] + "\" Total=\"" + r[3] + "\" Fund=\"" + r[4] +
                       "\" Account=\"" + r[5] + "\" Cash=\"" + r[6] + "\"/>";
            xml += "</Details></Root>";
            return CommandResult::Done;
        };
        centre.answers[InsuranceCommand::DailyTotals] = [rows](int, std::string& xml) {
            // Keyed by command text, so the totals come out in that text's order. s[0] counts rows
            // by adding Currency 1 and is turned back into an integer through Scaled()/Scale.
            // s[1..4] sum Total, Fund, Account and Cash.
            std::map<std::string, std::array<Currency, 5>> sums;
            for (const auto& r : rows) {
                auto& s = sums[r[1]];
                s[0] += Currency::FromInt(1);
                for (int i = 0; i < 4; ++i)
                    s[i + 1] += *Currency::Parse(r[3 + i]);
            }
            xml = "<Root><Totals>";
            for (const auto& [command, s] : sums)
                xml += "<Ie RecordID=\"1\" Command=\"" + command + "\" Count=\"" +
                       std::to_string(s[0].Scaled() / Currency::Scale) + "\" Total=\"" +
                       s[1].ToString() + "\" Fund=\"" + s[2].ToString() + "\" Account=\"" +
                       s[3].ToString() + "\" Cash=\"" + s[4].ToString() + "\"/>";
            xml += "</Totals></Root>";
            return CommandResult::Done;
        };
    }
    /// The centre agreeing with the day's journal.
    void CentreAgrees() {
        // Amounts are written as "100" against the journal's "100.00", so agreement depends on
        // comparing values rather than text. The four distinct commands give four totals rows.
        CentreHolds({{"r1", "100407", "JS1", "100", "99", "1", "0"},
                     {"r2", "100408", "JS1", "100", "99", "1", "0"},
                     {"r3", "100613", "ZY1", "5000", "4999", "1", "0"},
                     {"r9", "100614", "ZY0", "8", "7", "1", "0"}});
    }

    // Joins each record's fields with '|'. Empty values leave empty segments, as in
    // "JS99||12.30|".
    static std::vector<std::string> Rows(const MemTable& table) {
        std::vector<std::string> lines;
        for (int r = 0; r < table.RecordCount(); ++r) {
            std::string line;
            for (int c = 0; c < table.FieldCount(); ++c)
                line += (c ? "|" : "") + table.ValueAt(r, c).AsText();
            lines.push_back(line);
        }
        return lines;
    }

    vx::DateTime day;
    ScriptedCentre centre;
};

TEST_P(ReconciliationTest, TheDaysCompletedEntriesOfTheInstitutionAreTheLocalSide) {
    auto data = TestData();
    // Entries 4, 5 and 6 are dropped by state, 7 by institution, 8 as the day before and 10 as the
    // next midnight. Entry 9 at 00:00 counts, and the expected order follows entry time.
    const std::vector<core::ReconTransaction> entries = ReadJournalDay(*data, 1, day.ToDateText());
    std::vector<std::string> ids;
    for (const auto& e : entries)
        ids.push_back(e.requestId + ":" + std::to_string(e.command) + ":" + e.serial + ":" +
                      core::MoneyText(e.amounts[0]) + "/" + core::MoneyText(e.amounts[1]) + "/" +
                      core::MoneyText(e.amounts[2]) + "/" + core::MoneyText(e.amounts[3]));
    EXPECT_EQ(ids, (std::vector<std::string>{"r9:100614:ZY0:8.00/7.00/1.00/0.00",
                                             "r1:100407:JS1:100.00/99.00/1.00/0.00",
                                             "r2:100408:JS1:100.00/99.00/1.00/0.00",
                                             "r3:100613:ZY1:5000.00/4999.00/1.00/0.00"}));
    // Institution 2's only entry is r7.
    EXPECT_EQ(ReadJournalDay(*data, 2, day.ToDateText()).size(), 1u);
    EXPECT_TRUE(ReadJournalDay(*data, 1, day.AddDays(-2).ToDateText()).empty());
}

TEST_P(ReconciliationTest, TheLogicReportsThePlantedDifferencesAndTheCentresRefusals) {
    auto data = TestData();
    const windows::ClerkUi ui = TestClerkUi();
    const windows::ClerkContext context(*data, centre, ui, "test");
    // The logic is bound to institution 1.
    ReconciliationLogic logic(context, 1);
    logic.day = day;

    CentreAgrees();
    logic.Reconcile();
    EXPECT_TRUE(Rows(logic.kbmDifferences).empty());
    EXPECT_EQ(logic.Summary(), outchargerec::ReconClean);
    EXPECT_EQ(Rows(logic.kbmTotals).size(), 4u);
    // The details request carries the reconciled day in the Date attribute of Root/ReconInfo.
    EXPECT_EQ(Attr(centre.Last(InsuranceCommand::DailyDetails)->request, "Root/ReconInfo", "Date"),
              day.ToDateText());
    EXPECT_EQ(centre.Last(InsuranceCommand::DailyTotals)->institution, 1);

    // The refund's cash changed at the centre, the inpatient settlement missing there, and a
    // settlement the journal never saw.
    CentreHolds({{"r1", "100407", "JS1", "100", "99", "1", "0"},
                 {"r2", "100408", "JS1", "100", "99", "1", "0.5"},
                 {"r9", "100614", "ZY0", "8", "7", "1", "0"},
                 {"x1", "100407", "JS99", "12.3", "12.3", "0", "0"}});
    logic.Reconcile();
    // The columns after the kind are request, command label, serial, amount name, centre value and
    // local value. r2 differs in cash (0.50 against 0.00), x1 exists only at the centre, and r3
    // exists only locally.
    EXPECT_EQ(Rows(logic.kbmDifferences),
              (std::vector<std::string>{"金额不符|r2|100408 门诊退费|JS1|现金|0.50|0.00",
                                        "中心有、本地无|x1|100407 门诊结算|JS99||12.30|",
                                        "本地有、中心无|r3|100613 住院结算|ZY1|||5000.00"}));
    EXPECT_EQ(logic.Summary(), "对账完成，发现 3 处差异");

    struct Case {
        InsuranceCommand command;
        CommandResult result;
        std::string expected;
    };
    const Case cases[] = {
        {InsuranceCommand::DailyDetails, CommandResult::NotProvided, "保险接口不支持对账(100703)"},
        {InsuranceCommand::DailyTotals, CommandResult::Failed, "中心对账服务暂停"},
    };
    for (const Case& c : cases) {
        // Both answers are reset before one is overridden, so only the command under test refuses.
        CentreAgrees();
        // c is captured by reference. It is an element of cases, which outlives the loop body.
        centre.answers[c.command] = [&c](int, std::string&) { return c.result; };
        centre.lastError = "中心对账服务暂停";
        // For Failed the centre's lastError is what gets reported. A refusal also empties the
        // summary and the differences.
        EXPECT_EQ(Outcome([&] { logic.Reconcile(); }), c.expected);
        EXPECT_EQ(logic.Summary(), "");
        EXPECT_TRUE(Rows(logic.kbmDifferences).empty());
    }
    // Institution 0 is refused with a prompt to choose one.
    ReconciliationLogic none(context, 0);
    none.day = day;
    EXPECT_EQ(Outcome([&] { none.Reconcile(); }), "请先选择保险机构！");
}

TEST_P(ReconciliationTest, TheWindowsActionShowsTheDifferencesOfTheChosenDay) {
    // The window has its own ScriptedCentre. The fixture's centre only builds the answers, which
    // are cleared first and then copied across.
    EnsureQtApplication();
    auto scripted = std::make_unique<ScriptedCentre>();
    ScriptedCentre* windowCentre = scripted.get();
    auto window =
        std::make_unique<TfrmVxInsurance_OutChargeRec>(nullptr, std::move(scripted), TestData());
    window->SetUi(TestClerkUi());
    window->EnsureConstructed();
    window->show();
    centre.answers.clear();
    // r1 differs in both total (100.01) and cash (0.01), and r9 is missing here. That gives the
    // three differences expected below.
    CentreHolds({{"r1", "100407", "JS1", "100.01", "99", "1", "0.01"},
                 {"r2", "100408", "JS1", "100", "99", "1", "0"},
                 {"r3", "100613", "ZY1", "5000", "4999", "1", "0"}});
    windowCentre->answers = centre.answers;

    std::vector<std::string> summaries;
    std::vector<int> differenceRows;
    // The callback runs while the dialog is shown. The dialog opens on today's local date and is
    // moved to the planted day before reconciling.
    WhenShown<outchargerec::ReconciliationDialog>([&](outchargerec::ReconciliationDialog& dialog) {
        EXPECT_EQ(dialog.DayEdit()->date(), windows::ToQDate(vx::DateTime::Now().DatePart()));
        dialog.DayEdit()->setDate(windows::ToQDate(day));
        QTest::mouseClick(dialog.ReconcileButton(), Qt::LeftButton);
        summaries.push_back(dialog.SummaryLabel()->text().toStdString());
        differenceRows.push_back(dialog.Differences().TableView()->model()->rowCount());
        differenceRows.push_back(dialog.Totals().TableView()->model()->rowCount());
        // Setting VX_RECONCILIATION_SCREENSHOT saves a picture of the dialog to that path.
        if (const char* picture = std::getenv("VX_RECONCILIATION_SCREENSHOT"))
            dialog.grab().save(QString::fromLocal8Bit(picture));
        // Pressing OK closes the dialog so that the action's trigger returns.
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    });
    window->findChild<QAction*>("act_Reconcile")->trigger();
    FreeDeletedWindows();
    EXPECT_EQ(summaries, std::vector<std::string>{"对账完成，发现 3 处差异"});
    // Total and cash of r1 differ; r9 is on the journal only. Four commands have totals.
    EXPECT_EQ(differenceRows, (std::vector<int>{3, 4}));
    // One click on the reconcile button sends exactly one details request.
    EXPECT_EQ(windowCentre->Count(InsuranceCommand::DailyDetails), 1);
}

INSTANTIATE_TEST_SUITE_P(Backends, ReconciliationTest, ::testing::Values("sqlite", "postgresql"));

} // namespace
} // namespace vx::test
