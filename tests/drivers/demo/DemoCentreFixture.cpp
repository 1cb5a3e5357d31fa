/*
 * Provides the demo centre tests with three things: request XML built from the test's fields, a
 * Workstation that loads the built demo driver into a fake host, and direct reads of the hospital
 * database and the centre's own state. SetUp creates a per-process folder and the schema.
 * StartWorkstation then gives each workstation its own home under that folder, all on one
 * database, and Run sends one command and keeps the answer. The centre state is opened on first
 * use and released in TearDown before the folder and database go. ExpectCentreAndHospitalAgree
 * checks the centre's ledger against IAS1, and each seeded balance against the settlements taken
 * from it.
 */
#include "drivers/demo/DemoCentreFixture.h"

#include "DemoState.h"
#include "connection/DbConnectionObject.h"
#include "db/Query.h"
#include "db/SqlText.h"
#include "sql/HostProcedures.h"
#include "sql/SqlRepository.h"
#include "text/Format.h"

#include <fstream>
#include <functional>
#include <map>
#include <span>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <unistd.h>

namespace vx::test {

namespace fs = std::filesystem;

namespace {

fs::path SourceRoot() {
    return VX_SOURCE_DIR;
}

// A missing schema file throws instead of reading as empty, so the schema cannot be half loaded
// without the test noticing.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// An empty value leaves the attribute out altogether. Requests can therefore omit any field by
// leaving it empty.
void SetIfGiven(pugi::xml_node row, const char* name, const std::string& value) {
    if (!value.empty())
        row.append_attribute(name) = value.c_str();
}

// format_raw with no declaration gives single-line text without an <?xml?> header.
std::string Text(const pugi::xml_document& document) {
    std::ostringstream out;
    document.save(out, "", pugi::format_raw | pugi::format_no_declaration);
    return out.str();
}

// append_child always adds a new section, even when one of that name exists. Each call gives a
// section holding one Ie with RecordID 1.
pugi::xml_node Row(pugi::xml_node root, const char* section) {
    pugi::xml_node row = root.append_child(section).append_child("Ie");
    row.append_attribute("RecordID") = 1;
    return row;
}

// Starting balances per ID number. ExpectCentreAndHospitalAgree expects each to end as the seed
// minus that person's settled amounts: 1523.6 with 100.10 settled should read 1423.50.
const std::map<std::string, Currency> SeedBalances = {
    {WangId, *Currency::Parse("1523.6")},
    {LiId, *Currency::Parse("860.25")},
    {"310107199002203017", Currency()},
    {"310112201507084421", Currency()},
};

} // namespace

std::string CheckoutRequest::Xml() const {
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("Root");
    SetIfGiven(Row(root, "CheckoutInfo"), "VAC01", visit);
    // root.child finds the CheckoutInfo section just made by Row, which is the only one at this
    // point.
    pugi::xml_node list = root.child("CheckoutInfo").append_child("VAIList");
    for (const std::string& bill : bills)
        list.append_child("VAI01").text() = bill.c_str();
    pugi::xml_node pay = Row(root, "PayInfo");
    pay.append_attribute("ACF01") = 1;
    SetIfGiven(pay, "IAS37", total);
    SetIfGiven(pay, "BCE01", operatorId);
    SetIfGiven(pay, "BCE03", operatorName);
    SetIfGiven(pay, "VAI01C", billText);
    // The card is the only IAR1 attribute set; without it IAR1 carries just RecordID.
    SetIfGiven(Row(root, "IAR1"), "IAK04", card);
    return Text(document);
}

std::string RefundXml(const std::string& serial, const std::string& visit) {
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("Root");
    SetIfGiven(Row(root, "RefundInfo"), "VAC01", visit);
    // The IAR1 row is written with only its RecordID.
    Row(root, "IAR1");
    SetIfGiven(Row(root, "PayInfo"), "IAS12", serial);
    return Text(document);
}

std::string StayRequest::Xml(InsuranceCommand code) const {
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("Root");
    auto registration = [&] {
        pugi::xml_node row = Row(root, "RegInfo");
        SetIfGiven(row, "VAE01", stay);
        SetIfGiven(row, "VAA15", idNumber);
        row.append_attribute("AloneCall") = 1;
    };
    auto insurance = [&] {
        pugi::xml_node row = Row(root, "IAR1");
        SetIfGiven(row, "IAR01", iar01);
        row.append_attribute("ACF01") = 2;
        SetIfGiven(row, "VAA07", stay);
        row.append_attribute("IAA01") = 1;
        SetIfGiven(row, "IAK04", card);
        // IAI03 is always "21" and IAA01 always 1, whatever the request holds.
        SetIfGiven(row, "IAI03", "21");
        SetIfGiven(row, "IAR25", regNo);
    };
    auto refund = [&] {
        pugi::xml_node row = Row(root, "RefundInfo");
        SetIfGiven(row, "IAS01", settlementId);
        SetIfGiven(row, "IAS12", serial);
    };
    auto checkout = [&] {
        pugi::xml_node row = Row(root, "CheckoutInfo");
        SetIfGiven(row, "SettleAmount", settleAmount);
        SetIfGiven(row, "SettleCount", "0");
        SetIfGiven(row, "MidCheckout", mid);
        row.append_attribute("AloneCall") = 1;
    };
    // Exactly the sections the command header names, so that every run of the driver also
    // holds the header to what the driver reads.
    const std::map<std::string_view, std::function<void()>> writers = {
        {"/Root/RegInfo", registration},
        {"/Root/IAR1", insurance},
        {"/Root/RefundInfo", refund},
        {"/Root/CheckoutInfo", checkout}};
    // The document's sections come in the order RequestSections lists them. A listed section with
    // no writer above makes writers.at throw std::out_of_range.
    std::span<const std::string_view> sections = core::RequestSections(code);
    // The management window's other commands carry what its upload carries.
    static constexpr std::string_view Management[] = {"/Root/IAR1", "/Root/RegInfo"};
    // The fallback applies only to codes above UploadFees and up to UndoMedicalRecord inclusive,
    // and only when the header lists no sections.
    if (sections.empty() && core::CodeOf(code) > core::CodeOf(InsuranceCommand::UploadFees) &&
        core::CodeOf(code) <= core::CodeOf(InsuranceCommand::UndoMedicalRecord))
        sections = Management;
    if (sections.empty())
        throw std::logic_error("no request sections for command " +
                               std::to_string(core::CodeOf(code)));
    for (const std::string_view section : sections)
        writers.at(section)();
    return Text(document);
}

// A missing section, row or attribute yields "", because pugixml's null nodes give an empty value.
std::string Answer::Attr(const char* section, const char* name) const {
    return document.child("Root").child(section).child("Ie").attribute(name).value();
}

Workstation::Workstation(const fs::path& home, const std::string& hospitalText,
                         const std::string& failures, const std::string& lostAnswers) {
    // WorkPath ends in "/" and points at home/work, which must exist before the driver runs.
    fs::create_directories(home / "work");
    m_host = ComPtr<FakeHost>(new FakeHost());
    m_host->pathInfo.WorkPath = (home / "work").string() + "/";
    // The failure and lost-answer settings reach the driver through this "Vx.Insurance" module.
    // Failures read like "100203:message", as DemoCatalogueTest passes it.
    auto* source = new ParameterSource();
    source->failures = failures;
    source->lostAnswers = lostAnswers;
    m_host->extensionModules["Vx.Insurance"] = ComPtr<IUnknown>(source);
    m_host->Library().connectionMode = 1;
    m_host->Library().connectionObject =
        core::MakeDbConnectionObject(std::make_shared<db::Connection>(hospitalText));
    // m_library.Open receives the host pointer, so the host and its connection must be set up
    // first. A non-empty error string aborts construction.
    const std::string error = m_library.Open(BuiltFolder() / "libVXSI_Demo.so", m_host.Get());
    if (!error.empty())
        throw std::runtime_error(error);
}

Workstation::~Workstation() {
    m_library.Close();
}

std::unique_ptr<Answer> Workstation::Run(InsuranceCommand code, const std::string& xml,
                                         int institution) {
    auto answer = std::make_unique<Answer>();
    // Execute writes its answer into the text it is given, so the caller's xml is copied, not
    // reused.
    std::string text = xml;
    int result = -1;
    m_library.component->Execute(core::CodeOf(code), institution, text, result);
    answer->result = core::ResultOf(result);
    answer->text = text;
    // LastError is fetched only when the command was not Done. The body is parsed unless it
    // Failed, so a result in between carries both.
    if (answer->result != CommandResult::Done)
        m_library.component->LastError(answer->error);
    if (answer->result != CommandResult::Failed)
        answer->document.load_string(text.c_str());
    return answer;
}

void DemoCentreTest::SetUp() {
    if (!fs::exists(BuiltFolder() / "libVXSI_Demo.so"))
        GTEST_SKIP() << "not built: " << BuiltFolder() / "libVXSI_Demo.so";
    database = TestDatabase::Create(GetParam());
    if (!database)
        GTEST_SKIP() << "VX_TEST_PG 未设置，跳过 PostgreSQL";
    // The process id keeps parallel test processes apart. remove_all clears anything left under
    // the same name from an earlier run.
    folder = fs::temp_directory_path() / ("vx_demo_centre_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    // The three schema files run in order, each split into single statements before execution.
    for (const char* file : {"01_hospital.sql", "02_insurance.sql", "03_host.sql"})
        for (const std::string& statement :
             db::sql::SplitStatements(ReadFile(SourceRoot() / "host" / "demo" / "schema" / file)))
            database->Connection().Execute(statement);
    host::RegisterHostProcedures();
}

void DemoCentreTest::TearDown() {
    // The centre is released before its ledger folder is removed and before the database it reads
    // goes away.
    m_centre.reset();
    fs::remove_all(folder);
    database.reset();
}

std::unique_ptr<Workstation> DemoCentreTest::StartWorkstation(const std::string& name,
                                                              const std::string& failures,
                                                              const std::string& lostAnswers) {
    return std::make_unique<Workstation>(folder / name, database->ConnectionText(), failures,
                                         lostAnswers);
}

namespace {
std::string StatementText(db::Connection& connection, int number,
                          std::initializer_list<Variant> args) {
    // Static, so repository.sql is read once for all tests. The text is chosen by statement number
    // and the connection's dialect, then the args are formatted into it.
    static const host::SqlRepository repository =
        host::SqlRepository::Load((SourceRoot() / "host" / "sql" / "repository.sql").string());
    return Format(repository.Text(number, connection.Dialect()), args);
}
} // namespace

// Seeds one patient (15) with stay 900001, bill 1 and an IAR1 insurance row on card YB3101000001.
// The three fees below total 100.10 + 200.25 + 55.00 = 355.35.
void DemoCentreTest::SeedStay() {
    db::Connection& db = database->Connection();
    db.Execute("insert into BDN1 (BDN01, BDN02) values ('1', '西药')");
    db.Execute(
        "insert into BBY1 (BBY01, BBY04, BBY05, BDN01) values (1, 'X0001', '头孢克肟分散片', "
        "'1')");
    db.Execute(
        "insert into VAA1 (VAA01, VAA05, VAA15) values (15, '王建国', '310104196505123614')");
    db.Execute("insert into VAE1 (VAE01, VAA01, VAE11, VAE44) values (900001, 15, "
               "'2026-12-01 09:00:00', 1)");
    db.Execute("insert into VAI1 (VAI01, VAA01, VAA07, ACF01, VAI04, VAI13) values "
               "(1, 15, 900001, 2, 'D000000001', '2026-12-01 20:00:00')");
    for (const auto& [id, amount] : {std::pair{1, "100.10"}, {2, "200.25"}, {3, "55.00"}})
        AddStayFee(id, amount);
    db.Execute("insert into IAR1 (IAR01, ACF01, VAA01, VAA07, IAA01, IAK04, IAK05, IAI03, IAR32) "
               "values (1, 2, 15, 900001, 1, 'YB3101000001', '310100000001', '21', 0)");
    db.Execute("insert into IAJ1 (IAJ01, IAA01, IAJ03, IAJ04, IAJ05) values "
               "(1, 1, '住院费用上传', '当前正在上传费用的病人列表', ',')");
}

void DemoCentreTest::AddStayFee(int id, const std::string& amount, int state) {
    db::Query insert(database->Connection());
    // :Amount appears twice, so VAJ36 and VAJ38 both get the same amount. state fills VAJ05.
    insert.SetText("insert into VAJ1 (VAJ01, VAI01, VAA01, VAA07, ACF01, BBY01, VAJ05, VAJ36, "
                   "VAJ38, VAJ46) values (:VAJ01, 1, 15, 900001, 2, 1, :VAJ05, :Amount, :Amount, "
                   "'2026-12-01 20:00:00')");
    insert.SetParam("VAJ01", Variant(id))
        .SetParam("VAJ05", Variant(state))
        .SetParam("Amount", Variant(*Currency::Parse(amount)));
    insert.ExecSQL();
}

void DemoCentreTest::RunStatement(int number, std::initializer_list<Variant> args) {
    database->Connection().Execute(StatementText(database->Connection(), number, args));
}

std::vector<std::map<std::string, std::string>>
DemoCentreTest::StatementRows(int number, std::initializer_list<Variant> args) {
    db::Query query(database->Connection());
    query.SetText(StatementText(database->Connection(), number, args));
    query.Open();
    std::vector<std::map<std::string, std::string>> rows;
    while (query.Next()) {
        // Each row maps column names to their text values, so tests compare rows regardless of
        // each backend's native types.
        std::map<std::string, std::string>& row = rows.emplace_back();
        for (int i = 0; i < query.ColumnCount(); ++i)
            row[query.Column(i).name] = query.Value(i).AsText();
    }
    return rows;
}

std::int64_t DemoCentreTest::Scalar(const std::string& sql) {
    db::Query query(database->Connection());
    query.SetText(sql);
    query.Open();
    // -1 means no row came back, which keeps it apart from a count of 0.
    return query.Next() ? query.Value(0).AsInt64() : -1;
}

std::int64_t DemoCentreTest::CentreScalar(const std::string& sql) {
    demo::DemoState& centre = Centre();
    db::Query query(centre.Db());
    // Centre queries name tables in braces, and centre.Sql turns that text into the statement run
    // on the centre's database.
    query.SetText(centre.Sql(sql));
    query.Open();
    return query.Next() ? query.Value(0).AsInt64() : -1;
}

demo::DemoState& DemoCentreTest::Centre() {
    // The centre is found from the hospital database's connection text and a ledger folder under
    // this test's folder. Tests that never ask for it never create it.
    if (!m_centre)
        m_centre = std::make_unique<demo::DemoState>(demo::ResolveCentreLocation(
            {database->ConnectionText()}, "", (folder / "ledger").string()));
    return *m_centre;
}

std::vector<LedgerRow> DemoCentreTest::Ledger() {
    demo::DemoState& centre = Centre();
    std::vector<LedgerRow> rows;
    {
        db::Query settled(centre.Db());
        // Account is stored as a scaled integer and turned back with Currency::FromScaled.
        settled.SetText(centre.Sql("select Serial, State, Account from {DemoOutptSettle} "
                                   "order by Serial"));
        settled.Open();
        while (settled.Next())
            rows.push_back({settled.Value(0).AsText(), settled.Value(1).AsInt(),
                            Currency::FromScaled(settled.Value(2).AsInt64())});
    }
    for (LedgerRow& row : rows) {
        db::Query hospital(database->Connection());
        hospital.SetText("select IAS31, IAS46 from IAS1 where IAS12 = :Serial");
        hospital.SetParam("Serial", Variant(row.serial));
        hospital.Open();
        // A settlement with no IAS1 row keeps the hospital fields as the row was built. More than
        // one IAS1 row for a serial is reported as a failure.
        if (!hospital.Next())
            continue;
        row.hospitalState = hospital.Value(0).AsInt();
        row.hospitalAccount = hospital.Value(1).AsCurrency();
        EXPECT_FALSE(hospital.Next()) << "two IAS1 rows for " << row.serial;
    }
    return rows;
}

Currency DemoCentreTest::Balance(const std::string& idNumber) {
    demo::DemoState& centre = Centre();
    db::Query query(centre.Db());
    query.SetText(centre.Sql("select Balance from {DemoInsured} where IDNumber = :ID"));
    query.SetParam("ID", Variant(idNumber));
    query.Open();
    // An unknown ID number gives a zero Currency instead of an error.
    return query.Next() ? Currency::FromScaled(query.Value(0).AsInt64()) : Currency();
}

void DemoCentreTest::ExpectCentreAndHospitalAgree() {
    const std::vector<LedgerRow> rows = Ledger();
    for (const LedgerRow& row : rows) {
        EXPECT_EQ(row.hospitalState, row.state) << row.serial;
        EXPECT_EQ(row.hospitalAccount, row.account) << row.serial;
    }
    // Together with the per-row checks, this means the hospital's IAS1 rows and the centre's
    // settlements correspond one to one.
    EXPECT_EQ(Scalar("select count(*) from IAS1"), std::int64_t(rows.size()))
        << "every IAS1 row belongs to a settlement of the centre";
    demo::DemoState& centre = Centre();
    for (const auto& [idNumber, seed] : SeedBalances) {
        Currency taken;
        {
            db::Query sum(centre.Db());
            // Only State = 1 settlements count as taken. coalesce makes a person with none sum to
            // 0, so Li's balance should stay 860.25.
            sum.SetText(centre.Sql("select coalesce(sum(Account), 0) from {DemoOutptSettle} "
                                   "where IDNumber = :ID and State = 1"));
            sum.SetParam("ID", Variant(idNumber));
            sum.Open();
            sum.Next();
            taken = Currency::FromScaled(sum.Value(0).AsInt64());
        }
        EXPECT_EQ(Balance(idNumber), seed - taken) << idNumber;
    }
}

} // namespace vx::test
