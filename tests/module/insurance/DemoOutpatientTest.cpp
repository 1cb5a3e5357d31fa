// The demo centre's outpatient commands through the driver's entry points: card reading,
// settlement amounts, refunds, and what survives a restart of the driver.
#include "com/ComObject.h"
#include "com/ComPtr.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "hostapi/Interfaces.h"
#include "support/FakeHost.h"
#include "support/LoadedLibrary.h"
#include "support/ParameterSource.h"
#include "support/PrintCommandResult.h"
#include "values/Currency.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace vx::test {
namespace {

using core::CodeOf;
using core::CommandResult;
using core::InsuranceCommand;

// Holds one command's outcome: the error when it failed, otherwise the parsed reply. Attr reads an
// attribute of the first Ie under the named section of Root. When any step is absent, pugixml's
// null nodes make it an empty string.
struct Answer {
    CommandResult result = CommandResult::NotHandled;
    std::string error;
    pugi::xml_document document;
    std::string Attr(const char* section, const char* name) const {
        return document.child("Root").child(section).child("Ie").attribute(name).value();
    }
};

constexpr const char* kWang = "310104196505123614"; // 在职, balance 1523.60
constexpr const char* kLi = "310105195211032022";   // 退休, balance 860.25
constexpr const char* kChen = "310107199002203017"; // 在职, balance 0
constexpr const char* kZhaoCard = "YB3102000004";   // 居民, institution 2

class DemoOutpatientTest : public ::testing::Test {
protected:
    void SetUp() override {
        file = BuiltFolder() / "libVXSI_Demo.so";
        if (!std::filesystem::exists(file))
            GTEST_SKIP() << "not built: " << file;
        // The per-process folder holds the driver's state database and is wiped before and after,
        // so each fixture starts from the driver's initial balances.
        work = std::filesystem::temp_directory_path() /
               ("vx_demo_outpatient_" + std::to_string(::getpid()));
        std::filesystem::remove_all(work);
        host = ComPtr<FakeHost>(new FakeHost());
        host->pathInfo.WorkPath = work.string() + "/";
        // No failure setting: the centre answers every command.
        host->extensionModules["Vx.Insurance"] = ComPtr<IUnknown>(new ParameterSource());
        Load();
    }
    void TearDown() override {
        Unload();
        std::filesystem::remove_all(work);
    }
    void Load() {
        ASSERT_EQ(library.Open(file, host.Get()), "");
        driver = library.component;
    }
    void Unload() {
        driver.Reset();
        library.Close();
    }
    // Execute rewrites text in place. LastError is fetched only on failure and the document is
    // loaded only otherwise, so error and document never both hold data.
    std::unique_ptr<Answer> Run(int code, int institution, std::string text) {
        auto answer = std::make_unique<Answer>();
        int result = -1;
        EXPECT_EQ(driver->Execute(code, institution, text, result), S_OK);
        answer->result = core::ResultOf(result);
        if (answer->result == CommandResult::Failed)
            driver->LastError(answer->error);
        else
            answer->document.load_string(text.c_str());
        return answer;
    }
    // An empty card leaves the lookup to IDNumber, and an empty IDNumber with a card looks the
    // person up by card.
    std::unique_ptr<Answer> ReadCard(const std::string& idNumber, const std::string& card = "",
                                     int institution = 1) {
        return Run(CodeOf(InsuranceCommand::ReadCard), institution,
                   "<Root><PersonInfo><Ie RecordID=\"1\" Location=\"1\" IDNumber=\"" + idNumber +
                       "\"/></PersonInfo><IAR1><Ie RecordID=\"1\" IAK04=\"" + card +
                       "\"/></IAR1></Root>");
    }
    std::unique_ptr<Answer> Checkout(const std::string& idNumber, const std::string& total,
                                     int institution = 1, const std::string& bill = "63") {
        // The card is read first so that the settle request carries the card number the centre
        // returned. bill goes into VAI01 and the total into IAS37.
        const auto card = ReadCard(idNumber, "", institution);
        EXPECT_EQ(card->result, CommandResult::Done) << card->error;
        return Run(CodeOf(InsuranceCommand::OutpatientSettle), institution,
                   "<Root><CheckoutInfo><Ie RecordID=\"1\" VAC01=\"6\"/><VAIList><VAI01>" + bill +
                       "</VAI01></VAIList></CheckoutInfo><PayInfo><Ie RecordID=\"1\" IAS37=\"" +
                       total + "\"/></PayInfo><IAR1><Ie RecordID=\"1\" IAK04=\"" +
                       card->Attr("IAR1", "IAK04") + "\"/></IAR1></Root>");
    }
    std::unique_ptr<Answer> Refund(const std::string& serial) {
        // The settlement is named only by its serial in IAS12.
        return Run(CodeOf(InsuranceCommand::OutpatientRefund), 1,
                   "<Root><RefundInfo><Ie RecordID=\"1\" VAC01=\"6\" VAK01=\"0\"/></RefundInfo>"
                   "<IAR1><Ie RecordID=\"1\"/></IAR1><PayInfo><Ie RecordID=\"1\" IAS12=\"" +
                       serial + "\"/></PayInfo></Root>");
    }

