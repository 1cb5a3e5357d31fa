// The windows' adapter against a fake host whose "Vx.Insurance" component is scripted.
#include "module/ModuleFixture.h"

#include "entry/CoreDataWiring.h"

#include "connection/DbConnectionObject.h"
#include "entry/ModuleWiring.h"
#include "errors/VxError.h"
#include "hostapi/ExtensionObject.h"
#include "insurance/TVXSIAdapter.h"
#include "support/PrintCommandResult.h"

#include <pugixml.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>

namespace vx::test {
namespace {

using core::CodeOf;
using core::CommandResult;
using core::InsuranceCommand;

namespace fs = std::filesystem;
using hostapi::IVXExtention;

/// The module's extension object as the adapter reaches it through the host.
class FakeModule final : public hostapi::ExtensionObject<> {
public:
    // The last error is preset so that, after a failed result, the adapter has a message to copy
    // from the module.
    FakeModule() : ExtensionObject("Vx.Insurance", 1.0, {S_OK, "fake module failure"}) {
        SetLastError("医保中心拒绝了交易");
    }

    // Scripts the result of each call. Without a script, Execute answers 1.
    std::function<int(int code, int param, std::string& text)> answer;
    // Records each code together with the text as it arrived, before answer can overwrite that
    // text.
    std::vector<std::pair<int, std::string>> calls;

