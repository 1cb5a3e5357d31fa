// The demo driver library as the host loads it: through its exported entry points only.
#include "com/ComPtr.h"
#include "hostapi/Interfaces.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <string>

namespace vx::test {
namespace {

using CreateFn = HRESULT (*)(hostapi::IVXExtention**, hostapi::IVxApplication*);

/// Where the host and its drivers are built: VX_BIN_DIR, else "bin" beside the tests' folder.
std::filesystem::path ProgramFolder() {
    if (const char* binDir = std::getenv("VX_BIN_DIR")) return binDir;
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path("bin") : self.parent_path().parent_path() / "bin";
}

class DemoDriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::filesystem::path file = ProgramFolder() / "libVXSI_Demo.so";
        if (!std::filesystem::exists(file)) GTEST_SKIP() << "not built: " << file;
        handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle, nullptr) << dlerror();
        auto create = reinterpret_cast<CreateFn>(dlsym(handle, "CreateInstance"));
        ASSERT_NE(create, nullptr);
        ASSERT_NE(dlsym(handle, "ReleaseInstance"), nullptr);
        hostapi::IVXExtention* raw = nullptr;
        ASSERT_EQ(create(&raw, nullptr), S_OK);
        driver = ComPtr<hostapi::IVXExtention>::Attach(raw);
    }
    void TearDown() override {
        driver.Reset();
        if (handle) dlclose(handle);
    }
    /// Sends 100004 for `request` and returns (result, IsImplement or "(none)").
    std::pair<int, std::string> AskImplements(std::string request) {
        int result = -1;
        EXPECT_EQ(driver->Execute(100004, 1, request, result), S_OK);
        pugi::xml_document doc;
        doc.load_string(request.c_str());
        pugi::xml_attribute answer = doc.child("Root").child("Param").attribute("IsImplement");
        return {result, answer ? answer.value() : "(none)"};
    }

    ComPtr<hostapi::IVXExtention> driver;
    void* handle = nullptr;
};

TEST_F(DemoDriverTest, TheDriverClassStaysHidden) {
    // The class's vtable and constructor would be exported with default visibility.
    for (const char* hidden : {"_ZTVN2vx4demo10DemoDriverE",
                               "_ZN2vx4demo10DemoDriverC1EPNS_7hostapi14IVxApplicationE"})
        EXPECT_EQ(dlsym(handle, hidden), nullptr) << hidden;
}

TEST_F(DemoDriverTest, ImplementsAnswersPerCommand) {
    EXPECT_EQ(AskImplements("<Root><Param NamingServices=\"100004\"/></Root>"),
              std::make_pair(1, std::string("1")));
    EXPECT_EQ(AskImplements("<Root><Param NamingServices=\"100999\"/></Root>"),
              std::make_pair(1, std::string("0")));
}

TEST_F(DemoDriverTest, ABadImplementsRequestFailsWithAReason) {
    for (const char* request :
         {"<Root/>", "not xml", "<Root><Param NamingServices=\"x1\"/></Root>"}) {
        EXPECT_EQ(AskImplements(request).first, 3) << request;
        std::string error;
        driver->LastError(error);
        EXPECT_FALSE(error.empty()) << request;
    }
}

TEST_F(DemoDriverTest, CommandsItDoesNotProvideAnswerZeroAndKeepTheText) {
    std::string text = "<Root/>";
    int result = -1;
    EXPECT_EQ(driver->Execute(100401, 1, text, result), S_OK);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(text, "<Root/>");
}

} // namespace
} // namespace vx::test
