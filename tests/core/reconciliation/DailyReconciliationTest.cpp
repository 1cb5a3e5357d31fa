// The day's comparison with a centre the test scripts: what each side lacks, every amount
// field that differs, refunds matched by their own request id, totals per command on both sides,
// a centre whose totals disagree with its details, and the centre's refusals.
#include "reconciliation/DailyReconciliation.h"
#include "errors/VxError.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

namespace vx::test {
namespace {

using core::CommandResult;
using core::InsuranceCommand;
using core::ReconDifference;
using core::ReconKind;
using core::ReconTransaction;

// These are the three command codes the rows carry. Totals come back in ascending command order,
// so the indices of result.totals follow these values.
constexpr int Settle = 100407, Refund = 100408, InptSettle = 100613;

Currency Money(const char* text) {
    return *Currency::Parse(text);
}

// Every row gets the same visit 201 and the same time, so rows differ only in request id, command,
// serial and four amounts. The amounts are held in the order Total, Fund, Account, Cash.
ReconTransaction Row(const char* id, int command, const char* serial, const char* total,
                     const char* fund, const char* account, const char* cash) {
    return {id,
            command,
            serial,
            "201",
            "2026-12-14 09:00:00",
            {Money(total), Money(fund), Money(account), Money(cash)}};
}

/// A centre answering from its rows; its totals are the rows' sums unless `totals` is set.
struct FakeCentre {
    // These rows are the centre's details. They are also the source of its totals whenever totals
    // is empty.
    std::vector<ReconTransaction> details;
    std::string totals; ///< the /Root/Totals rows as written, empty: summed from the details
    // A scripted result other than Done is returned without writing an answer. A Done entry
    // behaves as if nothing were scripted.
    std::map<InsuranceCommand, CommandResult> results;
    std::string error;
    // Every request text is recorded before it is answered. Each Reconcile is expected to add
    // exactly two.
    std::vector<std::string> requests;

