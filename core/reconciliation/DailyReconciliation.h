#pragma once
// Daily reconciliation with the insurance centre: the centre's money transactions of one day and
// institution (details 100703, totals 100702) against the hospital's completed journal entries
// of that day, matched by request id. Plain data in and out, so that the module's window and the
// host's command line run the same comparison; each brings its own way to the centre and to the
// journal.
//
// Amounts are compared to the cent, as the exchange documents carry them.
#include "commands/InsuranceCommands.h"
#include "memtable/MemTable.h"
#include "values/Currency.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace vx::core {

/// The amounts compared, in this order: the names the centre's documents use, and captions.
inline constexpr std::array<const char*, 4> ReconFields{"Total", "Fund", "Account", "Cash"};
inline constexpr std::array<const char*, 4> ReconFieldCaptions{"总金额", "统筹支付", "个人账户",
                                                               "现金"};

/// One money transaction, as the centre lists it or as the journal keeps it.
struct ReconTransaction {
    std::string requestId;
    int command = 0;
    std::string serial; ///< the settlement's serial (a refund: the refunded settlement's)
    std::string visit;
    std::string at; ///< when it happened, as the side wrote it
    std::array<Currency, 4> amounts{};
};

enum class ReconKind { CentreOnly, LocalOnly, AmountDiffers, CentreTotals };
/// 中心有、本地无 / 本地有、中心无 / 金额不符 / 中心合计与明细不符.
const char* ReconKindText(ReconKind kind);
/// The kind's name in machine-read output: centre-only, local-only, amount, centre-totals.
const char* ReconKindName(ReconKind kind);

/// One difference. A transaction on one side only names no field and carries its total on that
/// side; an amount names the field (ReconFields) with both values. Values are two-decimal texts,
/// empty on the side that has nothing.
struct ReconDifference {
    ReconKind kind = ReconKind::CentreOnly;
    std::string requestId;
    int command = 0;
    std::string serial;
    std::string field;
    std::string centre, local;
};

/// One money command's count and sums of the day on both sides: the centre's as its totals
/// answer says, the hospital's summed from the journal.
struct ReconTotals {
    int command = 0;
    int centreCount = 0, localCount = 0;
    std::array<Currency, 4> centre{}, local{};
    bool Same() const { return centreCount == localCount && centre == local; }
};

struct ReconResult {
    int institution = 0;
    std::string date; ///< YYYY-MM-DD
    std::vector<ReconDifference> differences;
    std::vector<ReconTotals> totals; ///< by command code
    /// No difference and every command's totals alike.
    bool Clean() const;
};

/// How the centre of the institution is asked: `execute` sends a command with its request in
/// `xml` and leaves the answer there; `lastError` gives the reason of a failure.
struct ReconCentre {
    std::function<CommandResult(InsuranceCommand command, std::string& xml)> execute;
    std::function<std::string()> lastError;
};

/// A money command as the tables show it: "100407 门诊结算"; other codes as they are.
std::string ReconCommandText(int command);
/// Amount text as the documents write it: two decimals.
std::string MoneyText(Currency amount);
/// The day of a "YYYY-MM-DD" text; throws VxError "对账日期格式错误" otherwise.
vx::DateTime ParseReconDay(const std::string& text);

/// The request of 100702 and 100703: /Root/ReconInfo with the day.
std::string ReconRequest(const std::string& date);
/// The rows of the centre's detail answer (/Root/Details). Throws VxError on a malformed one.
std::vector<ReconTransaction> ReadCentreDetails(const std::string& answer);
/// The rows of the centre's totals answer (/Root/Totals), as the centre side of the totals.
std::vector<ReconTotals> ReadCentreTotals(const std::string& answer);
/// The journal entries the repository's day statement returns (IBJ02 request id, IBJ03
/// command, IAS12, VAA07, IBJ06…IBJ09 amounts, IBJ10 time).
std::vector<ReconTransaction> ReadJournalEntries(vx::MemTable& rows);

/// Compares one day. Differences come centre-only and amounts in the centre's order, then
/// local-only in the journal's; a centre whose totals disagree with its own details adds a
/// difference per command and field.
ReconResult CompareDay(int institution, const std::string& date,
                       const std::vector<ReconTransaction>& centreDetails,
                       std::vector<ReconTotals> centreTotals,
                       const std::vector<ReconTransaction>& local);

/// A column of the tables below: field name and caption.
struct ReconColumn {
    const char* field;
    const char* caption;
};
/// The differences' table: kind, request id, command (ReconCommandText), serial, field, centre,
/// local (texts; amounts with two decimals, the field by its caption).
inline constexpr std::array<ReconColumn, 7> DifferenceColumns{{{"Kind", "类型"},
                                                               {"RequestId", "请求号"},
                                                               {"Command", "命令"},
                                                               {"IAS12", "中心结算流水号"},
                                                               {"Field", "项目"},
                                                               {"Centre", "中心"},
                                                               {"Local", "本地"}}};
/// The totals' table: command (ReconCommandText), both counts, each amount on both sides, whether
/// they agree.
std::vector<ReconColumn> TotalsColumns();
/// Replaces `table`'s fields and rows with the result's differences (DifferenceColumns).
void FillDifferenceTable(const ReconResult& result, vx::MemTable& table);
/// Replaces `table`'s fields and rows with the result's totals (TotalsColumns).
void FillTotalsTable(const ReconResult& result, vx::MemTable& table);

/// Asks the centre for the day's totals and details and compares them with `local`. A driver
/// that does not provide either command, or fails, raises VxError (保险接口不支持对账(N), or
/// the driver's reason).
ReconResult Reconcile(int institution, const std::string& date, const ReconCentre& centre,
                      const std::vector<ReconTransaction>& local);

} // namespace vx::core
