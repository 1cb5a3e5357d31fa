// The driver base as a driver author relies on it: codes reach the right hook with the request's
// records, answers replace only the hook's sections, 100004 follows what the class overrides,
// failures become result 3 with the reason.
#include "driver/DriverEntry.h"
#include "records/TInptRegInfo.h"
#include "records/TOutptRegParam.h"
#include "records/TPersonalInfo.h"
#include "records/TVXSIPayments.h"
#include "tables/TIAR1Helper.h"
#include "xml/DataSetXmlReader.h"
#include "xml/TVXSIMemTable.h"

#include "errors/VxError.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <string>

namespace vx::test {
namespace {

/// A driver providing a few commands through hooks and one raw command.
class SampleDriver : public TVXSIBaseObj {
public:
    explicit SampleDriver(hostapi::IVxApplication* host) : TVXSIBaseObj("VXSI.Sample", host) {
        // A raw handler bypasses the hooks and answers with its own text. It receives the
        // institution, and the fixture's default institution 7 is why the expected answer reads
        // Institution="7".
        AddCommand(100211, [](int institution, std::string& xml) {
            xml = "<Root><Found Institution=\"" + std::to_string(institution) + "\"/></Root>";
            return Execute_Run_OK;
        });
        // Declaring 100101 is what makes the 100004 query report it as implemented. Code 100102
        // would also reach OnCommand, but because it is not declared it is reported as not
        // implemented.
        ProvideCommand(100101);
    }

    void OnCreate() override { created = true; }

    // Serves 100210. The hook receives the request's PersonInfo and IAR1 rows, and whatever it
    // posts is written back over those two sections only.
    int OnGetPersonalInfo(TPersonalInfo& info, TIAR1Helper& iar1) override {
        seenId = info.IDNumber();
        // Edit and Post bracket the change. The test then finds PtName beside the untouched
        // IDNumber in the single PersonInfo row.
        info.Edit();
        info.SetPtName("张三");
        info.Post();
        // With the request's IDNumber 110101 this yields C-110101, which sits in the IAR1 row next
        // to the IAK04 the request carried.
        iar1.SetIAK05("C-" + seenId);
        iar1.PostIfEditing();
        return Execute_Run_OK;
    }
    // Serves 100401. Setting IAS37 to 12 replaces the request's 1, while the institution's own
    // ZDY01 column comes back unchanged.
    int OnOutptRegister(TOutptRegParam&, TIAR1Helper&, TVXSIPayments& payments) override {
        payments.Edit();
        payments.SetIAS37(Currency::FromInt(12));
        payments.Post();
        return Execute_Run_OK;
    }
    // Serves 100601. The thrown message becomes the last error, and the call answers
    // Execute_Run_Error with the request text left exactly as sent.
    int OnInptRegister(TInptRegInfo&, TIAR1Helper&) override { throw VxError("中心拒绝登记"); }
    // Written like a fresh template: only the base's version, so not provided after all.
    int OnInptRegister_Undo(TInptRegInfo& regInfo, TIAR1Helper& iar1) override {
        // Calling only the base makes the first 100603 call answer Execute_Run_None. After that,
        // 100004 stops reporting the code, although OverriddenHooks still lists this hook.
        return TVXSIBaseObj::OnInptRegister_Undo(regInfo, iar1);
    }
    // Serves 100606. Fields are added first, then the table is activated, and one row is appended
    // and posted. The answer carries the field definitions, so a fresh MemTable can read the row
    // back.
    int OnInptPreCheckout(TInptRegInfo&, TIAR1Helper&, TVXSIMemTable& result) override {
        result.AddField("Item", "项目", 20, 1);
        result.SetActive(true);
        result.Append();
        result.SetFieldValue("Item", Variant(std::string("统筹")));
        result.Post();
        return Execute_Run_OK;
    }
    // OnCommand is reached only for codes that have no hook or raw handler. It overwrites the text
    // for every code, so an untouched answer proves it was never called. Only 100101 reports
    // success.
    int OnCommand(int code, int, std::string& xml) override {
        xml = "<Root><Own Code=\"" + std::to_string(code) + "\"/></Root>";
        return code == 100101 ? Execute_Run_OK : Execute_Run_None;
    }

    bool created = false;
    std::string seenId;
};

class DriverBaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        hostapi::IVXExtention* raw = nullptr;
        // ASSERT ends SetUp on failure, so gtest skips the test body instead of using an empty
        // component.
        ASSERT_EQ(driver::CreateDriver<SampleDriver>(&raw, nullptr), S_OK);
        component = ComPtr<hostapi::IVXExtention>(raw);
        raw->Release(); // the ComPtr holds its own reference
        // The cast reaches the concrete driver so tests can read created and seenId, which only
        // the driver's own code sets.
        sample = static_cast<SampleDriver*>(raw);
    }

