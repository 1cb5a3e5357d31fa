// A window that checks its right, opened through the module by the real host pieces over the
// demo database, as the demo clerk (who lacks the maintenance windows) and as the administrator.
#include "host/HostTestDatabase.h"
#include "host/ui/UiTestSupport.h"

#include "app/HostApplication.h"
#include "app/HostDatabase.h"
#include "db/Query.h"
#include "demo/DemoGenerator.h"
#include "demo/DemoSchema.h"
#include "entry/ModuleEntry.h"
#include "frame/forms/TCForm.h"
#include "insurance/TVXSIManager.h"
#include "sql/HostProcedures.h"

#include <QAction>
#include <QApplication>

#include <gtest/gtest.h>

#include <filesystem>

namespace {
// Counts live TfrmRightCheckedDemo instances. A refused open must leave it at 0, and a permitted
// one at 1.
int g_alive = 0;
}

/// A maintenance window: asks for the user's right to its command.
class TfrmRightCheckedDemo : public vx::TCForm {
    Q_OBJECT
public:
    // The constructor and destructor keep g_alive in step, so a window built and then destroyed on
    // refusal still returns the count to 0.
    TfrmRightCheckedDemo() {
        setWindowTitle("保险参数配置");
        ++g_alive;
    }
    ~TfrmRightCheckedDemo() override { --g_alive; }
};

/// A stand-in that does not check.
class TfrmUncheckedDemo : public vx::TCForm {
    Q_OBJECT
public:
    TfrmUncheckedDemo() {
        setWindowTitle("窗口框架检查");
        // Switches off the command-right check, so the clerk can open this window without holding
        // right 9998.
        SetChecksCommandRight(false);
    }
};

namespace vx::host::test {
namespace {

namespace fs = std::filesystem;

// Builds one demo database for the whole suite. Each test then starts its own host and module on
// it, as the login given to OpenAs.
class WindowRightDemoTest : public ::testing::Test {
protected:
    // Generates the demo data with a fixed today and reads the clerk's user name for the refusal
    // text. It also adds the user guest (ID 90), who holds no right in this module.
    static void SetUpTestSuite() {
        EnsureQtApplication();
        s_home = fs::temp_directory_path() / ("vxhost-rights-" + std::to_string(::getpid()));
        fs::remove_all(s_home);
        fs::create_directories(s_home);
        RegisterHostProcedures();
        HostDatabase database(Url(), s_home.string(), "");
        demo::DemoOptions options;
        options.today = DateTime::FromParts(2025, 3, 14);
        demo::GenerateDemoDatabase(*database.Connection(),
                                   demo::DemoSchema::Load(SchemaDirectory()), options);
        db::Query query(*database.Connection(), true);
        query.SetText("select UserName from Core_Users where LoginCode = :Login");
        query.SetParam("Login", Variant("clerk"));
        query.Open();
        ASSERT_TRUE(query.Next());
        s_clerkName = query.Value(0).AsText();
        // A user of the hospital who holds no right of this module at all.
        database.Connection()->Execute("insert into Core_Users (UserID, LoginCode, UserName, "
                                       "IsAdmin, ENABL) values (90, 'guest', '访客', 0, 1)");
    }
    static void TearDownTestSuite() {
        std::error_code ec;
        fs::remove_all(s_home, ec);
    }
    // Every host in the suite opens this one SQLite file.
    static std::string Url() { return "sqlite:" + (s_home / "demo.db").string(); }

    // Closes open windows while the module still exists and releases the extension. Then it
    // flushes deferred deletes so windows are really destroyed before the module instance is
    // released and the host shut down.
    void TearDown() override {
        if (m_extension) {
            for (TVxForm* window : std::vector<TVxForm*>(SIManager()->OpenWindows()))
                window->done(0);
        }
        m_extension.Reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        module::ReleaseInstance(); // the next test binds its own host
        if (m_host)
            m_host->Shutdown();
        m_host.Reset();
    }

