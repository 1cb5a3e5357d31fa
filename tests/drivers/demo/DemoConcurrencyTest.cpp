// Workstations settling and refunding at the same moment, each a process of its own with its
// own connections, as on a hospital's network: no deduction is lost, no settlement is refunded
// twice, no bill is settled twice, and the hospital's IAS1 rows agree with the centre.
#include "drivers/demo/DemoCentreFixture.h"

#include "db/Query.h"

#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <set>

namespace vx::test {
namespace {

/// One request per process, all released at once; the exit status of each is its result.
class DemoConcurrencyTest : public DemoCentreTest {
protected:
    // Runs insurance commands in separate forked processes that are released together, to check
    // that the demo centre keeps its totals under contention. Each job names a workstation folder,
    // a command and its request XML. RunAtOnce forks one child per job; each child builds its own
    // Workstation, reports that it is ready over one pipe, and waits for a second pipe to reach
    // end of file. The child's exit status carries its CommandResult back to the parent, and the
    // text of each refusal is left in the workstation's error.txt for the parent to collect. The
    // tests compare the counts of results with balances, ledger serials and IAS1 rows.
    struct Job {
        std::string workstation;
        InsuranceCommand code;
        std::string request;
    };
    // Returns one result per job, in job order. A child that did not exit normally yields
    // ResultOf(-1).
    std::vector<CommandResult> RunAtOnce(const std::vector<Job>& jobs) {
        int gate[2], ready[2];
        EXPECT_EQ(::pipe(gate), 0);
        EXPECT_EQ(::pipe(ready), 0);
        std::vector<pid_t> children;
        for (const Job& job : jobs) {
            const pid_t child = ::fork();
            if (child == 0) {
                // The child never returns into the test: _exit skips the parent's cleanup.
                ::close(gate[1]);
                ::close(ready[0]);
                int result = 100;
                try {
                    // The workstation is built before the child reports ready, so opening
                    // connections and loading the library do not stagger the start.
                    Workstation station(folder / job.workstation, database->ConnectionText());
                    const char here = 1;
                    if (::write(ready[1], &here, 1) != 1)
                        ::_exit(101);
                    char go = 0;
                    // A read returning 0 (end of file) is the signal to go; only an error returns
                    // early.
                    if (::read(gate[0], &go, 1) < 0)
                        ::_exit(101);
                    const auto answer = station.Run(job.code, job.request);
                    // The result becomes the exit status, which core::ResultOf maps back in the
                    // parent.
                    result = int(answer->result);
                    // Why a process failed, for the one reading a failed run.
                    std::ofstream(folder / job.workstation / "error.txt", std::ios::app)
                        << answer->error << "\n";
                } catch (...) {
                    // An exception anywhere in the child, including while building the
                    // workstation, exits with 102.
                    result = 102;
                }
                ::_exit(result);
            }
            children.push_back(child);
        }
        // Every workstation is connected before any of them starts.
        ::close(ready[1]);
        char here = 0;
        // Waits for one byte per child before opening the gate.
        for (std::size_t started = 0; started < children.size(); ++started)
            if (::read(ready[0], &here, 1) != 1)
                break;
        ::close(ready[0]);
        ::close(gate[0]);
        ::close(gate[1]); // end of file releases every waiting child at once
        std::vector<CommandResult> results;
        for (const pid_t child : children) {
            int status = 0;
            ::waitpid(child, &status, 0);
            // waitpid is called in fork order, so the results line up with the jobs.
            results.push_back(core::ResultOf(WIFEXITED(status) ? WEXITSTATUS(status) : -1));
        }
        // errors is rebuilt for each run. Each file is removed after reading, so a later job with
        // the same workstation name finds none and adds nothing twice.
        errors.clear();
        for (const Job& job : jobs) {
            std::ifstream in(folder / job.workstation / "error.txt");
            for (std::string line; std::getline(in, line);)
                if (!line.empty())
                    errors += line + "\n";
            std::filesystem::remove(folder / job.workstation / "error.txt");
        }
        return results;
    }
    std::string errors; ///< the texts of the last run's refusals, one a line

