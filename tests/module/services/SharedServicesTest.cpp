/*
 * Tests the module's shared host services (rights checks, the data picker, the print package and
 * the find dialog) against fake COM objects the fixture's host hands out under a service or module
 * name. Each fake implements one host interface and records what it was asked in public fields,
 * which the tests read back after calling the module's wrappers. Tests that call BindAndConnect
 * register their fake first. Each area also has a test where no service is registered, to show
 * what the wrapper then does: refuse, throw VxAbort after one message, or do nothing.
 */
#include "module/ModuleFixture.h"
#include "module/frame/ModalWindows.h"

#include "com/ComObject.h"
#include "entry/ModuleEntry.h"
#include "errors/VxError.h"
#include "frame/forms/TCForm.h"
#include "insurance/TVXSIManager.h"
#include "services/FindDialog.h"
#include "services/PickArguments.h"
#include "services/TPrintPackage.h"
#include "services/TVXDataPicker.h"
#include "services/TVXPrivileges.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <functional>

#include <map>
#include <set>

using namespace vx;
using namespace vx::hostapi;

namespace {

/// Rights from sets; records which methods were asked.
class FakePrivileges final : public IVXPrivileges, public ComObjectBase {
public:
    VX_IMPLEMENT_IUNKNOWN
    std::set<int> commands;
    // Names RightByName reports as allowed; any other name gets 0.
    std::set<std::string> granted;
    // Names RightDefined reports as existing; rights checked with the defined-only flag depend on
    // this set.
    std::set<std::string> defined;
    // Every query in call order, as "command <n> <reserved>", "right <name>" or "defined <name>",
    // so tests can check both which queries were made and which were skipped.
    std::vector<std::string> asked;
    // Module name passed by the most recent CommandRight call.
    std::string lastModule;

    HRESULT Version(double& v) override { return v = 1, S_OK; }
    HRESULT Name(std::string& n) override { return n = "fake", S_OK; }
    HRESULT LastError(std::string& t) override { return t.clear(), S_OK; }
    HRESULT UserId(int& id) override { return id = 7, S_OK; }
    HRESULT Refresh() override { return S_OK; }
    // Allows a command only when it is in commands, and logs the reserved argument so a test can
    // see the value the wrapper passes, e.g. "command 5 -1".
    HRESULT CommandRight(int command, const std::string& module, int reserved,
                         int& allowed) override {
        asked.push_back("command " + std::to_string(command) + " " + std::to_string(reserved));
        lastModule = module;
        allowed = commands.count(command) ? 1 : 0;
        return S_OK;
    }
    HRESULT RightByName(const std::string& name, int& allowed) override {
        asked.push_back("right " + name);
        allowed = granted.count(name) ? 1 : 0;
        return S_OK;
    }
    HRESULT RightDefined(const std::string& name, int& exists) override {
        asked.push_back("defined " + name);
        exists = defined.count(name) ? 1 : 0;
        return S_OK;
    }
    HRESULT RightNames(std::string& names) override { return names.clear(), S_OK; }

protected:
    // Answers only IUnknown and IVXPrivileges, both with the same IVXPrivileges pointer; any other
    // IID gets null.
    void* FindInterface(const GUID& iid) override {
        if (iid == IID_IUnknown || iid == IidOf<IVXPrivileges>())
            return static_cast<IVXPrivileges*>(this);
        return nullptr;
    }
};

// Parameter list backed by a vector of Variant; tests inspect values after a pick to see what the
// module converted each argument into.
class FakeParams final : public IVXParamList, public ComObjectBase {
public:
    VX_IMPLEMENT_IUNKNOWN
    std::vector<Variant> values;
    HRESULT GetCount(int& c) override { return c = int(values.size()), S_OK; }
    // Uses at(), so an index past the end throws std::out_of_range instead of returning an error
    // code.
    HRESULT GetParam(int i, Variant& v) override { return v = values.at(i), S_OK; }
    HRESULT SetCount(int c) override { return values.resize(c), S_OK; }
    HRESULT Clear() override { return values.clear(), S_OK; }
    // An index at or past the current count fails with E_UNEXPECTED, so a caller has to SetCount
    // before filling slots.
    HRESULT SetParam(int i, const Variant& v) override {
        if (i >= int(values.size()))
            return E_UNEXPECTED;
        values[i] = v;
        return S_OK;
    }

protected:
    void* FindInterface(const GUID& iid) override {
        return iid == IID_IUnknown || iid == IidOf<IVXParamList>()
                   ? static_cast<IVXParamList*>(this)
                   : nullptr;
    }
};

// Picker fake: properties live in a map keyed by property id, Execute records the SQL number and
// mode, and answer decides whether a row counts as picked.
class FakePicker final : public IVXDataPicker, public ComObjectBase {
public:
    VX_IMPLEMENT_IUNKNOWN
    std::map<int, std::string> properties;
    // The two lists handed out by Params and Params2; each call hands out the same object, so
    // whatever the module writes stays readable here.
    ComPtr<FakeParams> params{new FakeParams()}, params2{new FakeParams()};
    // Never set in these tests, so a pick leaves no row for PickedField to read.
    ComPtr<IVXDataSet> row;
    int sqlNumber = 0, mode = 0;
    bool answer = true;

