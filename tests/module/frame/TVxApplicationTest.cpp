/*
 * Checks the application bridge against a fake host. Each test configures the host (library
 * version, flags, services, user record, options), calls BindAndConnect, and then compares what
 * the bridge returns with the calls, messages or log entries the host recorded. Table-driven tests
 * call SetUp again for every row, so each row gets a fresh host and bridge before it is
 * configured. Listener tests use free functions that write into file-level vectors, so each test
 * clears its vector first.
 */
#include "module/ModuleFixture.h"

#include "errors/VxError.h"
#include "text/Format.h"
#include "values/Currency.h"

#include <vector>

namespace vx::test {
namespace {

// All state and helpers (host, bridge, BindAndConnect) come from ModuleFixture; this fixture adds
// nothing.
class AppBridgeTest : public ModuleFixture {};

struct AdminCase {
    const char* why;
    double libraryVersion;
    int userId;
    const char* loginCode;
    int asAdminFlag;
    bool expected;
};

// The bridge is destroyed and created again so that the separator set in between is the one in
// effect when the bridge starts; the expected strings still show no grouping even though the
// separator is ",".
TEST_F(AppBridgeTest, TheModuleFixesNumbersWithoutThousandsSeparator) {
    DestroyAppBridge();
    SetThousandSeparator(","); // the platform's own default
    CreateAppBridge();
    // %n rounds to two decimals, so 1234567.891 becomes 1234567.89; %.0n drops the decimals, and a
    // Currency parsed from text prints with its two digits unchanged.
    EXPECT_EQ(Format("%n", {1234567.891}), "1234567.89");
    EXPECT_EQ(Format("%.0n|%n", {Variant(-1234567), Variant(*Currency::Parse("9876543.21"))}),
              "-1234567|9876543.21");
}

TEST_F(AppBridgeTest, AdministratorIsDecidedByLibraryVersion) {
    // At 2.1 the host flag alone decides: flag 1 with an ordinary user gives true, and flag 0 with
    // ZNSYS gives false. At 2.8 the login code matches in any case. The 3.0 rows fail when either
    // user id 0 or login code ZNSYS is missing.
    const AdminCase cases[] = {
        {"2.1 asks the host flag", 2.1, 5, "clerk", 1, true},
        {"2.1 ignores the user record", 2.1, 0, "ZNSYS", 0, false},
        {"2.8 uses the user record, any case", 2.8, 0, "znsys", 1, true},
        {"3.0 needs user id 0", 3.0, 1, "ZNSYS", 0, false},
        {"3.0 needs the login code", 3.0, 0, "admin", 0, false},
    };
    for (const AdminCase& c : cases) {
        // The fresh fixture keeps flags and the user record from leaking between rows; all values
        // are set before BindAndConnect so the bridge reads them on connect.
        SetUp();
        host->Library().version = c.libraryVersion;
        host->Library().flags[".AsAdmin"] = c.asAdminFlag;
        host->userInfo.UserId = c.userId;
        host->userInfo.LoginCode = c.loginCode;
        BindAndConnect();
        EXPECT_EQ(bridge->IsAdministrator(false), c.expected) << c.why;
        // The flag query is expected exactly when the version is 2.1, compared as the same double
        // literal.
        EXPECT_EQ(host->WasCalled("QueryFlag(.AsAdmin)"), c.libraryVersion == 2.1) << c.why;
    }
}

// A fake IVXCheckUser service that records every right name it is asked about and answers with
// grant.
class RightService final : public hostapi::IVXCheckUser, public ComObjectBase {
public:
    VX_IMPLEMENT_IUNKNOWN
    std::vector<std::string> asked;
    bool grant = true;
    // Fills granted from grant and always returns S_OK, so the bridge sees a successful call
    // whatever the answer.
    HRESULT CheckRight(const std::string& name, VxBool16, VxBool16& granted) override {
        asked.push_back(name);
        granted = grant ? VX_TRUE16 : VX_FALSE16;
        return S_OK;
    }

protected:
    // Any other interface id yields nullptr, so lookups for other interfaces fail.
    void* FindInterface(const GUID& iid) override {
        if (iid == IID_IUnknown || iid == IidOf<hostapi::IVXCheckUser>())
            return static_cast<hostapi::IVXCheckUser*>(this);
        return nullptr;
    }
};

// With the flag off, IsAdministrator(false) answers false without asking the service.
// IsAdministrator(true) asks for the right "ZNSYS" once and returns the grant.
TEST_F(AppBridgeTest, IsAdministratorAsksTheHostOnlyWhenCheckingANonAdministrator) {
    ComPtr<RightService> rights(new RightService());
    host->services["IVXCheckUser"] =
        ComPtr<IUnknown>(static_cast<hostapi::IVXCheckUser*>(rights.Get()));
    BindAndConnect();
    ASSERT_FALSE(bridge->IsAdminFlag());
    EXPECT_FALSE(bridge->IsAdministrator(false));
    EXPECT_TRUE(rights->asked.empty());
    EXPECT_TRUE(bridge->IsAdministrator(true));
    EXPECT_EQ(rights->asked, std::vector<std::string>{"ZNSYS"});

    // SetUp replaces the host, so the service is registered again. The same RightService object
    // survives through the ComPtr, which is why its record is cleared.
    SetUp();
    host->services["IVXCheckUser"] =
        ComPtr<IUnknown>(static_cast<hostapi::IVXCheckUser*>(rights.Get()));
    // User id 0 with login code ZNSYS makes the user record itself an administrator, so the
    // service is expected to stay unasked.
    host->userInfo = {0, "ZNSYS", "管理员", ""};
    rights->asked.clear();
    BindAndConnect();
    EXPECT_TRUE(bridge->IsAdministrator(true));
    EXPECT_TRUE(rights->asked.empty());
}

// With no IVXCheckUser service registered, GetCheckUser throws a VxError whose text is the
// missing-service message followed by the service name.
TEST_F(AppBridgeTest, MissingServiceRaisesTheHostText) {
    BindAndConnect();
    try {
        bridge->GetCheckUser();
        FAIL() << "expected an error";
    } catch (const VxError& e) {
        EXPECT_EQ(std::string(e.what()), "服务不存在: IVXCheckUser");
    }
}

// One option row: the stored value (or none), the expected return value, and the expected first
// and second outputs.
struct ProgramOptionCase {
    const char* value; // nullptr: option absent
    bool found;
    int first, second;
};

// An absent option returns false and leaves both outputs at -1. "12" has no ';', so it returns
// true but still leaves them at -1. "12;x" gives 12 and 0, because the non-numeric half becomes 0.
// ";" gives 0 and 0.
TEST_F(AppBridgeTest, ReadProgramOptionParsesFirstAndSecond) {
    const ProgramOptionCase cases[] = {
        {nullptr, false, -1, -1}, {"12", true, -1, -1}, {"12;x", true, 12, 0},
        {"3;12", true, 3, 12},    {";", true, 0, 0},
    };
    for (const ProgramOptionCase& c : cases) {
        SetUp();
        if (c.value)
            host->Library().options[".Programs Vx.Insurance;14"] = c.value;
        BindAndConnect();
        // The module name is part of the option key, giving ".Programs Vx.Insurance;14" for
        // command 14.
        bridge->SetModuleName("Vx.Insurance");
        int first = -1, second = -1;
        EXPECT_EQ(bridge->ReadProgramOption(14, first, second), c.found)
            << (c.value ? c.value : "-");
        EXPECT_EQ(first, c.first) << (c.value ? c.value : "-");
        EXPECT_EQ(second, c.second) << (c.value ? c.value : "-");
    }
}

// InputQuery wraps the host's input box in SetOption(16,...) calls and must put the option back to
// 0 even when the box throws.
TEST_F(AppBridgeTest, InputQueryRestoresOptionSixteenEvenWhenTheHostFails) {
    BindAndConnect();
    host->inputAnswer = "abc";
    std::string value;
    EXPECT_TRUE(bridge->InputQuery("标题", "提示", false, value));
    EXPECT_EQ(value, "abc");
    EXPECT_EQ(host->calls.back(), "SetOption(16,0)");

    host->inputBoxFails = true;
    host->calls.clear();
    EXPECT_THROW(bridge->InputQuery("标题", "提示", true, value), VxError);
    // Exactly three calls are expected: set the option to -1, the input box itself, then restore
    // it to 0.
    ASSERT_EQ(host->calls.size(), 3u);
    EXPECT_EQ(host->calls[0], "SetOption(16,-1)");
    EXPECT_EQ(host->calls[2], "SetOption(16,0)");
}

// On 2.6 kind 3 is sent as 1, while kind 2 goes through unchanged. From 2.7 on, kind 3 is sent as
// is.
TEST_F(AppBridgeTest, InputCodeKindFallsBackOnOldLibraries) {
    struct Case {
        double version;
        int kind, sent;
    } cases[] = {{2.6, 3, 1}, {2.6, 2, 2}, {2.7, 3, 3}, {3.0, 1, 1}};
    for (const Case& c : cases) {
        SetUp();
        host->Library().version = c.version;
        BindAndConnect();
        bridge->GetInputCode("医保", c.kind, 0);
        EXPECT_EQ(host->Library().inputCodeKinds, std::vector<int>{c.sent}) << c.version;
    }
}

// With no owner given, ShowMessage takes the owner from the active-window provider (4711) and the
// caption from the host's system title. It passes style 36 through, adds no custom buttons, and
// returns the host's answer.
TEST_F(AppBridgeTest, MessageBoxWithoutOwnerIsOwnedByTheActiveWindow) {
    BindAndConnect();
    bridge->SetActiveWindowProvider([] { return VxHandle(4711); });
    host->messageBoxAnswer = hostapi::MsgResult::Yes;
    EXPECT_EQ(bridge->ShowMessage("确定吗?", 36), hostapi::MsgResult::Yes);
    ASSERT_EQ(host->messages.size(), 1u);
    EXPECT_EQ(host->messages[0].Owner, 4711u);
    EXPECT_EQ(host->messages[0].Caption, host->systemInfo.Title);
    EXPECT_EQ(host->messages[0].Style, 36);
    EXPECT_TRUE(host->messages[0].Buttons.empty());
}

// The listeners add 10 or 20 to the code they receive, so one list shows both who heard an event
// and which event it was.
std::vector<int> g_heard;
void ListenerA(std::uint8_t v) {
    g_heard.push_back(10 + v);
}
void ListenerB(std::uint8_t v) {
    g_heard.push_back(20 + v);
}

// ListenerA is registered twice but must hear each event only once. Connect sends 0, NotifyClosing
// sends 2 and Disconnect sends 1, giving 10, 20, 12, 22, 11, 21.
TEST_F(AppBridgeTest, ListenersHearConnectCloseAndDisconnectInRegistrationOrderOnce) {
    g_heard.clear();
    bridge->AddListener(ListenerA);
    bridge->AddListener(ListenerB);
    bridge->AddListener(ListenerA);
    BindAndConnect();
    bridge->NotifyClosing();
    bridge->Disconnect();
    EXPECT_EQ(g_heard, (std::vector<int>{10, 20, 12, 22, 11, 21}));
}

std::vector<std::string> g_libraryCallsWithoutLibrary;
// Acts only on code 0 (connect). It calls library methods while the host provides no library and
// records what comes back.
void ListenerUsingTheLibrary(std::uint8_t v) {
    if (v != 0)
        return;
    TVxApplication& b = AppBridge();
    b.WriteLog(0, "x", "y", "z");
    g_libraryCallsWithoutLibrary.push_back(b.GetSQLText(2251));
    g_libraryCallsWithoutLibrary.push_back(b.GetHostValue("EmpName"));
    try {
        b.ReadHostOption(".TimeOut");
    } catch (const VxError& e) {
        g_libraryCallsWithoutLibrary.push_back(e.what());
    }
}

// Without a library, connect still notifies listeners. WriteLog is silent, GetSQLText and
// GetHostValue return empty text, and ReadHostOption throws with the library-unavailable message.
// CreateXMLDocument also throws.
TEST_F(AppBridgeTest, ConnectWithoutLibraryTellsListenersWhoseLibraryCallsFailCleanly) {
    g_libraryCallsWithoutLibrary.clear();
    host->provideLibrary = false;
    bridge->AddListener(ListenerUsingTheLibrary);
    BindAndConnect();
    EXPECT_FALSE(bridge->LibraryReady());
    EXPECT_EQ(g_libraryCallsWithoutLibrary,
              (std::vector<std::string>{"", "", "主程序库接口不可用."}));
    EXPECT_THROW(bridge->CreateXMLDocument(), VxError);
}

// Template 900 filled with 5 gives the finished SQL. A string argument for %d throws, and before
// the exception leaves, a level-5 entry from "Vantorix" records the raw template.
TEST_F(AppBridgeTest, FormatSQLLogsAtLevelFiveAndReraises) {
    host->Library().sqlTexts[900] = "select * from VAA1 where VAA01=%d";
    BindAndConnect();
    EXPECT_EQ(bridge->FormatSQL(900, std::vector<Variant>{Variant(5)}),
              "select * from VAA1 where VAA01=5");
    EXPECT_THROW(bridge->FormatSQL(900, std::vector<Variant>{Variant("x")}), VxError);
    ASSERT_FALSE(host->Library().log.empty());
    const auto& entry = host->Library().log.back();
    EXPECT_EQ(entry.level, 5);
    EXPECT_EQ(entry.source, "Vantorix");
    EXPECT_EQ(entry.title, "提取脚本");
    EXPECT_EQ(entry.text, "select * from VAA1 where VAA01=%d");
}

// The first false matches the starting state and logs nothing. The change to true logs one level-2
// entry, and the repeated true logs nothing more.
TEST_F(AppBridgeTest, SetTerminatedLogsOnlyWhenItChanges) {
    BindAndConnect();
    bridge->SetTerminated(false);
    bridge->SetTerminated(true);
    bridge->SetTerminated(true);
    ASSERT_EQ(host->Library().log.size(), 1u);
    EXPECT_EQ(host->Library().log[0].level, 2);
    EXPECT_EQ(host->Library().log[0].text, "Terminated 终止应用程序接口");
}

// Empid is parsed as an integer, so "x12" yields 0. Values are read from the host on every call,
// so the change after connect is seen.
TEST_F(AppBridgeTest, UserInfoComesFromHostValues) {
    host->Library().userValues = {{"Empid", "x12"}, {"EmpName", "李四"}, {"EmpNo", "0012"}};
    BindAndConnect();
    EXPECT_EQ(VXUserInfo::Empid(), 0);
    EXPECT_EQ(VXUserInfo::EmpName(), "李四");
    EXPECT_EQ(VXUserInfo::EmpNo(), "0012");
    host->Library().userValues["Empid"] = "12";
    EXPECT_EQ(VXUserInfo::Empid(), 12);
}

// The host records action 1 with the text for show, 2 for hide and 4 for a lost connection.
TEST_F(AppBridgeTest, WaitIndicatorActions) {
    BindAndConnect();
    bridge->ShowWaitText("1/10");
    bridge->HideWaitText();
    bridge->ReportConnectionLost();
    EXPECT_EQ(host->waitActions,
              (std::vector<std::pair<int, std::string>>{{1, "1/10"}, {2, ""}, {4, ""}}));
}

} // namespace
} // namespace vx::test
