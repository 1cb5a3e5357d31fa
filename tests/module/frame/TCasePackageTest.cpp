/*
 * Tests the insurance package's window registry and host commands through the extension object the
 * host creates. Stub windows and dialogs register under command codes and count themselves in
 * g_stubsAlive and g_stubsDestroyed. Those counters let each test check that opening, closing,
 * modal results and failures create and free windows exactly as often as expected. Execute
 * forwards a host command and returns its result, and LastError reads the message of the last
 * failure; negative codes answer the menu, settings and open-window queries. RecordingPackage and
 * RecordingDataModule record the settings kinds and data-module steps the package takes, in the
 * order it takes them.
 */
#include "module/ModuleFixture.h"

#include "entry/ModuleEntry.h"
#include "errors/VxError.h"
#include "frame/DataModuleHooks.h"
#include "frame/forms/TCForm.h"
#include "frame/forms/TDForm.h"
#include "insurance/TVXSIManager.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPushButton>
#include <QTimer>
#include <pugixml.hpp>

namespace {
// Stubs alive right now; zeroed in SetUp and back to 0 once every stub has been destroyed.
int g_stubsAlive = 0;
// Counts every destruction, so a window freed twice shows as 2 instead of hiding behind the alive
// count.
int g_stubsDestroyed = 0;
} // namespace

/// An ordinary window for registry tests; the rights are the privilege tests' business.
class TfrmStubWindow : public vx::TCForm {
    Q_OBJECT
public:
    TfrmStubWindow() {
        setWindowTitle("测试窗口");
        SetChecksCommandRight(false);
        ++g_stubsAlive;
    }
    ~TfrmStubWindow() override {
        --g_stubsAlive;
        ++g_stubsDestroyed;
    }
    // Keeps the command text the registry hands to the window, so a test can see which call
    // reached it last.
    void ApplyCommandText(const std::string& text) override { received = text; }
    std::string received;
};

/// A second window class, so that two different windows can be open at once.
class TfrmOtherStub : public vx::TCForm {
    Q_OBJECT
public:
    TfrmOtherStub() { SetChecksCommandRight(false); }
};

/// A dialog that answers OK (or Cancel) by itself once it is shown.
class TfrmStubDialog : public vx::TDForm {
    Q_OBJECT
public:
    explicit TfrmStubDialog(int answer, bool failOnResult = false) : m_failOnResult(failOnResult) {
        SetChecksCommandRight(false);
        ++g_stubsAlive;
        // Queued with zero delay so done() runs from inside the dialog's own modal loop and ends
        // it with the given answer, with no clicks needed.
        QTimer::singleShot(0, this, [this, answer] { done(answer); });
    }
    ~TfrmStubDialog() override {
        --g_stubsAlive;
        ++g_stubsDestroyed;
    }
    // When asked to fail, throws after the dialog has already been accepted, which exercises the
    // registry's path for a result that cannot be read.
    void GetResultText(std::string& text) override {
        if (m_failOnResult)
            throw vx::VxError("结果读取失败");
        text = "<Root Result=\"1\"/>";
    }

private:
    bool m_failOnResult;
};

/// A window whose construction fails.
class TfrmRefusing : public vx::TCForm {
    Q_OBJECT
public:
    // Throws from the constructor, so the registry's factory call fails before any window exists.
    TfrmRefusing() { throw vx::VxError("窗口初始化失败"); }
};

namespace vx::test {
namespace {

class CasePackageTest : public ModuleFixture {
protected:
    void SetUp() override {
        ModuleFixture::SetUp();
        EnsureQtApplication();
        // Both counters are globals shared by every test, so each test starts them from zero.
        g_stubsAlive = g_stubsDestroyed = 0;
    }
    void TearDown() override {
        m_extension.Reset();
        ModuleFixture::TearDown();
    }
    // Creates the extension the way the host does and returns the package it set up.
    // CreateInstance's result is not checked here, because one test creates it on purpose with a
    // host it refuses.
    TVXSIManager& Create() {
        hostapi::IVXExtention* raw = nullptr;
        module::CreateInstance(&raw, host.Get());
        m_extension = ComPtr<hostapi::IVXExtention>::Attach(raw);
        return *SIManager();
    }
    // result starts at -1, so a command that never writes it can be told apart from any real
    // answer.
    int Execute(int code, std::string& text, int param = 0) {
        int result = -1;
        EXPECT_EQ(m_extension->Execute(code, param, text, result), S_OK);
        return result;
    }
    std::string LastError() {
        std::string text;
        m_extension->LastError(text);
        return text;
    }
    // Codes 5, 6 and 8 all use the dialog class and differ only in the answer and whether reading
    // the result fails; code 7 always refuses to construct.
    void RegisterStubs(TVXSIManager& m) {
        m.RegisterForm(
            1, "TfrmStubWindow", [] { return new TfrmStubWindow(); }, "测试窗口");
        m.RegisterForm(
            4, "TfrmOtherStub", [] { return new TfrmOtherStub(); }, "另一个窗口");
        m.RegisterForm(
            5, "TfrmStubDialog", [] { return new TfrmStubDialog(1); }, "对话框");
        m.RegisterForm(
            6, "TfrmStubDialog", [] { return new TfrmStubDialog(2); }, "取消的对话框");
        m.RegisterForm(
            7, "TfrmRefusing", [] { return new TfrmRefusing(); }, "拒绝");
        m.RegisterForm(
            8, "TfrmStubDialog", [] { return new TfrmStubDialog(1, true); }, "失败");
    }