    HRESULT PickedRow(IVXDataSet** r) override { return CopyTo(row, r), S_OK; }
    HRESULT Params2(IVXParamList** l) override {
        return CopyTo(ComPtr<IVXParamList>(params2.Get()), l), S_OK;
    }
    HRESULT Params(IVXParamList** l) override {
        return CopyTo(ComPtr<IVXParamList>(params.Get()), l), S_OK;
    }
    // Reading through operator[] inserts an empty string for an unset key, so a property the
    // module cleared or never wrote reads back as "".
    HRESULT GetProperty(int k, std::string& v) override { return v = properties[k], S_OK; }
    HRESULT SetProperty(int k, const std::string& v) override { return properties[k] = v, S_OK; }
    HRESULT Execute(VxHandle, int number, int m, const std::string&, VxBool16& picked) override {
        sqlNumber = number;
        mode = m;
        picked = answer ? VX_TRUE16 : VX_FALSE16;
        return S_OK;
    }
    HRESULT Reset() override { return S_OK; }

protected:
    void* FindInterface(const GUID& iid) override {
        return iid == IID_IUnknown || iid == IidOf<IVXDataPicker>()
                   ? static_cast<IVXDataPicker*>(this)
                   : nullptr;
    }
};

// Print fake: Command appends to commands, Print stores the report name with "?" appended when
// prompting, and a non-empty error makes Print fail with E_FAIL while LastError returns that text.
class FakePrint final : public IVXPrint, public ComObjectBase {
public:
    VX_IMPLEMENT_IUNKNOWN
    std::vector<std::string> commands;
    std::string printed;
    std::string error;
    int initialized = 0;