    // Counts the results equal to `result`, for checks where the order of winners does not matter.
    static int Count(const std::vector<CommandResult>& results, CommandResult result) {
        return int(std::count(results.begin(), results.end(), result));
    }
};

TEST_P(DemoConcurrencyTest, ThreeProcessesSettlingOnePersonLoseNoDeduction) {
    std::vector<Job> jobs;
    // Three workstations (ws81, ws82, ws83) each settle one different bill of the same patient.
    for (const char* bill : {"81", "82", "83"}) {
        CheckoutRequest request;
        request.bills = {bill};
        jobs.push_back(
            {std::string("ws") + bill, InsuranceCommand::OutpatientSettle, request.Xml()});
    }
    EXPECT_EQ(RunAtOnce(jobs), (std::vector<CommandResult>(3, CommandResult::Done))) << errors;
    // 100 at 70 %: the account pays 30 each time.
    EXPECT_EQ(Balance(WangId), *Currency::Parse("1433.6"));
    std::set<std::string> serials;
    for (const LedgerRow& row : Ledger())
        serials.insert(row.serial);
    EXPECT_EQ(serials.size(), 3u);
    ExpectCentreAndHospitalAgree();
}

TEST_P(DemoConcurrencyTest, FourSimultaneousRefundsOfOneSettlementCreditOnce) {
    auto station = StartWorkstation("ws0");
    const auto settled = station->Run(InsuranceCommand::OutpatientSettle, CheckoutRequest().Xml());
    ASSERT_EQ(settled->result, CommandResult::Done) << settled->error;
    // The settling workstation is released before forking, so no child inherits its open
    // connection.
    station.reset();
    const std::string refund = RefundXml(settled->Attr("PayInfo", "IAS12"), "6");
    const std::vector<CommandResult> results =
        RunAtOnce({{"ws1", InsuranceCommand::OutpatientRefund, refund},
                   {"ws2", InsuranceCommand::OutpatientRefund, refund},
                   {"ws3", InsuranceCommand::OutpatientRefund, refund},
                   {"ws4", InsuranceCommand::OutpatientRefund, refund}});
    // Exactly one of the four identical refunds succeeds; the other three must see the settlement
    // as already refunded.
    EXPECT_EQ(Count(results, CommandResult::Done), 1);
    EXPECT_EQ(Count(results, CommandResult::Failed), 3);
    // The single refund returns the 30 to the seed balance of 1523.6.
    EXPECT_EQ(Balance(WangId), *Currency::Parse("1523.6"));
    ExpectCentreAndHospitalAgree();
}

TEST_P(DemoConcurrencyTest, TheSameBillsFromThreeProcessesAreSettledOnce) {
    const std::string request = CheckoutRequest().Xml();
    const std::vector<CommandResult> results =
        RunAtOnce({{"ws1", InsuranceCommand::OutpatientSettle, request},
                   {"ws2", InsuranceCommand::OutpatientSettle, request},
                   {"ws3", InsuranceCommand::OutpatientSettle, request}});
    // All three send bill 63. One settles; the other two must find it held.
    EXPECT_EQ(Count(results, CommandResult::Done), 1);
    EXPECT_EQ(Count(results, CommandResult::Failed), 2);
    // One deduction only: 1523.6 − 30 = 1493.6.
    EXPECT_EQ(Balance(WangId), *Currency::Parse("1493.6"));
    ExpectCentreAndHospitalAgree();
}

TEST_P(DemoConcurrencyTest, TwoWorkstationsSettlingDifferentPatientsAtOnce) {
    CheckoutRequest wang;
    CheckoutRequest li;
    li.card = LiCard;
    li.visit = "7";
    li.bills = {"70"};
    std::vector<Job> jobs;
    for (int round = 0; round < 3; ++round) {
        // Each round uses fresh bill numbers (100–102 and 200–202), so no request overlaps another
        // and all six must succeed.
        wang.bills = {std::to_string(100 + round)};
        li.bills = {std::to_string(200 + round)};
        jobs.push_back({"wsA", InsuranceCommand::OutpatientSettle, wang.Xml()});
        jobs.push_back({"wsB", InsuranceCommand::OutpatientSettle, li.Xml()});
    }
    EXPECT_EQ(RunAtOnce(jobs), (std::vector<CommandResult>(6, CommandResult::Done))) << errors;
    // 在职 70 %: 30 from the account; 退休 85 %: 15 from the account.
    EXPECT_EQ(Balance(WangId), *Currency::Parse("1433.6"));
    // Three shares of 15 from the retired patient's 860.25 leave 815.25.
    EXPECT_EQ(Balance(LiId), *Currency::Parse("815.25"));
    // Six settlements, one per job.
    EXPECT_EQ(Ledger().size(), 6u);
    ExpectCentreAndHospitalAgree();
}

TEST_P(DemoConcurrencyTest, TwoProcessesSettlingOneStayMakeOneSettlementCancelledOnce) {
    SeedStay();
    {
        // Registration and fee upload are done in a scope, so this workstation is gone before the
        // children are forked.
        auto station = StartWorkstation("ws0");
        ASSERT_EQ(station
                      ->Run(InsuranceCommand::InpatientRegister,
                            StayRequest().Xml(InsuranceCommand::InpatientRegister))
                      ->result,
                  CommandResult::Done);
        ASSERT_EQ(
            station
                ->Run(InsuranceCommand::UploadFees, StayRequest().Xml(InsuranceCommand::UploadFees))
                ->result,
            CommandResult::Done);
    }
    const std::string checkout = StayRequest().Xml(InsuranceCommand::InpatientSettle);
    const std::vector<CommandResult> settled =
        RunAtOnce({{"ws1", InsuranceCommand::InpatientSettle, checkout},
                   {"ws2", InsuranceCommand::InpatientSettle, checkout}});
    // Two settlements of one stay at once: exactly one may win.
    EXPECT_EQ(Count(settled, CommandResult::Done), 1) << errors;
    EXPECT_EQ(Count(settled, CommandResult::Failed), 1);
    EXPECT_EQ(CentreScalar("select count(*) from {DemoInptSettle}"), 1);
    EXPECT_EQ(Scalar("select count(*) from IAS1 where ACF01 = 2 and IAS31 = 1"), 1);
    // The centre stores the account share in scaled form, so the expected balance is the seed less
    // Currency::FromScaled of that value.
    const std::int64_t account = CentreScalar("select Account from {DemoInptSettle}");
    EXPECT_EQ(Balance(WangId), *Currency::Parse("1523.6") - Currency::FromScaled(account));

    StayRequest refund;
    db::Query serial(database->Connection());
    // The serial of the stay's settlement is read from the hospital's IAS1 row, as a workstation
    // would take it.
    serial.SetText("select IAS12 from IAS1 where ACF01 = 2");
    serial.Open();
    ASSERT_TRUE(serial.Next());
    refund.serial = serial.Value(0).AsText();
    serial.Close();
    const std::string cancel = refund.Xml(InsuranceCommand::InpatientRefund);
    // Three cancellations of the same settlement at once must credit the account once.
    const std::vector<CommandResult> cancelled =
        RunAtOnce({{"ws1", InsuranceCommand::InpatientRefund, cancel},
                   {"ws2", InsuranceCommand::InpatientRefund, cancel},
                   {"ws3", InsuranceCommand::InpatientRefund, cancel}});
    EXPECT_EQ(Count(cancelled, CommandResult::Done), 1) << errors;
    EXPECT_EQ(Count(cancelled, CommandResult::Failed), 2);
    EXPECT_EQ(Balance(WangId), *Currency::Parse("1523.6"));
    // The hospital row of the cancelled settlement ends in state 3, and only once.
    EXPECT_EQ(Scalar("select count(*) from IAS1 where ACF01 = 2 and IAS31 = 3"), 1);
}

INSTANTIATE_TEST_SUITE_P(Backends, DemoConcurrencyTest, ::testing::Values("sqlite", "postgresql"));

} // namespace
} // namespace vx::test