    // Writes the four amounts by index as Total, Fund, Account and Cash through MoneyText, so a
    // total of 100 appears as 100.00.
    static std::string Attrs(const ReconTransaction& row) {
        std::ostringstream out;
        out << " Command=\"" << row.command << "\" Total=\"" << core::MoneyText(row.amounts[0])
            << "\" Fund=\"" << core::MoneyText(row.amounts[1]) << "\" Account=\""
            << core::MoneyText(row.amounts[2]) << "\" Cash=\"" << core::MoneyText(row.amounts[3])
            << "\"";
        return out.str();
    }
    // RecordIDs run 1, 2, and so on. The serial goes out as IAS12 and the visit as VAC01.
    std::string DetailsAnswer() const {
        std::string xml = "<Root><Details>";
        int n = 0;
        for (const ReconTransaction& row : details)
            xml += "<Ie RecordID=\"" + std::to_string(++n) + "\" RequestId=\"" + row.requestId +
                   "\" IAS12=\"" + row.serial + "\" VAC01=\"" + row.visit + "\" At=\"" + row.at +
                   "\"" + Attrs(row) + "/>";
        return xml + "</Details></Root>";
    }
    // Without scripted totals, the details are summed per command in a std::map, so rows come out
    // in ascending command order. For example, settlements of 100.00 and 50.00 give Count 2 and
    // Total 150.00. Every row carries RecordID 1.
    std::string TotalsAnswer() const {
        if (!totals.empty())
            return "<Root><Totals>" + totals + "</Totals></Root>";
        std::map<int, std::pair<int, ReconTransaction>> sums;
        for (const ReconTransaction& row : details) {
            auto& [count, sum] = sums[row.command];
            ++count;
            sum.command = row.command;
            for (std::size_t i = 0; i < 4; ++i)
                sum.amounts[i] += row.amounts[i];
        }
        std::string xml = "<Root><Totals>";
        for (const auto& [command, sum] : sums)
            xml += "<Ie RecordID=\"1\" Count=\"" + std::to_string(sum.first) + "\"" +
                   Attrs(sum.second) + "/>";
        return xml + "</Totals></Root>";
    }
    // Both callables capture this, so the FakeCentre must outlive every use of the returned
    // centre. The second callable supplies error as the driver's last reason.
    core::ReconCentre Port() {
        return {[this](InsuranceCommand command, std::string& xml) {
                    requests.push_back(xml);
                    const auto scripted = results.find(command);
                    if (scripted != results.end() && scripted->second != CommandResult::Done)
                        return scripted->second;
                    xml =
                        command == InsuranceCommand::DailyTotals ? TotalsAnswer() : DetailsAnswer();
                    return CommandResult::Done;
                },
                [this] { return error; }};
    }
};

// Joins kind, request id, command, serial, field, and the centre and local values split by "|".
// Empty parts leave double spaces: in "centre-only a2 100408 JS1  100.00|" the field and the local
// side are empty.
std::string Describe(const ReconDifference& d) {
    return std::string(core::ReconKindName(d.kind)) + " " + d.requestId + " " +
           std::to_string(d.command) + " " + d.serial + " " + d.field + " " + d.centre + "|" +
           d.local;
}

std::vector<std::string> Described(const core::ReconResult& result) {
    std::vector<std::string> lines;
    for (const ReconDifference& d : result.differences)
        lines.push_back(Describe(d));
    return lines;
}

TEST(DailyReconciliationTest, ReportsWhatDiffersBetweenTheCentreAndTheJournal) {
    const ReconTransaction settled = Row("a1", Settle, "JS1", "100.00", "60.00", "30.00", "10.00");
    const ReconTransaction refund = Row("a2", Refund, "JS1", "100.00", "60.00", "30.00", "10.00");
    const ReconTransaction inpatient =
        Row("a3", InptSettle, "ZY1", "5000.00", "4000.00", "500.00", "500.00");
    const auto changed = [](ReconTransaction row, std::size_t field, const char* amount) {
        row.amounts[field] = Money(amount);
        return row;
    };
    struct Case {
        const char* name;
        std::vector<ReconTransaction> centre, local;
        std::vector<std::string> expected;
    };
    // The first case's reversed journal shows that matching ignores order. A one-sided row is
    // listed with its Total on the side that has it. 10.0040 against 10.00 reports nothing,
    // because differences below a cent are dropped. Rows with an empty request id never pair, so
    // each side reports its own.
    const Case cases[] = {
        {"alike, settlements and a refund",
         {settled, refund, inpatient},
         {inpatient, refund, settled},
         {}},
        {"nothing on either side", {}, {}, {}},
        {"on the centre only",
         {settled, refund},
         {settled},
         {"centre-only a2 100408 JS1  100.00|"}},
        {"in the journal only",
         {settled},
         {settled, inpatient},
         {"local-only a3 100613 ZY1  |5000.00"}},
        {"total differs",
         {changed(settled, 0, "100.01")},
         {settled},
         {"amount a1 100407 JS1 Total 100.01|100.00"}},
        {"fund differs",
         {changed(settled, 1, "59.00")},
         {settled},
         {"amount a1 100407 JS1 Fund 59.00|60.00"}},
        {"account differs",
         {changed(inpatient, 2, "0.00")},
         {inpatient},
         {"amount a3 100613 ZY1 Account 0.00|500.00"}},
        {"cash differs on a refund",
         {refund},
         {changed(refund, 3, "12.50")},
         {"amount a2 100408 JS1 Cash 10.00|12.50"}},
        {"below a cent is no difference", {settled}, {changed(settled, 3, "10.0040")}, {}},
        {"a centre row without request id never matches",
         {Row("", Settle, "JS9", "1.00", "1.00", "0.00", "0.00")},
         {Row("", Settle, "JS9", "1.00", "1.00", "0.00", "0.00")},
         {"centre-only  100407 JS9  1.00|", "local-only  100407 JS9  |1.00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeCentre centre;
        centre.details = c.centre;
        // The institution and date come back in the result unchanged. The journal is passed as the
        // local side.
        const core::ReconResult result = core::Reconcile(1, "2026-12-14", centre.Port(), c.local);
        EXPECT_EQ(Described(result), c.expected);
        EXPECT_EQ(result.Clean(), c.expected.empty());
        EXPECT_EQ(result.institution, 1);
        EXPECT_EQ(result.date, "2026-12-14");
        // Exactly two requests are sent, one for details and one for totals, each with the date in
        // a single ReconInfo row.
        ASSERT_EQ(centre.requests.size(), 2u);
        for (const std::string& request : centre.requests)
            EXPECT_EQ(request, "<Root><ReconInfo><Ie RecordID=\"1\" Date=\"2026-12-14\"/>"
                               "</ReconInfo></Root>");
    }
}

// A totals row exists for each command found on either side. 100613 appears only in the journal,
// yet it gets a row with centreCount 0.
TEST(DailyReconciliationTest, TotalsPerCommandOnBothSides) {
    FakeCentre centre;
    centre.details = {Row("a1", Settle, "JS1", "100.00", "60.00", "30.00", "10.00"),
                      Row("a2", Settle, "JS2", "50.00", "40.00", "0.00", "10.00"),
                      Row("a3", Refund, "JS1", "100.00", "60.00", "30.00", "10.00")};
    const std::vector<ReconTransaction> local = {
        centre.details[0], Row("a4", InptSettle, "ZY1", "10.00", "5.00", "5.00", "0.00"),
        centre.details[2]};
    const core::ReconResult result = core::Reconcile(3, "2026-12-14", centre.Port(), local);
    ASSERT_EQ(result.totals.size(), 3u);
    const auto& settle = result.totals[0];
    EXPECT_EQ(settle.command, Settle);
    EXPECT_EQ(settle.centreCount, 2);
    EXPECT_EQ(settle.localCount, 1);
    // 150 is the centre's two settlements, 100.00 plus 50.00. The journal holds only the first,
    // hence 100 and Same() returning false.
    EXPECT_EQ(settle.centre[0], Money("150"));
    EXPECT_EQ(settle.local[0], Money("100"));
    EXPECT_EQ(settle.centre[3], Money("20"));
    EXPECT_FALSE(settle.Same());
    EXPECT_EQ(result.totals[1].command, Refund);
    // Both sides hold the same refund, so its totals agree.
    EXPECT_TRUE(result.totals[1].Same());
    const auto& inpatient = result.totals[2];
    EXPECT_EQ(inpatient.command, InptSettle);
    EXPECT_EQ(inpatient.centreCount, 0);
    EXPECT_EQ(inpatient.localCount, 1);
    EXPECT_EQ(inpatient.local[1], Money("5"));
    // Totals that differ between the centre and the journal add no lines of their own. Only the
    // two unmatched detail rows are listed.
    EXPECT_EQ(Described(result), (std::vector<std::string>{"centre-only a2 100407 JS2  50.00|",
                                                           "local-only a4 100613 ZY1  |10.00"}));
}

TEST(DailyReconciliationTest, ACentreWhoseTotalsDisagreeWithItsDetailsIsReported) {
    FakeCentre centre;
    centre.details = {Row("a1", Settle, "JS1", "100.00", "60.00", "30.00", "10.00")};
    // One command's totals are off in the fund, another command has totals but no details.
    centre.totals = "<Ie RecordID=\"1\" Command=\"100407\" Count=\"1\" Total=\"100.00\" "
                    "Fund=\"61.00\" Account=\"30.00\" Cash=\"10.00\"/>"
                    "<Ie RecordID=\"2\" Command=\"100614\" Count=\"1\" Total=\"8.00\" "
                    "Fund=\"8.00\" Account=\"0\" Cash=\"0\"/>";
    // The centre's totals are compared with the sums of its own details. The fund of 61.00 is
    // checked against 60.00. Command 100614 has no details, so its Total and Fund of 8.00 are
    // checked against 0.00, while its Account and Cash of 0 match and are not listed.
    const core::ReconResult result =
        core::Reconcile(1, "2026-12-14", centre.Port(), centre.details);
    EXPECT_EQ(Described(result),
              (std::vector<std::string>{"centre-totals  100407  Fund 61.00|60.00",
                                        "centre-totals  100614  Total 8.00|0.00",
                                        "centre-totals  100614  Fund 8.00|0.00"}));
    EXPECT_FALSE(result.Clean());
}

TEST(DailyReconciliationTest, TheCentresRefusalsAndBadAnswersAreErrors) {
    struct Case {
        const char* name;
        InsuranceCommand command;
        CommandResult result;
        std::string error, expected;
    };
    // NotProvided names the command code: 100703 for details and 100702 for totals. Failed passes
    // on the driver's reason, or a fixed message when there is none. Any other result, here 4, is
    // reported with its number.
    const Case cases[] = {
        {"no details", InsuranceCommand::DailyDetails, CommandResult::NotProvided, "",
         "保险接口不支持对账(100703)"},
        {"no totals", InsuranceCommand::DailyTotals, CommandResult::NotProvided, "",
         "保险接口不支持对账(100702)"},
        {"the driver's reason", InsuranceCommand::DailyDetails, CommandResult::Failed,
         "中心连接失败", "中心连接失败"},
        {"a failure without reason", InsuranceCommand::DailyTotals, CommandResult::Failed, "",
         "保险接口调用失败！"},
        {"a time-out", InsuranceCommand::DailyDetails, static_cast<CommandResult>(4), "",
         "保险中心未完成对账请求(100703)，结果 4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeCentre centre;
        centre.results[c.command] = c.result;
        centre.error = c.error;
        try {
            // An empty journal suffices, since the scripted centre fails before any comparison.
            core::Reconcile(1, "2026-12-14", centre.Port(), {});
            ADD_FAILURE() << "no error";
        } catch (const VxError& e) {
            EXPECT_EQ(std::string(e.what()), c.expected);
        }
    }
    // A day that is not in YYYY-MM-DD form, such as a one-digit day or slashes, is rejected, as is
    // an impossible month or an empty or non-date text. The rejection happens before any request
    // reaches the centre.
    for (const char* day : {"2026-12-1", "2026/12/14", "2026-13-01", "", "今天"}) {
        FakeCentre centre;
        EXPECT_THROW(core::Reconcile(1, day, centre.Port(), {}), VxError) << day;
        EXPECT_TRUE(centre.requests.empty()) << day;
    }
    // Reading the centre's answers throws on a non-numeric command, on an amount with a comma as
    // decimal separator, and on an unterminated document.
    EXPECT_THROW(core::ReadCentreDetails("<Root><Details><Ie Command=\"x\"/></Details></Root>"),
                 VxError);
    EXPECT_THROW(core::ReadCentreDetails(
                     "<Root><Details><Ie Command=\"100407\" Total=\"1,00\"/></Details></Root>"),
                 VxError);
    EXPECT_THROW(core::ReadCentreTotals("<Root><Totals>"), VxError);
}

TEST(DailyReconciliationTest, MoneyTextHasTwoDecimals) {
    // Amounts are rounded to two decimals. A positive half cent rounds up, so 1234567.005 gives
    // 1234567.01. A negative amount that rounds to zero prints 0.00 without a sign.
    for (const auto& [amount, text] : {std::pair{"0", "0.00"},
                                       {"12.5", "12.50"},
                                       {"-3.456", "-3.46"},
                                       {"1234567.005", "1234567.01"},
                                       {"-0.004", "0.00"}})
        EXPECT_EQ(core::MoneyText(Money(amount)), text) << amount;
}

} // namespace
} // namespace vx::test
