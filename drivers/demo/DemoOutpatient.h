#pragma once
// The simulated centre's outpatient side: its insured persons, the split of a bill total into
// what the fund reimburses, what the personal account pays and what is left in cash, and its
// registrations and settlements (the centre's tables, see PrepareCentreTables).
#include "DemoState.h"

#include "hostapi/Interfaces.h"
#include "values/Currency.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pugi {
class xml_node;
}

namespace vx::demo {

/// One insured person as the centre knows them.
struct InsuredPerson {
    std::string idNumber;    ///< 身份证号, the key
    std::string cardNo;      ///< 医保卡号 (IAK04)
    std::string insuranceNo; ///< 保险号 (IAK05)
    std::string name;
    int sex = 1;          ///< 1 male, 2 female
    std::string birthDay; ///< "YYYY-MM-DD"
    std::string address;
    std::string category; ///< 人员类别 (IAR43): 在职, 退休, 居民
    std::string employer; ///< 单位名称 (IAR13)
    int institution = 1;  ///< IAA01 the person is insured with
    Currency balance;     ///< 账户余额 (IAR33)
};

/// The persons the centre starts with; the hospital's demo database holds the same people
/// (one of them under a differently written name, as happens at a real counter).
const std::vector<InsuredPerson>& SeedPersons();

/// The fund's share of a bill total by person category, in per mille.
int FundRatioPermille(const std::string& category);

/// Reimbursed (fund), account and cash parts of a settlement; they add up to the total exactly.
struct SettlementSplit {
    Currency fund;
    Currency account;
    Currency cash;
};

/// The total is rounded to the fen first; fund = total x ratio rounded half away from zero to
/// the fen; the account pays what is left as far as the balance goes; cash pays the rest. All
/// three are whole fen and add up to the rounded total. Throws VxError for a negative total,
/// one beyond MaxAmountYuan or a ratio outside 0..1000.
SettlementSplit SplitSettlement(Currency total, int fundPermille, Currency balance);

/// The answer's PayInfo row of a settlement just made: its serial and time, state 1 (settled),
/// the account balance before and after, the total and its split.
void FillSettlementPayment(pugi::xml_node pay, const std::string& serial, Currency total,
                           const SettlementSplit& split, Currency before);

/// The answer row of a settlement the centre holds: serial, state (1 settled, 3 refunded) and
/// amounts.
void FillStoredSettlement(pugi::xml_node pay, const std::string& serial, int state, Currency total,
                          const SettlementSplit& split);

/// Creates the centre's outpatient tables and its insured persons when missing.
void PrepareCentreTables(DemoState& state);

/// The centre's insured persons. Balances change only by relative updates inside the
/// transaction that checked them.
class DemoPersons {
public:
    explicit DemoPersons(DemoState& state) : m_state(state) {}
    std::optional<InsuredPerson> ByIdNumber(const std::string& idNumber);
    std::optional<InsuredPerson> ByCard(const std::string& cardNo);
    std::optional<InsuredPerson> ByInsuranceNo(const std::string& insuranceNo);
    /// Locks the person's row until the transaction ends and reads the balance as it is then.
    /// Throws VxError when the person is gone.
    Currency LockedBalance(const std::string& idNumber);
    /// Takes `amount` from the account; throws VxError when the balance does not cover it.
    void Debit(const std::string& idNumber, Currency amount);
    void Credit(const std::string& idNumber, Currency amount);

private:
    std::optional<InsuredPerson> Find(const char* column, const std::string& value);
    DemoState& m_state;
};

/// The insured person of the institution a request names: by ID number, else card number, else
/// insurance number. Throws VxError when none is given, none is known or the person is insured
/// with another institution.
InsuredPerson FindInsuredPerson(DemoState& state, int institution, const std::string& idNumber,
                                const std::string& card, const std::string& insuranceNo);
/// The card data every answer carries in its IAR1 row; IAI03 is set only when empty.
void FillInsuredRegistration(pugi::xml_node iar1, const InsuredPerson& person, int institution);

/// The hospital database the host shares with its components; empty when it shares none.
HospitalDatabase SharedHospitalDatabase(hostapi::IVxApplication& host);

/// Checks the hospital's settlement row (IAS1) of a checkout before anything is written: the
/// PayInfo row and the IAR1 row of the request. Throws VxError naming the value that does not
/// fit its column.
void CheckHospitalSettlement(int institution, const pugi::xml_node& pay,
                             const pugi::xml_node& registration);
/// Inserts the row from the answer's PayInfo and IAR1 rows with a key from the hospital's
/// Core_NewID, in the caller's transaction; returns the key (IAS01).
std::int64_t InsertHospitalSettlement(db::Connection& db, int institution,
                                      const pugi::xml_node& pay,
                                      const pugi::xml_node& registration);

/// Marks the hospital's settled row of a centre serial (IAS12) as refunded (IAS31 3).
void MarkHospitalSettlementRefunded(db::Connection& db, int institution, const std::string& serial);
/// Marks the hospital's registration rows (ACF01 0) of a centre registration number as refunded.
void MarkHospitalRegistrationRefunded(db::Connection& db, int institution,
                                      const std::string& regNo);
/// Completes the hospital's never submitted row `settlement` (IAS01) with what the centre holds:
/// its state, and for a charge its serial and amounts from the answer's PayInfo. Throws VxError
/// when the row is gone or was submitted meanwhile.
void CompleteHospitalSettlement(db::Connection& db, int institution, std::int64_t settlement,
                                const pugi::xml_node& pay);
/// Takes over the outpatient settlements and registrations the hospital holds with a centre
/// number (IAS12 or the registration's IAR25), with their persons, so that a centre set up
/// beside an existing hospital knows what was settled before it.
void TakeOverHospitalSettlements(DemoState& state);
} // namespace vx::demo