    std::filesystem::path file, work;
    ComPtr<FakeHost> host;
    LoadedLibrary library; // outlives `driver`, which points into it
    ComPtr<hostapi::IVXExtention> driver;
};

TEST_F(DemoOutpatientTest, ACardIsFoundByIdNumberOrCardNumber) {
    const auto byId = ReadCard(kWang);
    ASSERT_EQ(byId->result, CommandResult::Done) << byId->error;
    EXPECT_EQ(byId->Attr("PersonInfo", "PtName"), "王建国");
    EXPECT_EQ(byId->Attr("PersonInfo", "BirthDay"), "1965-05-12 00:00:00:000");
    EXPECT_EQ(byId->Attr("IAR1", "IAK04"), "YB3101000001");
    EXPECT_EQ(byId->Attr("IAR1", "IAR43"), "在职");
    // The balance is written without trailing zeros, so 1523.60 reads 1523.6.
    EXPECT_EQ(byId->Attr("IAR1", "IAR33"), "1523.6");
    EXPECT_EQ(byId->Attr("IAR1", "IAB02"), "310100");

    // The centre's name for this card differs from the hospital's "赵小梅".
    const auto byCard = ReadCard("", kZhaoCard, 2);
    ASSERT_EQ(byCard->result, CommandResult::Done) << byCard->error;
    EXPECT_EQ(byCard->Attr("PersonInfo", "PtName"), "赵晓梅");
    EXPECT_EQ(byCard->Attr("PersonInfo", "IDNumber"), "310112201507084421");
}

TEST_F(DemoOutpatientTest, UnknownPeopleAndOtherInstitutionsAreRefusedWithAReason) {
    struct Case {
        const char* id;
        const char* card;
        int institution;
        const char* reason;
    };
    const Case cases[] = {
        {"110101199001011234", "", 1, "没有该参保人"},
        {"", "", 1, "请提供参保人的身份证号或医保卡号"},
        {kWang, "", 2, "不属于该保险机构"},
    };
    for (const Case& c : cases) {
        const auto answer = ReadCard(c.id, c.card, c.institution);
        EXPECT_EQ(answer->result, CommandResult::Failed) << c.id;
        EXPECT_NE(answer->error.find(c.reason), std::string::npos) << answer->error;
    }
}

TEST_F(DemoOutpatientTest, CheckoutSplitsTheTotalExactly) {
    struct Case {
        const char* person;
        int institution;
        const char* total;
        const char* fund;
        const char* account;
        const char* cash;
    };
    // Each case runs on fresh balances: 在职 70%, 退休 85%, 居民 60% from the fund; the account
    // pays the rest in whole fen as far as its balance goes.
    const Case cases[] = {
        {kWang, 1, "426", "298.2", "127.8", "0"},
        {kWang, 1, "100.01", "70.01", "30", "0"},      // 70.007 rounds up to 70.01
        {kWang, 1, "0.05", "0.04", "0.01", "0"},       // 0.035 rounds half away from zero
        {kWang, 1, "10.0049", "7", "3", "0"},          // the total is rounded to the fen
        {kWang, 1, "6000", "4200", "1523.6", "276.4"}, // balance runs out
        {kLi, 1, "333.33", "283.33", "50", "0"},       // 283.3305 rounds down
        {kChen, 1, "99.99", "69.99", "0", "30"},       // empty account: cash pays
        {"310112201507084421", 2, "255.58", "153.35", "0", "102.23"},
        {kChen, 1, "0", "0", "0", "0"},
    };
    // Unloading, wiping the folder and reloading restores the initial balances, so the cases do
    // not drain one account. For example, 426 × 70% = 298.2 comes from the fund and 127.8 from an
    // account holding 1523.6. With 6000 the fund pays 4200, the account its whole 1523.6 and cash
    // the last 276.4. A resident's 255.58 × 60% = 153.348 rounds to 153.35, leaving 102.23 to
    // cash.
    for (const Case& c : cases) {
        Unload();
        std::filesystem::remove_all(work);
        Load();
        const auto answer = Checkout(c.person, c.total, c.institution);
        ASSERT_EQ(answer->result, CommandResult::Done) << answer->error;
        EXPECT_EQ(answer->Attr("PayInfo", "IAS45"), c.fund) << c.total;
        EXPECT_EQ(answer->Attr("PayInfo", "IAS46"), c.account) << c.total;
        EXPECT_EQ(answer->Attr("PayInfo", "IAS40"), c.cash) << c.total;
        // Fund, account and cash add up exactly to the total rounded to the fen, so 10.0049
        // settles as 10.
        const Currency sum = *Currency::Parse(answer->Attr("PayInfo", "IAS45")) +
                             *Currency::Parse(answer->Attr("PayInfo", "IAS46")) +
                             *Currency::Parse(answer->Attr("PayInfo", "IAS40"));
        EXPECT_EQ(sum, Currency::Parse(c.total)->Round(2)) << c.total;
        // IAS31 is 1 for a settlement, and each reply carries a serial in IAS12.
        EXPECT_EQ(answer->Attr("PayInfo", "IAS31"), "1");
        EXPECT_FALSE(answer->Attr("PayInfo", "IAS12").empty());
    }
}

TEST_F(DemoOutpatientTest, ANegativeOrMissingTotalIsRefused) {
    // A negative total and one that does not parse are both refused.
    EXPECT_EQ(Checkout(kWang, "-1")->result, CommandResult::Failed);
    EXPECT_EQ(Checkout(kWang, "abc")->result, CommandResult::Failed);
}

TEST_F(DemoOutpatientTest, ARefundIsAcceptedOnceAndTheAccountGetsItsShareBack) {
    const auto settled = Checkout(kWang, "426");
    ASSERT_EQ(settled->result, CommandResult::Done) << settled->error;
    const std::string serial = settled->Attr("PayInfo", "IAS12");
    // 1523.6 - 127.8 = 1395.8: the account's share of the 426 settlement is taken at once.
    EXPECT_EQ(ReadCard(kWang)->Attr("IAR1", "IAR33"), "1395.8");

    const auto refunded = Refund(serial);
    ASSERT_EQ(refunded->result, CommandResult::Done) << refunded->error;
    // A refund answers with IAS31 = 3 and puts the whole 127.8 back on the account.
    EXPECT_EQ(refunded->Attr("PayInfo", "IAS31"), "3");
    EXPECT_EQ(ReadCard(kWang)->Attr("IAR1", "IAR33"), "1523.6");

    const auto again = Refund(serial);
    EXPECT_EQ(again->result, CommandResult::Failed);
    // A second refund of the same serial is refused with a message naming it, and no second credit
    // is made.
    EXPECT_EQ(again->error, "该结算(流水号" + serial + ")已在医保中心退费，不能重复退费！");
    EXPECT_EQ(ReadCard(kWang)->Attr("IAR1", "IAR33"), "1523.6") << "no second credit";
    EXPECT_EQ(Refund("JS0")->result, CommandResult::Failed) << "unknown settlement";
}

TEST_F(DemoOutpatientTest, SettlementsAndBalancesSurviveAReloadOfTheDriver) {
    const auto settled = Checkout(kLi, "333.33");
    ASSERT_EQ(settled->result, CommandResult::Done) << settled->error;
    const std::string serial = settled->Attr("PayInfo", "IAS12");
    Unload();
    Load();
    // 860.25 - 50 = 810.25: the account deduction persisted across the reload.
    EXPECT_EQ(ReadCard(kLi)->Attr("IAR1", "IAR33"), "810.25");
    // A checkout with bill 64 gets a new serial, so the serial counter persisted too.
    const auto second = Checkout(kLi, "1", 1, "64");
    EXPECT_NE(second->Attr("PayInfo", "IAS12"), serial) << "serial numbers go on";
    ASSERT_EQ(Refund(serial)->result, CommandResult::Done);
    Unload();
    Load();
    // The refund made before this reload still blocks a repeat after it.
    EXPECT_EQ(Refund(serial)->result, CommandResult::Failed) << "the refund is remembered";
}

TEST_F(DemoOutpatientTest, RegistrationIsKeptUntilUndoneAndBlocksWhileSettled) {
    const std::string reg = "<Root><RegInfo><Ie RecordID=\"1\" VAC01=\"6\"/></RegInfo><PayInfo>"
                            "<Ie RecordID=\"1\"/></PayInfo><IAR1><Ie RecordID=\"1\" IAK04=\""
                            "YB3101000001\"/></IAR1></Root>";
    // Registration goes by card number. The reply's IAR25 holds a registration number starting
    // with GH, and the same card cannot register again until it is undone.
    const auto registered = Run(CodeOf(InsuranceCommand::OutpatientRegister), 1, reg);
    ASSERT_EQ(registered->result, CommandResult::Done) << registered->error;
    const std::string regNo = registered->Attr("IAR1", "IAR25");
    EXPECT_EQ(regNo.substr(0, 2), "GH");
    EXPECT_EQ(Run(CodeOf(InsuranceCommand::OutpatientRegister), 1, reg)->result,
              CommandResult::Failed)
        << "registered twice";

    const std::string undo = "<Root><RegInfo><Ie RecordID=\"1\" VAC01=\"6\"/></RegInfo><IAR1><Ie "
                             "RecordID=\"1\" IAR25=\"" +
                             regNo + "\"/></IAR1></Root>";
    // A settlement that stands blocks cancelling the registration until it is refunded. After that
    // the cancel succeeds once, and a second cancel fails.
    const auto settled = Checkout(kWang, "10");
    const auto blocked = Run(CodeOf(InsuranceCommand::OutpatientCancelRegistration), 1, undo);
    EXPECT_EQ(blocked->result, CommandResult::Failed);
    EXPECT_NE(blocked->error.find("请先退费再退号"), std::string::npos) << blocked->error;
    ASSERT_EQ(Refund(settled->Attr("PayInfo", "IAS12"))->result, CommandResult::Done);
    EXPECT_EQ(Run(CodeOf(InsuranceCommand::OutpatientCancelRegistration), 1, undo)->result,
              CommandResult::Done);
    EXPECT_EQ(Run(CodeOf(InsuranceCommand::OutpatientCancelRegistration), 1, undo)->result,
              CommandResult::Failed)
        << "undone twice";
}

TEST_F(DemoOutpatientTest, NoticeAndCompletionFindTheCentresSettlement) {
    const auto settled = Checkout(kWang, "426");
    const std::string serial = settled->Attr("PayInfo", "IAS12");
    const std::string pay = "<PayInfo><Ie RecordID=\"1\" IAS12=\"" + serial +
                            "\" IAS31=\"0\"/>"
                            "</PayInfo>";
    // The settled notice and the unsubmitted completion find the settlement by serial alone. IAS31
    // is sent as 0 but comes back as 1, and the fund share 298.2 is recalled from the stored
    // settlement.
    EXPECT_EQ(Run(CodeOf(InsuranceCommand::OutpatientSettled), 1,
                  "<Root><CheckoutInfo/>" + pay + "</Root>")
                  ->result,
              CommandResult::Done);
    const auto completed = Run(CodeOf(InsuranceCommand::OutpatientUnsubmitted), 1,
                               "<Root><RegInfo/><IAR1/>" + pay + "</Root>");
    ASSERT_EQ(completed->result, CommandResult::Done) << completed->error;
    EXPECT_EQ(completed->Attr("PayInfo", "IAS31"), "1");
    EXPECT_EQ(completed->Attr("PayInfo", "IAS45"), "298.2");
    // An unknown serial makes the completion fail.
    const auto unknown = Run(CodeOf(InsuranceCommand::OutpatientUnsubmitted), 1,
                             "<Root><PayInfo><Ie IAS12=\"JS9\"/></PayInfo></Root>");
    EXPECT_EQ(unknown->result, CommandResult::Failed);
}

} // namespace
} // namespace vx::test