    HRESULT Execute(int code, int param, std::string& text, int& result) override {
        calls.emplace_back(code, text);
        // The HRESULT is always S_OK here, so success or failure reaches the adapter only through
        // result.
        result = answer ? answer(code, param, text) : 1;
        return S_OK;
    }
};

class AdapterTest : public ModuleFixture {
protected:
    // The bin folder stands in for the program folder that InstallModuleFile writes into. The fake
    // module is registered under "Vx.Insurance" before binding, so the adapter finds it through
    // the host.
    void SetUp() override {
        ModuleFixture::SetUp();
        m_dir = fs::temp_directory_path() / ("vx_adapter_" + std::to_string(::getpid()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir / "bin");
        host->pathInfo.BinPath = (m_dir / "bin").string() + "/";
        db = std::make_shared<db::Connection>("sqlite:" + (m_dir / "hospital.db").string());
        db->Execute("create table IAJ1 (IAJ01 int, IAA01 int, IAJ03 varchar(60), "
                    "IAJ04 varchar(60), IAJ05 varchar(200), ROWNR int, RONLY int, "
                    "IAJ08 varchar(200))");
        host->Library().connectionMode = 1;
        host->Library().connectionObject = core::MakeDbConnectionObject(db);
        host->Library().sqlTexts[2186] =
            "select IAJ01, IAA01, IAJ03, IAJ04, IAJ05, ROWNR, RONLY, IAJ08 from IAJ1 "
            "where IAA01 = %d";
        module = ComPtr<FakeModule>(new FakeModule());
        host->extensionModules["Vx.Insurance"] = ComPtr<IUnknown>(module.Get());
        BindAndConnect();
        ConnectCoreDataModule();
    }
    void TearDown() override {
        ModuleFixture::TearDown();
        db.reset();
        fs::remove_all(m_dir);
    }
    /// The module's own library file in the program folder, as the host installs it.
    void InstallModuleFile() {
        // Uses this program's own module file name. Only the file's existence matters, not its
        // content.
        const std::string file = fs::path(ModuleFileName()).filename().string();
        ASSERT_FALSE(file.empty());
        std::ofstream(m_dir / "bin" / file) << "module";
    }
    // A null isImplement leaves the attribute out entirely.
    static std::string ParamAnswer(const char* isImplement) {
        std::string xml = "<Root><Param NamingServices=\"100201\"";
        if (isImplement)
            xml += std::string(" IsImplement=\"") + isImplement + "\"";
        return xml + "/></Root>";
    }
    // Rebuilds the table from scratch. ROWNR takes a Variant, so a missing (null) order can be
    // tested.
    static void FillInstitutions(MemTable& table, std::vector<std::pair<Variant, int>> rows) {
        table.Close();
        table.ClearFields();
        table.AddField("ROWNR", FieldType::Integer);
        table.AddField("IAA01", FieldType::Integer);
        table.Open();
        for (const auto& [order, id] : rows) {
            table.Append();
            table.FieldByName("ROWNR").SetValue(order);
            table.FieldByName("IAA01").SetAsInteger(id);
            table.Post();
        }
    }

    std::shared_ptr<db::Connection> db;
    ComPtr<FakeModule> module;
    TVXSIAdapter adapter;

private:
    fs::path m_dir;
};

// Result 3 counts as Failed: the adapter copies the module's error. Results 0, 2 and 7 come back
// unchanged and keep that error. Result 1 is Done and clears it. The last call shows that xml was
// sent carrying the previous answer.
TEST_F(AdapterTest, ExecuteKeepsTheLastErrorUntilASuccessOrAFailure) {
    int answer = 3;
    module->answer = [&](int, int, std::string& text) {
        text = "<Root><Answer/></Root>";
        return answer;
    };
    std::string xml = "<Root/>";
    EXPECT_EQ(core::ResultOf(adapter.Execute(CodeOf(InsuranceCommand::OutpatientRegister), 1, xml)),
              CommandResult::Failed);
    EXPECT_EQ(adapter.LastError(), "医保中心拒绝了交易");
    EXPECT_EQ(xml, "<Root><Answer/></Root>");
    for (int other : {0, 2, 7}) {
        answer = other;
        EXPECT_EQ(adapter.Execute(CodeOf(InsuranceCommand::OutpatientRegister), 1, xml), other);
        EXPECT_EQ(adapter.LastError(), "医保中心拒绝了交易") << other;
    }
    answer = 1;
    EXPECT_EQ(core::ResultOf(adapter.Execute(CodeOf(InsuranceCommand::OutpatientRegister), 1, xml)),
              CommandResult::Done);
    EXPECT_EQ(adapter.LastError(), "");
    EXPECT_EQ(module->calls.back(), std::make_pair(CodeOf(InsuranceCommand::OutpatientRegister),
                                                   std::string("<Root><Answer/></Root>")));
}

// With no component registered, Execute raises with its own message, and LastError keeps the
// host's reason. IsImplemented answers false, and GetParams returns null even once the module file
// is installed.
TEST_F(AdapterTest, WithoutTheComponentExecuteRaisesAndKeepsTheHostsReason) {
    host->extensionModules.clear();
    std::string xml;
    try {
        adapter.Execute(CodeOf(InsuranceCommand::OutpatientRegister), 1, xml);
        ADD_FAILURE() << "no component, no call";
    } catch (const VxError& error) {
        EXPECT_EQ(error.Message(), "启动组件Vx.Insurance失败！");
    }
    EXPECT_EQ(adapter.LastError(), "组件未加载: Vx.Insurance");
    EXPECT_FALSE(adapter.IsImplemented(1, CodeOf(InsuranceCommand::ReportItem)));
    InstallModuleFile();
    EXPECT_EQ(adapter.GetParams(1), nullptr);
}

// When the module file is missing, GetParams returns null without ever asking the host for the
// module.
TEST_F(AdapterTest, ParametersNeedTheModuleFileInTheProgramFolder) {
    EXPECT_EQ(adapter.GetParams(1), nullptr);
    EXPECT_FALSE(host->WasCalled("GetExtensionModule(Vx.Insurance)"));
}

// The request text is empty, and the answer's IAA01 follows param. The adapter hands every caller
// one shared reader, whose Institution stays 0. A failed result returns null and copies the
// module's error. An answer that lacks /Root/IAJ1 also returns null.
TEST_F(AdapterTest, ParametersComeFromCommand100002) {
    InstallModuleFile();
    module->answer = [](int code, int param, std::string& text) {
        if (code != CodeOf(InsuranceCommand::InterfaceParams))
            return 0;
        EXPECT_TRUE(text.empty());
        text = "<Root><IAJ1><Ie RecordID=\"1\" IAJ01=\"4\" IAA01=\"" + std::to_string(param) +
               "\" IAJ03=\"保险收费项目对应\" IAJ04=\"是否允许上传未对码项目\" IAJ05=\"是\" "
               "RONLY=\"2\"/></IAJ1></Root>";
        return 1;
    };
    TIAJ1Reader* reader = adapter.GetParams(3);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->GetValueDef("保险收费项目对应", "是否允许上传未对码项目", "否"), "是");
    EXPECT_EQ(reader->Rows().FieldByName("IAA01").AsInteger(), 3);
    EXPECT_EQ(reader->Institution(), 0) << "the shared reader keeps its own id";
    EXPECT_EQ(adapter.GetParams(4), reader) << "one reader for every caller";

