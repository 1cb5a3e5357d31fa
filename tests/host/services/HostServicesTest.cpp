/*
 * Tests host services over the demo or test database and in memory. It covers rights loaded per
 * login, a picker statement whose search text is bound as a parameter, conversions of a picked
 * row, and how the service factory turns a creator's failure into a status. It also covers the
 * picker dialog's search, searching a dataset, the find dialog and printing to PDF. Setting
 * overrides such as PickerAnswer and FindAnswer, put on a TempHost, give the answers the picker
 * and find services return, so no one has to interact. Each TempHost has its own home folder,
 * which is deleted when the TempHost is destroyed.
 */
#include "host/HostTestDatabase.h"
#include "host/ui/UiTestSupport.h"

#include "app/HostApplication.h"
#include "connection/DbConnectionObject.h"
#include "data/adapters/TVXDataSetAdapter.h"
#include "db/Query.h"
#include "demo/DemoGenerator.h"
#include "demo/DemoSchema.h"
#include "errors/VxError.h"
#include "services/DataPickerService.h"
#include "services/FindDialogService.h"
#include "services/PickedRow.h"
#include "services/PrintService.h"
#include "services/PrivilegeService.h"
#include "services/ServiceFactory.h"
#include "sql/HostProcedures.h"
#include "ui/PickerDialog.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace vx::host::test {
namespace {

namespace fs = std::filesystem;
using namespace hostapi;

void EnsureApplication() {
    vx::host::test::EnsureQtApplication();
}

/// A host with its own home folder, removed at the end.
class TempHost {
public:
    // The folder name joins the process id with a counter, so two TempHosts in one process never
    // share a folder. Any leftover from an earlier run is removed first, and the overrides are
    // applied before the host is built.
    explicit TempHost(const std::vector<std::pair<std::string, std::string>>& settings = {}) {
        home = fs::temp_directory_path() /
               ("vxhost-services-" + std::to_string(::getpid()) + "-" + std::to_string(++s_count));
        fs::remove_all(home);
        HostSettings loaded = HostSettings::Load(home.string());
        for (const auto& [key, value] : settings)
            loaded.Override(key, value);
        host =
            ComPtr<HostApplication>(new HostApplication(std::move(loaded), home.string(), false));
    }
    // Shuts down and releases the host before deleting its folder. The error_code overload keeps a
    // failed removal from throwing out of the destructor.
    ~TempHost() {
        host->Shutdown();
        host.Reset();
        std::error_code ec;
        fs::remove_all(home, ec);
    }
    fs::path home;
    ComPtr<HostApplication> host;

private:
    // Counts the TempHosts created in this process, which gives each one a distinct folder suffix.
    static inline int s_count = 0;
};

// --- privileges over the demo tables ---------------------------------------------------------

class PrivilegeTest : public BackendTest {
protected:
    // Does nothing more when the backend is skipped. Host procedures are registered before the
    // demo data is generated, and a fixed today gives the same generated dates on every run.
    void SetUp() override {
        BackendTest::SetUp();
        if (IsSkipped())
            return;
        RegisterHostProcedures();
        demo::DemoOptions options;
        options.today = DateTime::FromParts(2025, 3, 14);
        demo::GenerateDemoDatabase(Db(), demo::DemoSchema::Load(SchemaDirectory()), options);
    }
};

TEST_P(PrivilegeTest, DemoUsersHoldTheirRights) {
    // The login "ADMIN" in capitals finds the demo login admin.
    const UserRights admin = LoadUserRights(Db(), "ADMIN"); // login codes ignore case
    ASSERT_TRUE(admin.found);
    EXPECT_TRUE(admin.isAdmin);
    // The administrator is allowed every command number tried, including 9999.
    for (int command : {1, 5, 14, 9999})
        EXPECT_TRUE(admin.CommandAllowed("Vx.Insurance", command)) << command;

    const UserRights clerk = LoadUserRights(Db(), "clerk");
    ASSERT_TRUE(clerk.found);
    EXPECT_FALSE(clerk.isAdmin);
    EXPECT_FALSE(clerk.userName.empty());
    EXPECT_TRUE(clerk.CommandAllowed("Vx.Insurance", 14));
    EXPECT_TRUE(clerk.CommandAllowed("Vx.Insurance", 15));
    // The module name is matched without regard to case.
    EXPECT_TRUE(clerk.CommandAllowed("vx.insurance", 11));
    EXPECT_FALSE(clerk.CommandAllowed("Vx.Insurance", 5)); // a maintenance window
    EXPECT_FALSE(clerk.CommandAllowed("Other", 14));       // rights belong to one module
    // A name with no definition is allowed, while NameDefined reports that it is not defined.
    EXPECT_TRUE(clerk.NameAllowed("act_Undefined"));       // nobody defined it
    EXPECT_FALSE(clerk.NameDefined("act_Undefined"));

    EXPECT_FALSE(LoadUserRights(Db(), "nobody").found);
    // Text shaped like SQL, used as a login, finds no user.
    EXPECT_FALSE(LoadUserRights(Db(), "' or '1'='1").found); // the login is bound
}

INSTANTIATE_TEST_SUITE_P(Backends, PrivilegeTest,
                         ::testing::Values(SqliteBackend, PostgresBackend));

// --- picker ----------------------------------------------------------------------------------

class PickerStatementTest : public BackendTest {
protected:
    void SetUp() override {
        BackendTest::SetUp();
        if (IsSkipped())
            return;
        // Three rows: one name with an embedded quote, one plain name and one in Chinese
        // characters.
        Exec("create table PickT (ID integer, NAME varchar(40))");
        Exec("insert into PickT values (1, 'O''Brien')");
        Exec("insert into PickT values (2, 'Smith')");
        Exec("insert into PickT values (3, '张三')");
    }
    void Exec(const std::string& sql) {
        db::Query query(Db(), false);
        query.SetText(sql);
        query.ExecSQL();
    }
    // The picker fills :TextLike from the request's search text and :P0 from params[0]. The text
    // is matched anywhere in NAME, since both "O'Bri" and "'Brien" find O'Brien.
    static constexpr const char* Statement =
        "select ID, NAME from PickT where NAME like :TextLike and ID >= :P0 order by ID";
};

TEST_P(PickerStatementTest, SearchTextIsBoundNeverSpliced) {
    struct Case {
        const char* text;
        std::vector<int> ids;
    } cases[] = {
        {"O'Bri", {1}},
        {"", {1, 2, 3}},
        {"' or 1=1 --", {}},
        {"张", {3}},
    };
    // Every case binds P0 = 1, so ID >= 1 keeps all three rows and only the search text filters.
    // For example, "' or 1=1 --" matches no name and returns nothing.
    for (const Case& c : cases) {
        PickerRequest request;
        request.text = c.text;
        request.params = {Variant(1)};
        const PickerRows rows = RunPickerStatement(Db(), Statement, request);
        std::vector<int> ids;
        for (const auto& row : rows.rows)
            ids.push_back(row[0].AsInt());
        EXPECT_EQ(ids, c.ids) << c.text;
        ASSERT_EQ(rows.columns.size(), 2u);
    }
    // With no text and P0 = 2, IDs 2 and 3 pass, so two rows come back.
    PickerRequest request;
    request.params = {Variant(2)};
    EXPECT_EQ(RunPickerStatement(Db(), Statement, request).rows.size(), 2u);
}

TEST_P(PickerStatementTest, ScriptedPickHandsTheRowBack) {
    EnsureApplication();
    // With PickerAnswer set to 1, Execute answers as a pick without user input; setting it to 0
    // later makes the same call answer as not picked.
    TempHost temp({{std::string("PickerAnswer"), std::string("1")}});
    HostApplication& host = *temp.host;
    std::shared_ptr<db::Connection> shared = Database().Shared();
    // Every SQL id gets Statement, and each connection request wraps the test's shared connection.
    host.Services().sqlText = [](int) { return std::string(Statement); };
    host.Services().connection = [shared] { return core::MakeDbConnectionObject(shared); };
    ComPtr<IVXDataPicker> picker = MakeHostDataPicker(host);
    ComPtr<IVXParamList> params;
    picker->Params(params.Put());
    // One parameter set to 0 makes ID >= 0 keep every row, so only the search text "'Brien"
    // narrows the result to O'Brien.
    params->SetCount(1);
    params->SetParam(0, Variant(0));
    picker->SetProperty(PickerProperty::SearchText, "'Brien");
    VxBool16 picked = 0;
    ASSERT_EQ(picker->Execute(0, 1, 1, "", picked), S_OK);
    ASSERT_EQ(picked, VX_TRUE16);
    ComPtr<IVXDataSet> row;
    picker->PickedRow(row.Put());
    ComPtr<IVXField> name;
    // The lower-case name finds the NAME column, so the field lookup ignores case.
    row->FindField("name", name.Put());
    ASSERT_TRUE(name);
    std::string text;
    name->GetAsWideString(text);
    EXPECT_EQ(text, "O'Brien");

    // The override is changed on the live host and applies to the next Execute, with no new picker
    // needed.
    host.Settings().Override("PickerAnswer", "0");
    ASSERT_EQ(picker->Execute(0, 1, 1, "", picked), S_OK);
    EXPECT_EQ(picked, VX_FALSE16);
}

TEST(PickedRowTest, AValueThatDoesNotConvertIsAnsweredUnexpected) {
    // ID holds the text "42", which converts to an integer. NAME holds Chinese text, which does
    // not convert, so GetAsInteger answers E_UNEXPECTED and leaves value at its preset -1.
    ComPtr<IVXDataSet> row = MakePickedRow({{"NAME", 0, Variant("甲")}, {"ID", 0, Variant("42")}});
    const struct {
        const char* field;
        HRESULT status;
        int value;
    } cases[] = {{"ID", S_OK, 42}, {"NAME", E_UNEXPECTED, -1}};
    for (const auto& c : cases) {
        ComPtr<IVXField> field;
        ASSERT_EQ(row->FindField(c.field, field.Put()), S_OK) << c.field;
        int value = -1;
        EXPECT_EQ(field->GetAsInteger(value), c.status) << c.field;
        EXPECT_EQ(value, c.value) << c.field;
    }
}

TEST(ServiceFactoryTest, TheCreatorsFailureIsTheCallersStatus) {
    // Serves only as a known object, so the test can check by identity that the factory hands back
    // exactly what the creator returned.
    const ComPtr<IUnknown> service = MakeSharedServiceFactory(nullptr);
    const struct {
        const char* what;
        HostServiceFactory::Creator creator;
        HRESULT status;
    } cases[] = {
        {"a service", [&] { return service; }, S_OK},
        {"none", [] { return ComPtr<IUnknown>(); }, E_FAIL},
        {"VxError", []() -> ComPtr<IUnknown> { throw VxError("服务不可用"); }, E_UNEXPECTED},
        {"anything", []() -> ComPtr<IUnknown> { throw 42; }, E_UNEXPECTED},
    };
    // A null result maps to E_FAIL, and any exception, VxError or not, maps to E_UNEXPECTED. got
    // equals the service only when the status is S_OK.
    for (const auto& c : cases) {
        ComPtr<HostServiceFactory> factory(new HostServiceFactory(c.creator));
        ComPtr<IUnknown> got;
        int value = -1;
        EXPECT_EQ(factory->GetService(got.Put(), 0, "X", value), c.status) << c.what;
        EXPECT_EQ(got.Get() == service.Get(), c.status == S_OK) << c.what;
    }
}

TEST(PickerDialogTest, EnterSearchesAgainAndTheCurrentRowIsChosen) {
    EnsureApplication();
    PickerRows first;
    first.columns = {{"ID", 0, {}}, {"NAME", 0, {}}};
    first.rows = {{Variant(1), Variant("甲")}, {Variant(2), Variant("乙")}};
    std::string searched;
    // The search callback records the raw text and returns first with its first row removed, so a
    // new search visibly replaces the table.
    PickerDialog dialog("选择", "", first, [&](const std::string& text) {
        searched = text;
        PickerRows again = first;
        again.rows.erase(again.rows.begin());
        return again;
    });
    EXPECT_EQ(dialog.Table()->rowCount(), 2);
    // The chosen row starts at index 0.
    EXPECT_EQ(dialog.Chosen(), std::optional<std::size_t>(0));
    dialog.SearchBox()->setText("乙'");
    // Enter passes the text to the callback unchanged, quote included, and reloads the table from
    // the returned rows, leaving only the row for ID 2.
    emit dialog.SearchBox()->returnPressed();
    EXPECT_EQ(searched, "乙'");
    EXPECT_EQ(dialog.Table()->rowCount(), 1);
    EXPECT_EQ(dialog.Table()->item(0, 1)->text(), "乙");
    // The chosen index stays 0, but it now points at the row with ID 2.
    EXPECT_EQ(dialog.Rows().Row(*dialog.Chosen())[0].value, Variant(2));
}

INSTANTIATE_TEST_SUITE_P(Backends, PickerStatementTest,
                         ::testing::Values(SqliteBackend, PostgresBackend));

// --- find ------------------------------------------------------------------------------------

TEST(HostFindTest, DataSetSearchMovesToTheNextMatchOrStays) {
    // Four rows; the find is case-blind, so "BETA" matches "beta" (record 2) and "BETAX" (record
    // 4).
    MemTable table;
    table.AddField("NAME", FieldType::String, 20);
    table.AddField("CODE", FieldType::String, 20);
    table.Open();
    for (const char* name : {"alpha", "beta", "gamma", "BETAX"}) {
        table.Append();
        table.FieldByName("NAME").SetAsString(name);
        table.FieldByName("CODE").SetAsString("c");
        table.Post();
    }
    table.First();
    ComPtr<IVXDataSet> adapter(new TVXDataSetAdapter(table));
    // The search starts after the current record: from record 1 it lands on 2, and from 2 it lands
    // on 4.
    EXPECT_TRUE(FindInDataSet(*adapter, "NAME", FindRequest{"BETA"}));
    EXPECT_EQ(table.RecNo(), 2);
    EXPECT_TRUE(FindInDataSet(*adapter, "", FindRequest{"BETA"}));
    EXPECT_EQ(table.RecNo(), 4);
    // With no later match the search returns false and the current record stays at 4.
    EXPECT_FALSE(FindInDataSet(*adapter, "NAME", FindRequest{"BETA"}));
    EXPECT_EQ(table.RecNo(), 4);
    // With these request flags the search runs from record 4 toward the start and lands on record
    // 2.
    FindRequest back{"beta", true, false};
    EXPECT_TRUE(FindInDataSet(*adapter, "NAME", back));
    EXPECT_EQ(table.RecNo(), 2);
}

TEST(HostFindTest, ScriptedDialogRunsOneSearchAndLetsGoOfTheEvent) {
    EnsureApplication();
    TempHost temp({{std::string("FindAnswer"), std::string("abc")}});
    // The event records the search text and adds ":fwd" when the forward flag is set, so the test
    // can see both the text and the direction passed in.
    class Event final : public IVXFindEvent, public ComObjectBase {
    public:
        VX_IMPLEMENT_IUNKNOWN
        std::string text;
        HRESULT Find(const std::string& t, VxBool16, VxBool16 forward, VxBool16) override {
            text = t + (forward ? ":fwd" : "");
            return S_OK;
        }

    protected:
        // Answers only IUnknown and IVXFindEvent; any other interface id gets null.
        void* FindInterface(const GUID& iid) override {
            return iid == IID_IUnknown || iid == IidOf<IVXFindEvent>()
                       ? static_cast<IVXFindEvent*>(this)
                       : nullptr;
        }
    };
    ComPtr<Event> event(new Event());
    ComPtr<IVXFindDialog> dialog = MakeHostFindDialog(*temp.host);
    dialog->SetFindEvent(event.Get());
    // FindAnswer "abc" makes Execute run one forward search with that text.
    ASSERT_EQ(dialog->Execute(nullptr, ""), S_OK);
    EXPECT_EQ(event->text, "abc:fwd");
    ComPtr<IVXFindEvent> held;
    // After Execute the dialog no longer holds the event. A reference count of 1 shows that only
    // the test's pointer keeps it alive.
    dialog->GetFindEvent(held.Put());
    EXPECT_FALSE(held);
    EXPECT_EQ(event->RefCount(), 1u);
}

// --- printing --------------------------------------------------------------------------------

TEST(HostPrintTest, PrintWritesAPdfIntoTheWorkFolder) {
    EnsureApplication();
    TempHost temp;
    ComPtr<IVXPrint2> print = MakeHostPrint(*temp.host);
    ASSERT_EQ(print->Initialize(), S_OK);
    int result = 0;
    // The SetVars command carries one name=value per line after the keyword.
    ASSERT_EQ(print->Command("SetVars ReportVar.0=张三\nReportVar.1=12.50\n", result), S_OK);
    VxBool16 printed = 0;
    // The slash in the report name is replaced by an underscore in the file name, and the file is
    // written under home/work/print.
    ASSERT_EQ(print->Print("门诊/结算单", VX_FALSE16, printed), S_OK);
    EXPECT_EQ(printed, VX_TRUE16);
    std::string path;
    print->GetOutputFile(path);
    EXPECT_EQ(fs::path(path).parent_path(), temp.home / "work" / "print");
    EXPECT_EQ(fs::path(path).filename().string().rfind("门诊_结算单-", 0), 0u);
    // The first four bytes are read to check for the PDF signature.
    std::ifstream in(path, std::ios::binary);
    std::string head(4, '\0');
    in.read(head.data(), 4);
    EXPECT_EQ(head, "%PDF");

    // With printing turned off by this command, Print still returns S_OK but reports nothing
    // printed. Design fails with E_FAIL and leaves a message for LastError.
    ASSERT_EQ(print->Command(".EnabledPrint 0", result), S_OK);
    ASSERT_EQ(print->Print("结算单", VX_FALSE16, printed), S_OK);
    EXPECT_EQ(printed, VX_FALSE16);
    EXPECT_EQ(print->Design("结算单", "", ""), E_FAIL);
    std::string error;
    print->LastError(error);
    EXPECT_FALSE(error.empty());
}

TEST(HostPrintTest, VariableLinesAndSafeNames) {
    // Lines with no '=' or an empty key are dropped. Each kept line is split at its first '=', so
    // "b=2=3" gives key b and value "2=3".
    const auto vars = ParseVariableLines("a=1\r\nnoequals\n=x\nb=2=3\n");
    ASSERT_EQ(vars.size(), 2u);
    EXPECT_EQ(vars[1], std::make_pair(std::string("b"), std::string("2=3")));
    // Each '.' and '/' becomes '_', so "../x/y" turns into "___x_y", and an empty name falls back
    // to "report".
    EXPECT_EQ(SafeReportName("../x/y"), "___x_y");
    EXPECT_EQ(SafeReportName(""), "report");
}

} // namespace
} // namespace vx::host::test
