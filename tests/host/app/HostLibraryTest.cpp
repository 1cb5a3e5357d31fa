// The host's library object as a module sees it: its views and its guarded services.
#include "app/HostLibrary.h"
#include "app/HostApplication.h"
#include "errors/VxError.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <unistd.h>

namespace vx::host {
namespace {

namespace fs = std::filesystem;
using namespace vx::hostapi;

// Each test gets its own home in the temp folder, named by process id, with a HostApplication
// loaded from that home's settings and a HostLibrary built on it.
class HostLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_home = fs::temp_directory_path() / ("vxhost_library_" + std::to_string(getpid()));
        fs::create_directories(m_home);
        host = ComPtr<HostApplication>(
            new HostApplication(HostSettings::Load(m_home.string()), m_home.string(), false));
        library = ComPtr<HostLibrary>(new HostLibrary(*host));
    }
    // The library is released before the host it was built from, then the home is removed with any
    // error ignored.
    void TearDown() override {
        library.Reset();
        host.Reset();
        std::error_code ec;
        fs::remove_all(m_home, ec);
    }
    // Asks the library for an interface and releases it at once; only whether QueryInterface
    // succeeded matters.
    bool Answers(const GUID& iid) {
        ComPtr<IUnknown> view;
        return Succeeded(library->QueryInterface(iid, reinterpret_cast<void**>(view.Put())));
    }

    ComPtr<HostApplication> host;
    ComPtr<HostLibrary> library;
    fs::path m_home;
};

// IUnknown, IVXExtention and IVXLibrary2 answer for both versions, IVXLibrary3 only when
// LibraryVersion is 3.0, and IVxApplication never.
TEST_F(HostLibraryTest, TheThirdViewDependsOnTheConfiguredVersion) {
    for (const char* version : {"2.1", "3.0"}) {
        host->Settings().Override("LibraryVersion", version);
        EXPECT_TRUE(Answers(IID_IUnknown)) << version;
        EXPECT_TRUE(Answers(IidOf<IVXExtention>())) << version;
        EXPECT_TRUE(Answers(IidOf<IVXLibrary2>())) << version;
        EXPECT_EQ(Answers(IidOf<IVXLibrary3>()), std::string(version) == "3.0") << version;
        EXPECT_FALSE(Answers(IidOf<IVxApplication>())) << version;
    }
    std::string name;
    library->Name(name);
    EXPECT_EQ(name, "Vx.Library");
}

// Each exception kind maps to a status and a last-error text: VxError and std::exception give
// E_FAIL with their message, and anything else gives E_UNEXPECTED with a fixed text.
TEST_F(HostLibraryTest, AFailingServiceAnswersAStatusAndItsReasonNeverAnException) {
    const struct {
        const char* what;
        std::function<void()> fail;
        HRESULT status;
        const char* lastError;
    } thrown[] = {
        {"VxError", [] { throw VxError("脚本库不可读"); }, E_FAIL, "脚本库不可读"},
        {"std::exception", [] { throw std::runtime_error("connection lost"); }, E_FAIL,
         "connection lost"},
        {"anything else", [] { throw 42; }, E_UNEXPECTED, "主程序库发生未知错误。"},
    };
    HostServices& services = host->Services();
    for (const auto& t : thrown) {
        // All four services are replaced by lambdas that throw, capturing the current case by
        // reference, so each library call below reaches the throw.
        services.sqlText = [&](int) -> std::string {
            t.fail();
            return "";
        };
        services.connectionString = [&]() -> std::string {
            t.fail();
            return "";
        };
        services.inputCode = [&](const std::string&, int) -> std::string {
            t.fail();
            return "";
        };
        services.connection = [&]() -> ComPtr<IUnknown> {
            t.fail();
            return {};
        };
        std::string text = "unchanged";
        ComPtr<IUnknown> connection;
        const std::pair<const char*, std::function<HRESULT()>> calls[] = {
            {"SQLText", [&] { return library->SQLText(2251, text); }},
            {"ConnectionString", [&] { return library->ConnectionString(text); }},
            {"InputCode", [&] { return library->InputCode("医保", 1, text, 0); }},
            {"ConnectionObject", [&] { return library->ConnectionObject(connection.Put()); }},
        };
        for (const auto& [call, run] : calls) {
            // Cleared first so the checked text comes from this call alone.
            library->SetLastError("");
            EXPECT_EQ(run(), t.status) << t.what << " " << call;
            EXPECT_EQ(library->LastErrorText(), t.lastError) << t.what << " " << call;
        }
        // A failed call leaves its outputs as they were: the text untouched and no connection
        // handed out.
        EXPECT_EQ(text, "unchanged") << t.what;
        EXPECT_FALSE(connection) << t.what;
    }
}

} // namespace
} // namespace vx::host