    ComPtr<hostapi::IVXExtention> m_extension;
};

TEST_F(CasePackageTest, OpeningTwiceCreatesOneWindowAndBringsItForward) {
    TVXSIManager& m = Create();
    RegisterStubs(m);
    std::string text = "第一次";
    EXPECT_EQ(Execute(1, text), 1);
    text = "第二次";
    // Opening the same code again must not make a second window; the single window receives the
    // newer text and keeps command 1.
    EXPECT_EQ(Execute(1, text), 1);
    EXPECT_EQ(g_stubsAlive, 1);
    ASSERT_EQ(m.OpenWindows().size(), 1u);
    auto* window = static_cast<TfrmStubWindow*>(m.OpenWindows()[0]);
    EXPECT_EQ(window->received, "第二次");
    EXPECT_EQ(window->Command(), 1);

    // A different class opens a second window.
    EXPECT_EQ(Execute(4, text), 1);
    // Code 4 is a different class, so it adds a second window instead of reusing the first.
    EXPECT_EQ(m.OpenWindows().size(), 2u);
}

TEST_F(CasePackageTest, ClosingAWindowFreesItAndRemovesItFromTheList) {
    TVXSIManager& m = Create();
    RegisterStubs(m);
    std::string text;
    Execute(1, text);
    m.OpenWindows()[0]->close();
    // close() only leads to a queued deletion; sending the posted DeferredDelete events runs it,
    // after which the registry must have dropped the window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(m.OpenWindows().empty());
    EXPECT_EQ(g_stubsAlive, 0);
}

TEST_F(CasePackageTest, UnknownAndRefusedCommandsFailWithTheirMessage) {
    TVXSIManager& m = Create();
    RegisterStubs(m);
    std::string text;
    // An unregistered code answers 3, with a message naming the code available through LastError.
    EXPECT_EQ(Execute(17, text), 3);
    EXPECT_EQ(LastError(), "命令(17)不存在或没有注册窗口");
    EXPECT_EQ(Execute(7, text), 3);
    EXPECT_EQ(LastError(), "窗口初始化失败");
    EXPECT_TRUE(m.OpenWindows().empty());
    // A registered window without a factory is refused, not crashed on.
    m.RegisterForm(20, "TfrmNotProvided", nullptr, "未提供的窗口");
    // A registration whose factory is nullptr must still fail with result 3, and the message must
    // name the class.
    EXPECT_EQ(Execute(20, text), 3);
    EXPECT_NE(LastError().find("TfrmNotProvided"), std::string::npos) << LastError();
}

TEST_F(CasePackageTest, ModalWindowsAnswerWithTheirResultTextOnlyOnOk) {
    TVXSIManager& m = Create();
    RegisterStubs(m);
    std::string text = "原文";
    // The OK dialog answers 1 and replaces the text with what GetResultText wrote.
    EXPECT_EQ(Execute(5, text), 1);
    EXPECT_EQ(text, "<Root Result=\"1\"/>");
    text = "原文";
    // The cancelled dialog answers 2 and leaves the caller's text as it was.
    EXPECT_EQ(Execute(6, text), 2);
    EXPECT_EQ(text, "原文");
    // Modal dialogs are freed once they return and never appear in the open list.
    EXPECT_EQ(g_stubsAlive, 0);
    EXPECT_TRUE(m.OpenWindows().empty());
}

TEST_F(CasePackageTest, AModalWindowWhoseRunRaisesIsFreedExactlyOnce) {
    TVXSIManager& m = Create();
    RegisterStubs(m);
    std::string text;
    // The dialog fails only after OK. Result 3 carries the thrown message, and a destroyed count
    // of 1 proves it was freed once, not twice.
    EXPECT_EQ(Execute(8, text), 3);
    EXPECT_EQ(LastError(), "结果读取失败");
    EXPECT_EQ(g_stubsDestroyed, 1);
    EXPECT_EQ(g_stubsAlive, 0);
}

TEST_F(CasePackageTest, MenuAnswerListsTheSeventeenWindowsInOrder) {
    Create();
    std::string text;
    // Command -1 answers the menu as XML: a FormList root with Ver and Cmd attributes and one Item
    // per window, in this order.
    EXPECT_EQ(Execute(-1, text), 1);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(text.c_str())) << text;
    pugi::xml_node root = doc.child("FormList");
    EXPECT_STREQ(root.attribute("Ver").value(), "2.8");
    EXPECT_FALSE(std::string(root.attribute("Cmd").value()).empty());
    const std::vector<std::pair<int, std::string>> expected = {
        {1, "TfrmVXInsurance_IAA1"},
        {2, "TfrmVXInsurance_IAH1"},
        {3, "TfrmVXInsurance_IAV1"},
        {4, "TfrmVXInsurance_IAM1"},
        {5, "TfrmVXInsurance_IAJ1"},
        {6, "TfrmVXInsurance_IAD1"},
        {7, "TfrmVXInsurance_IAN1"},
        {8, "TfrmVXInsurance_IAO1"},
        {9, "TfrmVXInsurance_Dict"},
        {10, "TfrmVXInsurance_IAP1"},
        {11, "TfrmVxInsurance_InptManage"},
        {12, "TfrmVxInsurance_OutChargeRec"},
        {13, "TfrmMatch"},
        {14, "TfrmOutCheckoutMgr_Alone"},
        {15, "TfrmInCheckoutMgr_Alone"},
        {16, "TfrmVXInsurance_IBO1"},
        {100, "TfrmVXInsurance_IAM1_Edit"},
    };
    std::size_t i = 0;
    // The assertion inside the loop stops before indexing past the table if the menu has extra
    // items; the check after the loop catches too few.
    for (pugi::xml_node item : root.children("Item")) {
        ASSERT_LT(i, expected.size());
        EXPECT_EQ(item.attribute("ID").as_int(), expected[i].first);
        EXPECT_EQ(item.attribute("FormClass").value(), expected[i].second);
        ++i;
    }
    EXPECT_EQ(i, expected.size());
    EXPECT_STREQ(root.find_child_by_attribute("Item", "ID", "14").attribute("Caption").value(),
                 "医保门诊独立结算窗口");
}

TEST_F(CasePackageTest, OpenWindowsAnswer) {
    TVXSIManager& m = Create();
    RegisterStubs(m);
    std::string text;
    // With no window open, command -3 answers 0 and an empty text.
    EXPECT_EQ(Execute(-3, text), 0);
    EXPECT_EQ(text, "");
    Execute(1, text);
    text.clear();
    EXPECT_EQ(Execute(-3, text), 1);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(text.c_str()));
    pugi::xml_node item = doc.child("FormList").child("Item");
    // The open-window list reports ID 0 for the window and, unlike the menu answer, carries no Ver
    // attribute.
    EXPECT_STREQ(item.attribute("ID").value(), "0");
    EXPECT_STREQ(item.attribute("FormClass").value(), "TfrmStubWindow");
    EXPECT_STREQ(item.attribute("Caption").value(), "测试窗口");
    EXPECT_STREQ(item.attribute("Visible").value(), "True");
    EXPECT_FALSE(doc.child("FormList").attribute("Ver"));
}

