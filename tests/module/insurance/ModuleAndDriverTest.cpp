// The module library and the demo driver library loaded into one process, as the host loads
// them (RTLD_LOCAL): a command goes module -> host -> driver, the driver reads its settings
// back through the host from the module, and each library keeps its own singletons.
#include "com/ComPtr.h"
#include "db/Connection.h"
#include "entry/ModuleWiring.h"
#include "frame/TVxApplication.h"
#include "hostapi/Interfaces.h"
#include "module/ModuleFixture.h"
#include "support/FakeHost.h"
#include "support/LoadedLibrary.h"
#include "support/PrintCommandResult.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace vx::test {
namespace {

using core::CodeOf;
using core::CommandResult;
using core::InsuranceCommand;

namespace fs = std::filesystem;
class ModuleAndDriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path built = BuiltFolder();
        if (!fs::exists(built / "libVXInsurance.so") || !fs::exists(built / "libVXSI_Demo.so"))
            GTEST_SKIP() << "module or demo driver not built in " << built;
        EnsureQtApplication();
        DestroyAppBridge();
        m_dir = fs::temp_directory_path() / ("vx_module_driver_" + std::to_string(::getpid()));
        fs::remove_all(m_dir);
        for (const char* folder : {"bin", "work", "config"})
            fs::create_directories(m_dir / folder);
        // The host finds drivers in its program folder; the file only has to be there.
        std::ofstream(m_dir / "bin" / "libVXSI_Demo.so") << "driver";
        const std::string database = (m_dir / "hospital.db").string();
        {
            db::Connection db("sqlite:" + database);
            db.Execute("create table IAA1 (IAA01 int, IAA06 varchar(64), ENABL int, ROWNR int)");
            db.Execute("insert into IAA1 values (1, 'libVXSI_Demo.so', 1, 1), "
                       "(2, 'libVXSI_Gone.so', 1, 2)");
            db.Execute("create table IAJ1 (IAJ01 int, IAA01 int, IAJ03 varchar(60), "
                       "IAJ04 varchar(60), IAJ05 varchar(200), ROWNR int, RONLY int, "
                       "IAJ08 varchar(200))");
            db.Execute("insert into IAJ1 values (1, 1, '演示接口', '失败命令', "
                       "'100401:中心网络中断', 1, 2, null)");
        }
        host = ComPtr<FakeHost>(new FakeHost());
        host->pathInfo.BinPath = (m_dir / "bin").string() + "/";
        host->pathInfo.WorkPath = (m_dir / "work").string() + "/";
        host->pathInfo.ConfigPath = (m_dir / "config").string() + "/";
        host->Library().connectionMode = 2;
        host->Library().connectionString = "sqlite:" + database;
        host->Library().sqlTexts[2251] = "select IAA01, IAA06, ENABL from IAA1 order by ROWNR";
        host->Library().sqlTexts[2186] =
            "select IAJ01, IAA01, IAJ03, IAJ04, IAJ05, ROWNR, RONLY, IAJ08 from IAJ1 "
            "where IAA01 = %d";

        ASSERT_EQ(driver.Open(built / "libVXSI_Demo.so", host.Get()), "");
        host->components["libVXSI_Demo.so"] = driver.component;
        ASSERT_EQ(module.Open(built / "libVXInsurance.so", host.Get()), "");
        host->extensionModules["Vx.Insurance"] = ComPtr<IUnknown>(module.component.Get());
    }
    void TearDown() override {
        host->extensionModules.clear();
        host->components.clear();
        fs::remove_all(m_dir);
    }
    std::pair<CommandResult, std::string> Execute(int code, int param, std::string text = {}) {
        int result = -1;
        EXPECT_EQ(module.component->Execute(code, param, text, result), S_OK);
        if (core::ResultOf(result) == CommandResult::Failed)
            module.component->LastError(text);
        return {core::ResultOf(result), text};
    }

    ComPtr<FakeHost> host;
    // The driver outlives the module, which releases it while finalising.
    LoadedLibrary driver;
    LoadedLibrary module;
    fs::path m_dir;
};

TEST_F(ModuleAndDriverTest, CommandsTravelThroughTheHostToTheDriverAndBack) {
    auto [result, text] = Execute(CodeOf(InsuranceCommand::InterfaceCount), 0);
    EXPECT_EQ(result, CommandResult::Done);
    EXPECT_NE(text.find("<COUNT>2</COUNT>"), std::string::npos) << text;

    std::tie(result, text) = Execute(CodeOf(InsuranceCommand::IsImplemented), 1,
                                     "<Root><Param NamingServices=\"100004\"/></Root>");
    EXPECT_EQ(result, CommandResult::Done);
    pugi::xml_document answer;
    ASSERT_TRUE(answer.load_string(text.c_str())) << text;
    EXPECT_STREQ(answer.child("Root").child("Param").attribute("IsImplement").value(), "1");

    // The driver learns its failure setting from the module's own answer of its parameters.
    EXPECT_EQ(Execute(CodeOf(InsuranceCommand::OutpatientRegister), 1),
              std::make_pair(CommandResult::Failed, std::string("中心网络中断")));
    EXPECT_EQ(Execute(CodeOf(InsuranceCommand::OutpatientRegister), 2),
              std::make_pair(CommandResult::Failed,
                             std::string("启动保险接口驱动(libVXSI_Gone.so)文件失败，"
                                         "请检查保险驱动文件在LIB目录下是否存在！")));
}

TEST_F(ModuleAndDriverTest, EachLibraryKeepsItsOwnSingletons) {
    // The module answers its menu with the file its own code lives in: the library's copy
    // ran, not this program's copy of the same code.
    auto [result, text] = Execute(-1, 0);
    ASSERT_EQ(result, CommandResult::Done) << text;
    pugi::xml_document menu;
    ASSERT_TRUE(menu.load_string(text.c_str())) << text;
    const std::string moduleFile = menu.child("FormList").attribute("Cmd").value();
    EXPECT_EQ(fs::path(moduleFile).filename(), "libVXInsurance.so") << moduleFile;
    EXPECT_NE(moduleFile, ModuleFileName());
    // The library's bridge is bound to the host; this program's bridge was never made.
    EXPECT_EQ(AppBridgePtr(), nullptr);
    EXPECT_EQ(Execute(CodeOf(InsuranceCommand::OutpatientRegister), 1).first,
              CommandResult::Failed);
    EXPECT_EQ(AppBridgePtr(), nullptr);
    // The driver keeps its centre beside the hospital database, shared by every workstation.
    EXPECT_TRUE(fs::exists(m_dir / "VXSI_Demo.db"));
    EXPECT_FALSE(fs::exists(fs::path(host->pathInfo.WorkPath) / "VXSI_Demo.db"));
}

} // namespace
} // namespace vx::test