    /// Starts the host as `login` and the module on it; answers Execute(code).
    int OpenAs(const std::string& login, int code) {
        // Each login keeps its settings in its own folder under s_home, and LoginCode picks the
        // user the host runs as.
        HostSettings settings = HostSettings::Load((s_home / login).string());
        settings.Override("LoginCode", login);
        settings.Override("ConnectionMode", "1");
        m_host = ComPtr<HostApplication>(new HostApplication(settings, s_home.string(), false));
        AttachDatabase(*m_host, Url());
        hostapi::IVXExtention* raw = nullptr;
        // CreateInstance returns an owned raw pointer, which Attach takes over without adding a
        // reference.
        module::CreateInstance(&raw, m_host.Get());
        m_extension = ComPtr<hostapi::IVXExtention>::Attach(raw);
        // Code 5 is registered with the right check and 9998 with the extra false argument, which
        // disables it. Code 14 is not registered here, yet the tests expect
        // TfrmOutCheckoutMgr_Alone to open for it.
        SIManager()->RegisterForm(
            5, "TfrmRightCheckedDemo", [] { return new TfrmRightCheckedDemo(); }, "保险参数配置");
        SIManager()->RegisterForm(
            9998, "TfrmUncheckedDemo", [] { return new TfrmUncheckedDemo(); }, "窗口框架检查",
            false);
        std::string text;
        int result = -1;
        // Execute's result is 1 when the window opened and 3 when the right was refused, as the
        // tests below expect.
        EXPECT_EQ(m_extension->Execute(code, 0, text, result), S_OK);
        return result;
    }
    std::string LastError() {
        std::string text;
        m_extension->LastError(text);
        return text;
    }

    static inline fs::path s_home;
    static inline std::string s_clerkName;
    ComPtr<HostApplication> m_host;
    ComPtr<hostapi::IVXExtention> m_extension;
};

TEST_F(WindowRightDemoTest, ClerkWithoutTheRightGetsTheRefusalAndNoWindow) {
    ASSERT_FALSE(s_clerkName.empty());
    EXPECT_EQ(OpenAs("clerk", 5), 3);
    // The refusal text is built from the user's name and the window's caption.
    EXPECT_EQ(LastError(), "[" + s_clerkName + "]:没有权限操作[保险参数配置].");
    EXPECT_EQ(g_alive, 0);
    EXPECT_TRUE(SIManager()->OpenWindows().empty());
    for (QWidget* widget : QApplication::topLevelWidgets())
        EXPECT_EQ(dynamic_cast<TfrmRightCheckedDemo*>(widget), nullptr);
    // --user reaches the user record the module reads
    hostapi::VxUserInfo user;
    m_host->GetUserInfo(user);
    EXPECT_EQ(user.LoginCode, "clerk");
    EXPECT_EQ(user.UserName, s_clerkName);
}

TEST_F(WindowRightDemoTest, AUserWithoutTheSettlementRightIsRefusedWindow14) {
    // Guest holds no right in the module at all, so the settlement window is refused too.
    EXPECT_EQ(OpenAs("guest", 14), 3);
    EXPECT_EQ(LastError(), "[访客]:没有权限操作[医保门诊独立结算窗口].");
    EXPECT_TRUE(SIManager()->OpenWindows().empty());
    // Deferred deletes are flushed first, so the widget scan sees no TVxForm at all.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QWidget* widget : QApplication::allWidgets())
        EXPECT_EQ(qobject_cast<TVxForm*>(widget), nullptr) << widget->metaObject()->className();
}

TEST_F(WindowRightDemoTest, TheClerkOpensWindow14) {
    EXPECT_EQ(OpenAs("clerk", 14), 1) << LastError();
    ASSERT_EQ(SIManager()->OpenWindows().size(), 1u);
    EXPECT_EQ(SIManager()->OpenWindows()[0]->ClassName(), "TfrmOutCheckoutMgr_Alone");
}

TEST_F(WindowRightDemoTest, AWindowThatDoesNotCheckOpensForTheClerk) {
    // The clerk lacks right 9998, but the window opens because it does not check.
    EXPECT_EQ(OpenAs("clerk", 9998), 1);
    EXPECT_EQ(SIManager()->OpenWindows().size(), 1u);
}

TEST_F(WindowRightDemoTest, AdministratorOpensIt) {
    EXPECT_EQ(OpenAs("admin", 5), 1) << LastError();
    EXPECT_EQ(g_alive, 1);
}

} // namespace
} // namespace vx::host::test

#include "WindowRightTest.moc"