class RecordingPackage final : public TVXSIManager {
public:
    std::vector<int> applied;

protected:
    // Records each settings kind instead of applying it, so a test can see which kinds
    // ApplySettings chose.
    void ApplySettingKind(int kind) override { applied.push_back(kind); }
};

TEST_F(CasePackageTest, SettingsKindsApplyInOrder) {
    bridge->BindHost(host.Get());
    ComPtr<RecordingPackage> package(new RecordingPackage());
    package->Construct("Vx.Insurance", "Vantorix", 0);
    package->applied.clear();
    int result = 0;
    package->ApplySettings(result, 0);
    // Kind 0 applies kinds 1, 2 and 3 in that order; a nonzero kind applies only itself, as the
    // next call with 5 shows.
    EXPECT_EQ(package->applied, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(result, 1);
    package->applied.clear();
    package->ApplySettings(result, 5);
    EXPECT_EQ(package->applied, (std::vector<int>{5}));
    EXPECT_EQ(result, 1);
}

/// Records the data-module steps the window host takes.
class RecordingDataModule final : public DataModuleHooks {
public:
    void Connect() override { steps.push_back("Connect"); }
    void LogFormats() override { steps.push_back("LogFormats"); }
    void Disconnect() override { steps.push_back("Disconnect"); }
    void Reconnect() override { steps.push_back("Reconnect"); }
    void ApplyHostFonts(const std::vector<TVxForm*>&) override {
        steps.push_back("ApplyHostFonts");
    }
    void ApplyHostLook() override { steps.push_back("ApplyHostLook"); }
    // Hands back the recorded steps and empties the list, so each phase of a test sees only its
    // own steps.
    std::vector<std::string> TakeSteps() { return std::exchange(steps, {}); }

private:
    std::vector<std::string> steps;
};

TEST_F(CasePackageTest, TheDataModuleStepsRunThroughTheInstalledHooks) {
    RecordingDataModule recording;
    // The hooks are global, so the installed ones are kept and put back at the end; leaving the
    // recorder in place would reach later tests.
    DataModuleHooks& installed = DataModule();
    // Installed before the package is built, so the steps taken while it is constructed are
    // recorded too.
    SetDataModuleHooks(&recording);
    bridge->BindHost(host.Get());
    ComPtr<TCasePackage> package(new TCasePackage());
    package->Construct("Vx.Insurance", "Vantorix", 0);
    const std::vector<std::string> started = recording.TakeSteps();
    int result = 0;
    package->ApplySettings(result, 10);
    // Settings kind 10 is expected to cause exactly one reconnect.
    const std::vector<std::string> reconnected = recording.TakeSteps();
    package.Reset();
    const std::vector<std::string> ended = recording.TakeSteps();
    SetDataModuleHooks(&installed);

    // Connected before the adapter's own start (which applies the host's settings), formats
    // logged once it has started.
    EXPECT_EQ(started, (std::vector<std::string>{"Connect", "ApplyHostFonts", "ApplyHostLook",
                                                 "LogFormats"}));
    EXPECT_EQ(reconnected, (std::vector<std::string>{"Reconnect"}));
    EXPECT_EQ(ended, (std::vector<std::string>{"Disconnect"}));
}

TEST(DataModuleHooks, NullInstallsTheStepsThatDoNothing) {
    DataModuleHooks& installed = DataModule();
    RecordingDataModule recording;
    SetDataModuleHooks(&recording);
    EXPECT_EQ(&DataModule(), &recording);
    // Installing nullptr must not leave a null in place: DataModule() then returns hooks other
    // than the recorder, and calling them records nothing.
    SetDataModuleHooks(nullptr);
    EXPECT_NE(&DataModule(), &recording);
    DataModule().Connect(); // does nothing, and nothing is recorded
    SetDataModuleHooks(&installed);
    EXPECT_TRUE(recording.TakeSteps().empty());
}

TEST_F(CasePackageTest, AFailedConstructionStillAnswersSafely) {
    // A foreign host name makes construction fail, yet every command below must still answer with
    // a result.
    host->name = "Other";
    Create();
    std::string text;
    EXPECT_EQ(Execute(14, text), 3);
    EXPECT_EQ(LastError(), "命令(14)不存在或没有注册窗口");
    EXPECT_EQ(Execute(-1, text), 0);
    EXPECT_EQ(Execute(-3, text), 0);
    EXPECT_EQ(Execute(-2, text, 10), 1); // no data module exists: nothing to reconnect
}

TEST_F(CasePackageTest, FinalizeFreesOpenWindowsAndTellsTheHost) {
    TVXSIManager& m = Create();
    RegisterStubs(m);
    std::string text;
    Execute(1, text);
    Execute(4, text);
    // Cleared so only the notifications sent while the extension is released are counted.
    host->formNotifications.clear();
    m_extension.Reset();
    EXPECT_EQ(g_stubsAlive, 0);
    int closed = 0;
    // Counts the notifications whose Kind is 2; the test expects one for each of the two windows
    // that were open.
    for (const auto& n : host->formNotifications)
        closed += n.Kind == 2;
    EXPECT_EQ(closed, 2);
    // The host library's log must also hold the release entry that HasLog looks for.
    EXPECT_TRUE(host->Library().HasLog(0, "释放接口"));
}

} // namespace
} // namespace vx::test

#include "TCasePackageTest.moc"
