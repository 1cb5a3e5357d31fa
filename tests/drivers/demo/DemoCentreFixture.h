#pragma once
// The demo centre as workstations of one hospital reach it: a hospital database on either
// backend with the demo schema and the host's procedures (Core_NewID), and per workstation a
// host home of its own with the driver library loaded through its entry points. Checks read
// the centre's tables and the hospital's IAS1 rows back and compare them.
#include "DemoState.h"
#include "com/ComPtr.h"
#include "commands/InsuranceCommands.h"
#include "hostapi/Interfaces.h"
#include "support/FakeHost.h"
#include "support/LoadedLibrary.h"
#include "support/ParameterSource.h"
#include "support/PrintCommandResult.h"
#include "support/TestDatabase.h"
#include "values/Currency.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <filesystem>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vx::test {

using core::CommandResult;
using core::InsuranceCommand;

inline constexpr const char* WangCard = "YB3101000001"; // 在职, balance 1523.60
inline constexpr const char* LiCard = "YB3101000002";   // 退休, balance 860.25
inline constexpr const char* WangId = "310104196505123614";
inline constexpr const char* LiId = "310105195211032022";
inline constexpr int StayId = 900001; // 王建国's stay of SeedStay
inline constexpr const char* StayTotal = "355.35";

/// A checkout request as a workstation sends it; empty values are left out.
struct CheckoutRequest {
    std::string card = WangCard;
    std::string visit = "6";
    std::vector<std::string> bills = {"63"};
    std::string total = "100";
    std::string operatorId = "21";
    std::string operatorName = "李医生";
    std::string billText = "63,";
    std::string Xml() const;
};

std::string RefundXml(const std::string& serial, const std::string& visit);

/// An inpatient request of the settlement windows for one stay, in the sections and order the
/// command header gives its command; empty values are left out.
struct StayRequest {
    std::string stay = "900001";
    std::string idNumber = WangId;
    std::string card = WangCard;
    std::string iar01 = "1";
    std::string regNo;
    std::string settleAmount; ///< CheckoutInfo/SettleAmount
    std::string mid = "0";    ///< CheckoutInfo/MidCheckout
    std::string serial;       ///< RefundInfo/IAS12
    std::string settlementId; ///< RefundInfo/IAS01
    std::string Xml(InsuranceCommand code) const;
};

struct Answer {
    CommandResult result = CommandResult::NotHandled;
    std::string error; ///< LastError, for every result but 1
    std::string text;  ///< the text as the call left it
    pugi::xml_document document;
    std::string Attr(const char* section, const char* name) const;
};

/// One workstation: its own host home, a connection of its own to the hospital database and
/// the driver library loaded for it.
class Workstation {
public:
    /// `failures`: the institution's 演示接口/失败命令; `lostAnswers`: its 演示接口/应答丢失.
    Workstation(const std::filesystem::path& home, const std::string& hospitalText,
                const std::string& failures = "", const std::string& lostAnswers = "");
    ~Workstation();
    std::unique_ptr<Answer> Run(InsuranceCommand code, const std::string& xml, int institution = 1);

private:
    ComPtr<FakeHost> m_host;
    LoadedLibrary m_library; // outlives the component, which points into it
};

/// One centre settlement and the hospital's row of it, as stored.
struct LedgerRow {
    std::string serial;
    int state = 0;
    Currency account;
    int hospitalState = -1; ///< IAS31 of the IAS1 row; -1 when there is none
    Currency hospitalAccount;
};

class DemoCentreTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override;
    void TearDown() override;

    /// A workstation whose host home is `name` under the test's folder.
    std::unique_ptr<Workstation> StartWorkstation(const std::string& name = "ws1",
                                                  const std::string& failures = "",
                                                  const std::string& lostAnswers = "");
    /// 王建国 (VAA01 15) in hospital (VAE01 StayId) with one bill of three fee rows adding up to
    /// StayTotal, his card read into IAR1 row 1, and the hospital's upload lock parameter.
    void SeedStay();
    /// One more fee row of the stay; VAJ05 `state` (3 refunded).
    void AddStayFee(int id, const std::string& amount, int state = 1);
    /// Runs a repository statement by number, its placeholders filled with `args`.
    void RunStatement(int number, std::initializer_list<Variant> args);
    /// The rows of a repository statement, as texts by column name.
    std::vector<std::map<std::string, std::string>>
    StatementRows(int number, std::initializer_list<Variant> args);
    /// The centre's settlements joined with the hospital's IAS1 rows, by serial.
    std::vector<LedgerRow> Ledger();
    Currency Balance(const std::string& idNumber);
    std::int64_t Scalar(const std::string& sql);
    /// A number from the centre's tables, "{Table}" standing for a centre table.
    std::int64_t CentreScalar(const std::string& sql);
    /// Every settlement has exactly one IAS1 row in the same state with the same account
    /// share, no IAS1 row lacks a settlement, and each balance is its seed less what its
    /// settled (not refunded) settlements took.
    void ExpectCentreAndHospitalAgree();

    std::unique_ptr<TestDatabase> database;
    std::filesystem::path folder;

private:
    /// The centre as the checks read it: one connection, opened on first use.
    demo::DemoState& Centre();
    std::unique_ptr<demo::DemoState> m_centre;
};

} // namespace vx::test