    // result starts at -1 so that a call which never sets it is visible. Execute itself returns
    // S_OK even when the command fails, because the outcome travels in result.
    int Run(int code, std::string& xml, int institution = 7) {
        int result = -1;
        EXPECT_EQ(component->Execute(code, institution, xml, result), S_OK);
        return result;
    }
    // Sends the code as NamingServices to 100004 and reads back the IsImplement attribute of
    // /Root/Param. pugixml yields an empty string if the attribute is missing, which matches
    // neither "1" nor "0".
    std::string Implements(int code) {
        std::string xml = "<Root><Param NamingServices=\"" + std::to_string(code) + "\"/></Root>";
        EXPECT_EQ(Run(100004, xml), Execute_Run_OK);
        pugi::xml_document document;
        document.load_string(xml.c_str());
        return document.child("Root").child("Param").attribute("IsImplement").value();
    }
    std::string LastError() {
        std::string text;
        component->LastError(text);
        return text;
    }
    // Each call reloads the document, so nodes taken from an earlier call on the same document are
    // no longer valid. Callers use the returned node at once.
    static pugi::xml_node At(pugi::xml_document& document, const std::string& xml,
                             const char* path) {
        document.load_string(xml.c_str());
        return document.first_element_by_path(path);
    }

    ComPtr<hostapi::IVXExtention> component;
    SampleDriver* sample = nullptr;
};

TEST_F(DriverBaseTest, CreationRunsOnCreateAndKnowsTheOverriddenHooks) {
    EXPECT_TRUE(sample->created);
    // OnInptRegister_Undo counts as overridden here even though it only calls the base. That is
    // found out only when the hook runs.
    EXPECT_EQ(driver::OverriddenHooks<SampleDriver>(),
              driver::HookBit(driver::Hook::OnGetPersonalInfo) |
                  driver::HookBit(driver::Hook::OnOutptRegister) |
                  driver::HookBit(driver::Hook::OnInptRegister) |
                  driver::HookBit(driver::Hook::OnInptRegister_Undo) |
                  driver::HookBit(driver::Hook::OnInptPreCheckout));
}

