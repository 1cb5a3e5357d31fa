#pragma once
// The simulated centre's outpatient side: its insured persons, the split of a bill total into
// what the fund reimburses, what the personal account pays and what is left in cash, and its
// registrations and settlements (tables in the driver's state file, see DemoOutpatient.cpp).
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

namespace vx::db {
class Connection;
}

namespace vx::demo {

class DemoState;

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

/// fund = total x ratio rounded half away from zero to the fen; the account pays what is left,
/// in whole fen, as far as the balance goes; cash pays the rest. Throws VxError for a negative
/// total or a ratio outside 0..1000.
SettlementSplit SplitSettlement(Currency total, int fundPermille, Currency balance);

/// The person table in the state file: created and seeded on first use.
class DemoPersons {
public:
    explicit DemoPersons(DemoState& state);
    std::optional<InsuredPerson> ByIdNumber(const std::string& idNumber);
    std::optional<InsuredPerson> ByCard(const std::string& cardNo);
    std::optional<InsuredPerson> ByInsuranceNo(const std::string& insuranceNo);
    void SetBalance(const std::string& idNumber, Currency balance);

private:
    std::optional<InsuredPerson> Find(const char* column, const std::string& value);
    DemoState& m_state;
};

/// The database the host shares with its components; null when it shares none.
std::shared_ptr<db::Connection> HospitalConnection(hostapi::IVxApplication* host);
/// Writes the hospital's settlement row (IAS1) of an answered checkout: the answer's PayInfo
/// row and the request's IAR1 row.
void RecordHospitalSettlement(db::Connection& db, int institution, const pugi::xml_node& pay,
                              const pugi::xml_node& registration);
/// Marks the hospital's settlement row of a centre serial (IAS12) as refunded (IAS31 3).
void MarkHospitalSettlementRefunded(db::Connection& db, int institution, const std::string& serial);

} // namespace vx::demo