    module->answer = [](int, int, std::string&) { return 3; };
    EXPECT_EQ(adapter.GetParams(3), nullptr);
    EXPECT_EQ(adapter.LastError(), "医保中心拒绝了交易");
    module->answer = [](int, int, std::string& text) {
        text = "<Root/>";
        return 1;
    };
    EXPECT_EQ(adapter.GetParams(3), nullptr) << "an answer without /Root/IAJ1";
}

// Only result 1 together with IsImplement exactly "1" counts as implemented. The request must
// carry institution 2 and NamingServices "100201". The last error stays empty in every case.
TEST_F(AdapterTest, ImplementedOnlyWhenTheDriverAnswersOne) {
    struct Case {
        int result;
        const char* isImplement;
        bool expected;
    };
    const Case cases[] = {{1, "1", true},      {1, "0", false}, {1, "yes", false},
                          {1, nullptr, false}, {3, "1", false}, {0, "1", false}};
    for (const Case& c : cases) {
        module->answer = [&](int code, int param, std::string& text) {
            EXPECT_EQ(code, CodeOf(InsuranceCommand::IsImplemented));
            EXPECT_EQ(param, 2);
            pugi::xml_document request;
            EXPECT_TRUE(request.load_string(text.c_str())) << text;
            EXPECT_STREQ(request.child("Root").child("Param").attribute("NamingServices").value(),
                         "100201");
            text = ParamAnswer(c.isImplement);
            return c.result;
        };
        EXPECT_EQ(adapter.IsImplemented(2, CodeOf(InsuranceCommand::ReportItem)), c.expected)
            << c.result << " " << (c.isImplement ? c.isImplement : "(none)");
        EXPECT_EQ(adapter.LastError(), "") << "IsImplemented never touches the last error";
    }
}

// Only institution 5 answers "1". The adapter stops there after 2 calls, leaving the cursor on 5.
// Without 5, and with no rows at all, the answer is false.
TEST_F(AdapterTest, AnyImplementsStopsAtTheFirstInstitutionThatDoes) {
    module->answer = [](int, int param, std::string& text) {
        text = ParamAnswer(param == 5 ? "1" : "0");
        return 1;
    };
    MemTable institutions;
    FillInstitutions(institutions, {{1, 4}, {2, 5}, {3, 6}});
    EXPECT_TRUE(adapter.AnyImplements(institutions, CodeOf(InsuranceCommand::ReportItem)));
    EXPECT_EQ(institutions.FieldByName("IAA01").AsInteger(), 5);
    EXPECT_EQ(module->calls.size(), 2u);
    FillInstitutions(institutions, {{1, 4}, {3, 6}});
    EXPECT_FALSE(adapter.AnyImplements(institutions, CodeOf(InsuranceCommand::ReportItem)));
    FillInstitutions(institutions, {});
    EXPECT_FALSE(adapter.AnyImplements(institutions, CodeOf(InsuranceCommand::ReportItem)));
}

// The answer is the IAA01 of the row with the smallest order, but only when that order is
// positive; otherwise it is 0. So {2,20},{0,5} gives 0, and a null order counts like a
// non-positive one. A null table also gives 0.
TEST_F(AdapterTest, TheDefaultInstitutionHasTheSmallestPositiveOrder) {
    struct Case {
        const char* name;
        std::vector<std::pair<Variant, int>> rows;
        int expected;
    };
    const Case cases[] = {
        {"smallest order first", {{Variant(3), 30}, {Variant(1), 10}, {Variant(2), 20}}, 10},
        {"smallest order is 0", {{Variant(2), 20}, {Variant(0), 5}}, 0},
        {"negative order", {{Variant(-1), 7}, {Variant(4), 8}}, 0},
        {"order missing", {{Variant(), 9}, {Variant(4), 8}}, 0},
        {"empty", {}, 0},
    };
    for (const Case& c : cases) {
        MemTable institutions;
        FillInstitutions(institutions, c.rows);
        EXPECT_EQ(adapter.DefaultInstitution(&institutions), c.expected) << c.name;
    }
    EXPECT_EQ(adapter.DefaultInstitution(nullptr), 0);
}

} // namespace
} // namespace vx::test