    HRESULT Version(double& v) override { return v = 1, S_OK; }
    HRESULT Name(std::string& n) override { return n = "Vx.Print", S_OK; }
    HRESULT LastError(std::string& t) override { return t = error, S_OK; }
    HRESULT GetPrinterName(std::string&) override { return S_OK; }
    HRESULT SetPrinterName(const std::string&) override { return S_OK; }
    HRESULT GetOutputFile(std::string&) override { return S_OK; }
    HRESULT SetOutputFolder(const std::string&) override { return S_OK; }
    HRESULT GetVariables(std::string&) override { return S_OK; }
    HRESULT SetData(const std::string&) override { return S_OK; }
    HRESULT Print(const std::string& report, VxBool16 prompt, VxBool16& done) override {
        if (!error.empty())
            return E_FAIL;
        // For example Print("结算单", true, ...) stores "结算单?", letting a test see the prompt flag.
        printed = report + (prompt ? "?" : "");
        done = VX_TRUE16;
        return S_OK;
    }
    HRESULT Preview(const std::string&) override { return S_OK; }
    HRESULT ReportExists(const std::string&, VxBool16&) override { return S_OK; }
    HRESULT SetCopies(int) override { return S_OK; }
    HRESULT GetCopies(int&) override { return S_OK; }
    HRESULT Design(const std::string&, const std::string&, const std::string&) override {
        return S_OK;
    }
    HRESULT Command(const std::string& command, int& result) override {
        commands.push_back(command);
        result = 1;
        return S_OK;
    }
    HRESULT ClearData() override { return S_OK; }
    // Counts Initialize calls; the print test expects 2 after a second Prepare.
    HRESULT Initialize() override { return ++initialized, S_OK; }

protected:
    void* FindInterface(const GUID& iid) override {
        return iid == IID_IUnknown || iid == IidOf<IVXPrint>() ? static_cast<IVXPrint*>(this)
                                                               : nullptr;
    }
};

class SharedServicesTest : public test::ModuleFixture {
protected:
    void SetUp() override {
        ModuleFixture::SetUp();
        // The tests build QAction and QLineEdit objects, which need a QApplication to exist.
        test::EnsureQtApplication();
    }
    // Registers the privileges fake under "IVXPrivileges"; tests call it before BindAndConnect or
    // before opening a window.
    void WithPrivileges() {
        host->services["IVXPrivileges"] =
            ComPtr<IUnknown>(static_cast<IVXPrivileges*>(privileges.Get()));
    }
    ComPtr<FakePrivileges> privileges{new FakePrivileges()};
};

// --- privileges ------------------------------------------------------------------------------

TEST_F(SharedServicesTest, NoPrivilegeServiceRefusesEverything) {
    // With no privileges service registered, every right check answers false.
    BindAndConnect();
    EXPECT_FALSE(VxPrivileges().HasCommandRight(1));
    EXPECT_FALSE(VxPrivileges().HasRight("act_X"));
}

TEST_F(SharedServicesTest, CommandRightAsksWithTheModuleName) {
    WithPrivileges();
    privileges->commands = {5};
    BindAndConnect();
    bridge->SetModuleName("Vx.Insurance");
    EXPECT_TRUE(VxPrivileges().HasCommandRight(5));
    EXPECT_EQ(privileges->lastModule, "Vx.Insurance");
    // The wrapper always passes -1 as the reserved argument, as logged by the fake.
    EXPECT_EQ(privileges->asked.back(), "command 5 -1");
    // An explicit module name replaces the bridge's name for this one call.
    EXPECT_FALSE(VxPrivileges().HasCommandRight(6, "Other"));
    EXPECT_EQ(privileges->lastModule, "Other");
}

TEST_F(SharedServicesTest, UndefinedRightOnlyWhenDefinedNeverAsksForTheRight) {
    WithPrivileges();
    privileges->granted = {"act_A"};
    BindAndConnect();
    // With the second argument true, an undefined right is refused after only the "defined" query;
    // RightByName is never asked even though act_A is granted.
    EXPECT_FALSE(VxPrivileges().HasRight("act_A", true));
    EXPECT_EQ(privileges->asked, (std::vector<std::string>{"defined act_A"}));
    privileges->defined = {"act_A"};
    // Once act_A is defined, the right is asked and granted; without the flag the definition check
    // is not needed.
    EXPECT_TRUE(VxPrivileges().HasRight("act_A", true));
    EXPECT_TRUE(VxPrivileges().HasRight("act_A"));
}

TEST_F(SharedServicesTest, ActionPrivilegesHideWhatTheUserLacks) {
    WithPrivileges();
    privileges->granted = {"act_Keep"};
    // Runs once in normal and once in debug mode: only debug mode writes a log entry per named
    // action.
    for (const bool debug : {false, true}) {
        host->Library().debugMode = debug;
        host->Library().log.clear();
        BindAndConnect();
        QAction keep, drop, hidden, unnamed;
        keep.setObjectName("act_Keep");
        drop.setObjectName("act_Drop");
        hidden.setObjectName("act_Keep2");
        hidden.setVisible(false);
        // Named actions the user lacks are hidden, an already hidden one stays hidden, and an
        // action with no object name is left alone.
        VxPrivileges().ApplyActionPrivileges({&keep, &drop, &hidden, &unnamed});
        EXPECT_TRUE(keep.isVisible());
        EXPECT_FALSE(drop.isVisible());
        EXPECT_FALSE(hidden.isVisible());
        EXPECT_TRUE(unnamed.isVisible());
        std::vector<std::string> entries;
        for (const auto& entry : host->Library().log)
            if (entry.title == "设置权限节点")
                entries.push_back(entry.source + "|" + entry.text);
        if (!debug) {
            EXPECT_TRUE(entries.empty());
        } else {
            // Each entry has source "权限" and text "<name>:<visible before> -> <visible after>";
            // the unnamed action gets no entry.
            EXPECT_EQ(entries, (std::vector<std::string>{"权限|act_Keep:True -> True",
                                                         "权限|act_Drop:True -> False",
                                                         "权限|act_Keep2:False -> False"}));
        }
        DestroyAppBridge(); // a disconnected bridge forgets its listeners: start afresh
        bridge = &CreateAppBridge();
    }
}

// --- the window right check ------------------------------------------------------------------

int g_checkedAlive = 0;

} // namespace