TEST_F(DriverBaseTest, ImplementsFollowsHooksHandlersAndDeclaredCodes) {
    struct Case {
        int code;
        const char* expected;
    };
    // Each test gets a fresh fixture, so 100603 has not been called yet and still reports 1.
    const Case cases[] = {
        {100004, "1"}, // asking itself
        {100210, "1"}, // overridden hook
        {100211, "1"}, // raw handler
        {100101, "1"}, // declared for OnCommand
        {100603, "1"}, // overridden, not yet found to call only the base
        {100407, "0"}, // hook not overridden
        {100102, "0"}, // OnCommand serves it but it was never declared
        {100999, "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Implements(c.code), c.expected) << c.code;
}

TEST_F(DriverBaseTest, AHookThatOnlyCallsTheBaseIsNotProvidedFromItsFirstCall) {
    std::string xml = "<Root><RegInfo><Ie RecordID=\"1\" VAE01=\"5\"/></RegInfo></Root>";
    const std::string sent = xml;
    // The base's version answers Execute_Run_None without touching the text.
    EXPECT_EQ(Run(100603, xml), Execute_Run_None);
    EXPECT_EQ(xml, sent);
    EXPECT_EQ(Implements(100603), "0");
}

TEST_F(DriverBaseTest, AHookReceivesTheRequestRecordsAndAnswersInTheirSections) {
    std::string xml = "<Root><PersonInfo><Ie RecordID=\"1\" IDNumber=\"110101\"/></PersonInfo>"
                      "<IAR1><Ie RecordID=\"1\" IAK04=\"卡\"/></IAR1>"
                      "<Extra Keep=\"yes\"/></Root>";
    ASSERT_EQ(Run(100210, xml), Execute_Run_OK) << LastError();
    EXPECT_EQ(sample->seenId, "110101");
    pugi::xml_document document;
    EXPECT_STREQ(At(document, xml, "Root/PersonInfo/Ie").attribute("PtName").value(), "张三");
    // Request columns the hook did not touch survive in the rewritten row.
    EXPECT_STREQ(At(document, xml, "Root/PersonInfo/Ie").attribute("IDNumber").value(), "110101");
    EXPECT_STREQ(At(document, xml, "Root/IAR1/Ie").attribute("IAK05").value(), "C-110101");
    EXPECT_STREQ(At(document, xml, "Root/IAR1/Ie").attribute("IAK04").value(), "卡");
    // One row each: the answer replaces the sections instead of adding to them.
    EXPECT_EQ(std::distance(document.child("Root").child("PersonInfo").children().begin(),
                            document.child("Root").child("PersonInfo").children().end()),
              1);
    // Sections outside the hook's records keep what the request sent.
    EXPECT_STREQ(At(document, xml, "Root/Extra").attribute("Keep").value(), "yes");
}

TEST_F(DriverBaseTest, PaymentColumnsOfTheInstitutionTravelBackUnchanged) {
    std::string xml = "<Root><RegInfo><Ie RecordID=\"1\" VAC01=\"3\"/></RegInfo>"
                      "<PayInfo><Ie RecordID=\"1\" IAS37=\"1\" ZDY01=\"自定义\"/></PayInfo>"
                      "<IAR1><Ie RecordID=\"1\"/></IAR1></Root>";
    ASSERT_EQ(Run(100401, xml), Execute_Run_OK) << LastError();
    pugi::xml_document document;
    const pugi::xml_node pay = At(document, xml, "Root/PayInfo/Ie");
    EXPECT_STREQ(pay.attribute("IAS37").value(), "12");
    EXPECT_STREQ(pay.attribute("ZDY01").value(), "自定义");
}

TEST_F(DriverBaseTest, AResultTableIsAnsweredWithItsFieldDefinitions) {
    std::string xml = "<Root><RegInfo><Ie RecordID=\"1\" VAE01=\"5\"/></RegInfo>"
                      "<IAR1><Ie RecordID=\"1\"/></IAR1></Root>";
    ASSERT_EQ(Run(100606, xml), Execute_Run_OK) << LastError();
    // The answer alone rebuilds the table under /Root/, which works only because the field
    // definitions travel with the row.
    auto document = core::ParseXmlText(xml);
    auto table = TVXSIDataSet::Create<TVXSIMemTable>();
    table->ReadXML(*document, "/Root/");
    ASSERT_EQ(table->RecordCount(), 1);
    EXPECT_EQ(table->FieldByName("Item").AsString(), "统筹");
}

TEST_F(DriverBaseTest, FailuresAnswerThreeWithTheReasonAndLeaveTheText) {
    struct Case {
        int code;
        std::string request;
        std::string reasonPart;
    };
    // An empty or truncated request fails while parsing, and a non-numeric VAC01 fails on
    // conversion. 100004 needs both a Param row and a numeric NamingServices.
    const Case cases[] = {
        {100601, "<Root><RegInfo><Ie RecordID=\"1\" VAE01=\"5\"/></RegInfo></Root>",
         "中心拒绝登记"},
        {100210, "", "XML"},
        {100210, "<Root><PersonInfo><Ie", "XML"},
        {100401, "<Root><RegInfo><Ie RecordID=\"1\" VAC01=\"x\"/></RegInfo></Root>", ""},
        {100004, "<Root/>", "/Root/Param"},
        {100004, "<Root><Param NamingServices=\"abc\"/></Root>", "NamingServices"},
    };
    for (const Case& c : cases) {
        std::string xml = c.request;
        EXPECT_EQ(Run(c.code, xml), Execute_Run_Error) << c.code << " " << c.request;
        // A failed call leaves the caller's text exactly as sent.
        EXPECT_EQ(xml, c.request) << c.code;
        EXPECT_FALSE(LastError().empty()) << c.code;
        // find of an empty string returns 0, so an empty reasonPart always matches. For the VAC01
        // case, only a non-empty reason is demanded.
        EXPECT_NE(LastError().find(c.reasonPart), std::string::npos)
            << c.code << ": " << LastError();
    }
}

TEST_F(DriverBaseTest, CodesWithoutHookGoToTheTableOrOnCommand) {
    struct Case {
        int code;
        int result;
        std::string answer;
    };
    const Case cases[] = {
        {100211, Execute_Run_OK, "<Root><Found Institution=\"7\"/></Root>"},
        {100101, Execute_Run_OK, "<Root><Own Code=\"100101\"/></Root>"},
        // A hook code whose hook is not overridden never reaches OnCommand.
        {100407, Execute_Run_None, "<Root/>"},
    };
    for (const Case& c : cases) {
        std::string xml = "<Root/>";
        EXPECT_EQ(Run(c.code, xml), c.result) << c.code;
        // The handler's or OnCommand's document replaces the whole text rather than being merged
        // into it.
        EXPECT_EQ(xml, c.answer) << c.code;
    }
}

} // namespace
} // namespace vx::test
