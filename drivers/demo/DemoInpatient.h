#pragma once
// The simulated centre's inpatient side (tables created by PrepareInpatientTables):
//
//   DemoInptReg    (RegNo, IAA01, VAE01, IDNumber, State 1 registered / 2 cancelled, At)
//   DemoInptFee    (IAA01, VAE01, VAJ01, Amount, At)   the fee rows uploaded for each stay
//   DemoInptSettle (Serial, IAA01, VAE01, RegNo, IDNumber, Total, Fund, Account, Cash, State
//                   1 settled / 3 cancelled, At, and the request ids of DemoTransactions.h)
//                   money in 1/10000 yuan
//   DemoInptRecord (IAA01, VAE01, IAR46, At)       the stay's medical-record front sheet: "1"
//                   uploaded, "0" withdrawn
//
// A centre that starts beside a hospital takes over the hospital's registered stays still in
// hospital (IAR1 IAR32 1 with a registration number) that it does not know, with their persons
// and their uploaded fee rows: the demo database comes with such stays.
// A stay has at most one open registration and at most one settlement that is not cancelled;
// unique indexes keep it so whatever workstations do at the same time. The fees come from the
// hospital's database itself (the stay's valid rows of V_VAJ_2), as a centre's front-end
// program reads them; the hospital's upload lock of a stay is its IAJ1 parameter
// 住院费用上传/当前正在上传费用的病人列表 (",12,15,"), which SQL 2383 releases.
#include "DemoState.h"

#include "values/Currency.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vx::demo {

struct DemoCall;
class Exchange;

void PrepareInpatientTables(DemoState& state);
/// The tables of the management window's commands (DemoInptRecord) and, once, the hospital's
/// registered stays and their uploaded rows taken over (DemoInpatientFees.cpp).
void PrepareManagedStayTables(DemoState& state);

/// The centre of the call with its inpatient tables.
DemoState& InpatientState(DemoCall& call);
/// The stay (VAE01) of "/Root/RegInfo"; throws VxError when missing.
int StayOf(const Exchange& request);

/// The open registration of a stay at the centre.
struct StayRegistration {
    std::string regNo;
    std::string idNumber;
};
std::optional<StayRegistration> OpenStayRegistration(DemoState& state, int institution, int stay);
/// The stay's open registration; a registration number in the request must be that one.
/// Throws VxError "该住院(VAE01=..)未在医保中心入院登记或登记已取消！" when there is none.
StayRegistration RegistrationOf(DemoState& state, int institution, int stay,
                                const Exchange& request);
/// The request's stay when the centre holds an open registration of it (RegistrationOf).
int RegisteredStay(DemoCall& call, DemoState& state, const Exchange& request);

/// Fee id (VAJ01) to amount (VAJ38).
using StayFees = std::map<int, Currency>;
/// The stay's valid fee rows in the hospital database, less those set not to be uploaded
/// (IAQ1.IAH04 "不上传").
StayFees HospitalStayFees(DemoState& state, int stay);

/// Sends the stay's fee rows (100604; `anew`: every row of the centre dropped first, 100607).
int UploadStayFees(DemoCall& call, bool anew);
/// Drops the stay's rows `fees` at the centre (every row when empty) and clears their upload
/// flag (IAQ1.IAQ02) in the hospital, in the caller's transaction; the rows dropped.
std::vector<int> WithdrawStayFees(DemoState& state, int institution, int stay,
                                  const std::vector<int>& fees);
/// The stay's fee rows the centre holds.
StayFees UploadedStayFees(DemoState& state, int institution, int stay);

/// How the fees the centre holds of a stay stand against the hospital's.
struct FeeComparison {
    int held = 0;    ///< rows the centre holds
    int missing = 0; ///< hospital rows not uploaded, or uploaded with another amount
    int stale = 0;   ///< rows held that the hospital no longer counts
    Currency total;  ///< of the rows held
};
FeeComparison CompareStayFees(DemoState& state, int institution, int stay);

/// The total of the uploaded fees when they are exactly the hospital's valid rows of the stay;
/// throws VxError naming how many rows are not uploaded or no longer valid.
Currency CheckedUploadTotal(DemoState& state, int institution, int stay);

/// Marks the stay's valid fee rows settled by the hospital's settlement row `settlement`
/// (IAQ1.IAS01), in the caller's transaction.
void MarkHospitalFeesSettled(db::Connection& db, int stay, std::int64_t settlement);
/// Frees the fee rows the settlement of a centre serial (IAS12) had settled.
void ReleaseHospitalFees(db::Connection& db, int institution, const std::string& serial);

/// Throws VxError when the stay has a settlement that is not cancelled.
void RefuseSettledStay(DemoState& state, int institution, int stay);

/// The hospital's upload lock of one stay, held from construction to destruction. Taking it
/// commits at once, so other workstations see it; a stay already locked is refused.
class StayUploadLock {
public:
    static constexpr const char* Category = "住院费用上传";
    static constexpr const char* Name = "当前正在上传费用的病人列表";

    /// Throws VxError when another upload holds the stay. Must not run inside a transaction.
    StayUploadLock(DemoState& state, int institution, int stay);
    ~StayUploadLock();
    StayUploadLock(const StayUploadLock&) = delete;
    StayUploadLock& operator=(const StayUploadLock&) = delete;

private:
    DemoState& m_state;
    int m_institution;
    int m_stay;
};

} // namespace vx::demo