/// A window that asks for the user's right to its command.
class TfrmRightChecked : public TCForm {
    Q_OBJECT
public:
    // Holds one named action of its own plus a line edit whose internal actions belong to Qt; the
    // right check must touch only the former.
    TfrmRightChecked() {
        setWindowTitle("保险参数配置");
        auto* action = new QAction(this);
        action->setObjectName("act_Secret");
        // Qt's own actions inside the window's widgets are no rights of the window.
        auto* edit = new QLineEdit(Body());
        // Enabling the clear button makes Qt add its own action to the edit; together with
        // _q_internal the edit then holds at least two actions.
        edit->setClearButtonEnabled(true);
        auto* internal = new QAction(edit);
        internal->setObjectName("_q_internal");
        // The live count lets a test prove that a refused window leaves no instance behind.
        ++g_checkedAlive;
    }
    ~TfrmRightChecked() override { --g_checkedAlive; }
};

namespace {

class WindowRightTest : public SharedServicesTest {
protected:
    // Releases the extension, then frees windows whose deletion was queued, before the base
    // fixture tears down the host.
    void TearDown() override {
        extension.Reset();
        test::FreeDeletedWindows();
        SharedServicesTest::TearDown();
    }
    // Creates the module's extension lazily on first use and registers form code 5 with a factory;
    // each call then runs Execute for the code and returns its result, or -1 if Execute never sets
    // it.
    int Open(int code) {
        hostapi::IVXExtention* raw = nullptr;
        if (!extension) {
            module::CreateInstance(&raw, host.Get());
            // Takes over the reference CreateInstance wrote into raw, so the ComPtr releases it in
            // TearDown.
            extension = ComPtr<hostapi::IVXExtention>::Attach(raw);
            SIManager()->RegisterForm(
                5, "TfrmRightChecked", [] { return new TfrmRightChecked(); }, "保险参数配置");
        }
        std::string text;
        int result = -1;
        extension->Execute(code, 0, text, result);
        return result;
    }
    std::string LastError() {
        std::string text;
        extension->LastError(text);
        return text;
    }
    ComPtr<hostapi::IVXExtention> extension;
};

TEST_F(WindowRightTest, WithoutTheRightTheWindowRefusesToOpen) {
    WithPrivileges();
    host->userInfo.UserName = "李四";
    // Execute reports 3 for a refused window and 1 for an opened one, as these tests expect; the
    // error text names the user and the window title.
    EXPECT_EQ(Open(5), 3);
    EXPECT_EQ(LastError(), "[李四]:没有权限操作[保险参数配置].");
    // No form instance is alive and none is listed as open.
    EXPECT_EQ(g_checkedAlive, 0);
    EXPECT_TRUE(SIManager()->OpenWindows().empty());
}

TEST_F(WindowRightTest, WithTheRightItOpensWithItsActionRightsApplied) {
    WithPrivileges();
    privileges->commands = {5};
    // act_Secret is defined but not granted, so the open window hides it.
    privileges->defined = {"act_Secret"};
    EXPECT_EQ(Open(5), 1);
    ASSERT_EQ(SIManager()->OpenWindows().size(), 1u);
    TVxForm* window = SIManager()->OpenWindows()[0];
    auto* action = window->findChild<QAction*>("act_Secret");
    ASSERT_NE(action, nullptr);
    EXPECT_FALSE(action->isVisible());
    const QList<QAction*> internals = window->findChild<QLineEdit*>()->findChildren<QAction*>();
    // Actions owned by the line edit (Qt's clear action and _q_internal) are not window rights and
    // must stay visible.
    ASSERT_GE(internals.size(), 2);
    for (QAction* internal : internals)
        EXPECT_TRUE(internal->isVisible()) << internal->objectName().toStdString();
    // Closes the window so TearDown can free it.
    window->done(0);
}

TEST_F(WindowRightTest, WithoutAPrivilegeServiceEveryCheckFails) {
    // No privileges service, so even the window's command right is refused and the error names the
    // fixture's default user.
    EXPECT_EQ(Open(5), 3);
    EXPECT_EQ(LastError(), "[张三]:没有权限操作[保险参数配置].");
}

// --- data picker -----------------------------------------------------------------------------

class PickerTest : public SharedServicesTest {
protected:
    void WithPicker() {
        host->services["IVXDataPicker"] =
            ComPtr<IUnknown>(static_cast<IVXDataPicker*>(picker.Get()));
    }
    ComPtr<FakePicker> picker{new FakePicker()};
};

TEST_F(PickerTest, ResetsPropertiesAndFillsBothLists) {
    WithPicker();
    BindAndConnect();
    picker->properties[PickerProperty::Text2] = "旧";
    picker->properties[PickerProperty::InitialValue] = "旧值";
    // Mixed argument kinds: an int, a string with a quote, a Currency and a char.
    const TPickArg args[] = {12, std::string("O'Brien"), Currency::FromDouble(1.5), 'x'};
    const TPickArg args2[] = {true};
    QLineEdit edit;
    // Arguments in order: target edit, SQL number, search text, initial value, the two argument
    // lists, caption, mode and a final string.
    EXPECT_TRUE(VxDataPicker().Pick(&edit, 2251, "张", Variant(), args, args2, "选择", 1, ""));
    EXPECT_EQ(picker->sqlNumber, 2251);
    EXPECT_EQ(picker->properties[PickerProperty::SearchText], "张");
    EXPECT_EQ(picker->properties[PickerProperty::Caption], "选择");
    EXPECT_EQ(picker->properties[PickerProperty::Number], "1");
    // Text2 is reset to empty before the pick, while mode 1 keeps the earlier InitialValue.
    EXPECT_EQ(picker->properties[PickerProperty::Text2], "");
    EXPECT_EQ(picker->properties[PickerProperty::InitialValue], "旧值"); // mode 1 leaves it
    ASSERT_EQ(picker->params->values.size(), 4u);
    EXPECT_EQ(picker->params->values[0], Variant(12));
    EXPECT_EQ(picker->params->values[1], Variant("O'Brien"));
    // The Currency and the char reach the picker as strings, while the int stays an int.
    EXPECT_EQ(picker->params->values[2], Variant("1.5"));
    EXPECT_EQ(picker->params->values[3], Variant("x"));
    ASSERT_EQ(picker->params2->values.size(), 1u);
    EXPECT_EQ(picker->params2->values[0], Variant(true));
    // The edit's style sheet is empty after the pick.
    EXPECT_TRUE(edit.styleSheet().isEmpty()); // the mark is gone
}

TEST_F(PickerTest, ModeTwoWithANullInitialValueClearsIt) {
    WithPicker();
    BindAndConnect();
    picker->properties[PickerProperty::InitialValue] = "旧值";
    // In mode 2 a null initial value clears the property, while Variant(42) is written as the
    // string "42".
    VxDataPicker().Pick(nullptr, 1, "", Variant(), {}, {}, "", 2, "");
    EXPECT_EQ(picker->properties[PickerProperty::InitialValue], "");
    VxDataPicker().Pick(nullptr, 1, "", Variant(42), {}, {}, "", 2, "");
    EXPECT_EQ(picker->properties[PickerProperty::InitialValue], "42");
}

TEST_F(PickerTest, PickedFieldOfAMissingRowNamesTheField) {
    WithPicker();
    BindAndConnect();
    try {
        // With no picked row, reading a field throws a VxError that names the field.
        VxDataPicker().PickedField("IAA01");
        FAIL();
    } catch (const VxError& e) {
        EXPECT_STREQ(e.what(), "字段名[IAA01]不存在.");
    }
}

TEST_F(PickerTest, MissingPickerShowsTheMessageAndAbortsSilently) {
    BindAndConnect();
    test::MsgBoxAnswerer boxes;
    // Without a picker service, one message box is shown and the pick ends by throwing VxAbort.
    EXPECT_THROW(VxDataPicker().PickSimple(nullptr, 1, 1, ""), VxAbort);
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(boxes.seen[0].text, "公共检索窗口启动失败.");
    EXPECT_EQ(boxes.seen[0].style, 16);
}

// ToPickVariant throws VxError for QObject and class arguments, keeps a DateTime as a DateTime,
// turns a double into its text, and keeps a 64-bit integer such as 1<<40 (1099511627776)
// unchanged.
TEST(PickArgumentsTest, ObjectsAndClassesAreRefused) {
    test::EnsureQtApplication();
    QAction action;
    try {
        ToPickVariant(TPickArg(static_cast<const QObject*>(&action)));
        FAIL();
    } catch (const VxError& e) {
        EXPECT_STREQ(e.what(), "不支持对象类型:QAction！请将其转换为 varray of byte ");
    }
    try {
        ToPickVariant(TPickArg(TPickClassArg{"TForm"}));
        FAIL();
    } catch (const VxError& e) {
        EXPECT_STREQ(e.what(), "不支持Class类型:vtClass！ ");
    }
    const DateTime when = DateTime::FromParts(2025, 3, 14);
    EXPECT_EQ(ToPickVariant(TPickArg(Variant(when))).Type(), VariantType::DateTime);
    EXPECT_EQ(ToPickVariant(TPickArg(Variant(2.5))), Variant("2.5"));
    EXPECT_EQ(ToPickVariant(TPickArg(std::int64_t(1) << 40)), Variant(std::int64_t(1) << 40));
}

// --- printing --------------------------------------------------------------------------------

class PrintTest : public SharedServicesTest {
protected:
    void WithPrint() {
        host->extensionModules["Vx.Print"] =
            test::MakeServiceFactory(ComPtr<IUnknown>(static_cast<IVXPrint*>(print.Get())));
    }
    ComPtr<FakePrint> print{new FakePrint()};
};

// SetReportVariables drops the earlier "Old" variable and numbers the new ones from 0.
TEST_F(PrintTest, ReportVariablesReplaceEarlierOnes) {
    BindAndConnect();
    PrintPackage().SetVariable("Old", "1");
    PrintPackage().SetReportVariables({"a", "b", "c"});
    EXPECT_EQ(PrintPackage().VariablesText(), "ReportVar.0=a\nReportVar.1=b\nReportVar.2=c\n");
}

TEST_F(PrintTest, PrintSendsVariablesThenPrints) {
    WithPrint();
    BindAndConnect();
    // Connecting through Prepare(true) sends ".CheckUser" as the first command.
    ASSERT_TRUE(PrintPackage().Prepare(true));
    EXPECT_EQ(print->commands, (std::vector<std::string>{".CheckUser"}));
    PrintPackage().SetVariable("病人", "张三");
    EXPECT_TRUE(PrintPackage().Print("结算单", true, false));
    // Variables go as one "SetVars name=value\n" command, followed by an .EnabledPrint command,
    // before the report is printed with the prompt mark.
    EXPECT_EQ(print->commands[1], "SetVars 病人=张三\n");
    EXPECT_EQ(print->commands[2], ".EnabledPrint 0");
    EXPECT_EQ(print->printed, "结算单?");
    PrintPackage().Prepare(false); // connected: initialised again
    EXPECT_EQ(print->initialized, 2);

    // A non-empty error makes the fake's Print fail; the wrapper throws a VxError carrying the
    // LastError text.
    print->error = "打印机未就绪";
    try {
        PrintPackage().Print("结算单", false, true);
        FAIL();
    } catch (const VxError& e) {
        EXPECT_STREQ(e.what(), "打印机未就绪");
    }
}

TEST_F(PrintTest, MissingPrintServiceSaysSoOncePerAttempt) {
    BindAndConnect();
    // No "Vx.Print" module is registered, so Prepare fails and posts one host message.
    EXPECT_FALSE(PrintPackage().Prepare(false));
    ASSERT_EQ(host->messages.size(), 1u);
    // rfind with position 0 equals 0 only when Text starts with the given line.
    EXPECT_EQ(host->messages.back().Text.rfind("打印接口Vx.Print访问失败.\n", 0), 0u);
    // Printing through a window's action: the box from connecting is the only one, the
    // action ends without a second one from the guard.
    const std::function<void()> attempts[] = {
        [] { PrintPackage().Print("结算单", false, true); },
        [] { PrintPackage().Design("结算单"); },
    };
    // Each attempt must throw VxAbort after exactly one message.
    for (const auto& attempt : attempts) {
        host->messages.clear();
        EXPECT_THROW(attempt(), VxAbort);
        EXPECT_EQ(host->messages.size(), 1u);
    }
}

// --- find dialog -----------------------------------------------------------------------------

class FakeFindDialog final : public IVXFindDialog, public ComObjectBase {
public:
    // Find dialog fake: SetFindEvent logs "event" or "clear", Execute logs "dataset <field>" or
    // "events <field>", and with an event set Execute fires one Find callback.
    VX_IMPLEMENT_IUNKNOWN
    std::vector<std::string> calls;
    ComPtr<IVXFindEvent> event;
    HRESULT GetFindEvent(IVXFindEvent** e) override { return CopyTo(event, e), S_OK; }
    HRESULT SetFindEvent(IVXFindEvent* e) override {
        calls.push_back(e ? "event" : "clear");
        event = ComPtr<IVXFindEvent>(e);
        return S_OK;
    }
    HRESULT Execute(IVXDataSet* dataSet, const std::string& fieldName) override {
        calls.push_back(std::string(dataSet ? "dataset " : "events ") + fieldName);
        if (event)
            event->Find("x", VX_FALSE16, VX_TRUE16, VX_FALSE16);
        return S_OK;
    }

protected:
    void* FindInterface(const GUID& iid) override {
        return iid == IID_IUnknown || iid == IidOf<IVXFindDialog>()
                   ? static_cast<IVXFindDialog*>(this)
                   : nullptr;
    }
};

TEST_F(SharedServicesTest, FindDialogOverADataSetOrAProcedure) {
    ComPtr<FakeFindDialog> dialog(new FakeFindDialog());
    host->services["IVXFindDialog"] = ComPtr<IUnknown>(static_cast<IVXFindDialog*>(dialog.Get()));
    BindAndConnect();
    MemTable table;
    table.AddField("NAME", FieldType::String, 10);
    table.Open();
    // Without a callback the wrapper clears any event and runs the dialog over the data set.
    ShowFindDialog(table, "NAME");
    EXPECT_EQ(dialog->calls, (std::vector<std::string>{"clear", "dataset NAME"}));
    dialog->calls.clear();
    int searched = 0;
    // With a callback the wrapper clears, installs its event and runs without a data set; the
    // fake's single Find call reaches the lambda with the same table, so searched ends at 1 rather
    // than 100.
    ShowFindDialog(table, "NAME",
                   [&](MemTable* dataset, QTableView*, const std::string&, bool, bool, bool) {
                       searched += dataset == &table ? 1 : 100;
                   });
    EXPECT_EQ(dialog->calls, (std::vector<std::string>{"clear", "event", "events NAME"}));
    EXPECT_EQ(searched, 1);
}

TEST_F(SharedServicesTest, NoFindDialogDoesNothing) {
    BindAndConnect();
    MemTable table;
    // With no find dialog service, ShowFindDialog returns without throwing.
    EXPECT_NO_THROW(ShowFindDialog(table, "NAME"));
}

} // namespace

#include "SharedServicesTest.moc"
