// A downloaded charge catalogue stored as the window stores it: the centre's answer read into
// the catalogue record, then saved a batch of 1,000 items per statement through the record's
// save statement and the host's handler (which matches each item by institution and code),
// against a bare pugixml parse of the same answer and a bare prepared libsqlite3 insert of the
// same rows, committed per 1,000 rows as well. Both write into the demo schema's IAH1.
#include "BenchSupport.h"

#include "db/Connection.h"
#include "db/Query.h"
#include "demo/DemoSchema.h"
#include "errors/VxError.h"
#include "sql/HostProcedures.h"
#include "sql/SqlRepository.h"
#include "tables/TIAH1Helper.h"
#include "tables/TableStore.h"
#include "xml/XmlDocument.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>
#include <sqlite3.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using vx::bench::Side;

// Rows per SaveRows call on the project side and per commit on the bare side, so both commit
// equally often: 100,000 rows give 100 commits each.
constexpr int Batch = 1000;
constexpr int Institution = 1;

/// The columns the demo centre answers, in its order.
const std::vector<std::string>& AnswerColumns() {
    // Built once and reused. The bare side binds column i at parameter i + 2, because parameter 1
    // is the key IAH01.
    static const std::vector<std::string> columns = {
        "IAA01", "IAH04", "IAH05", "IAH06", "IAH07", "IAF03", "IAE03", "ABBRP",
        "ABBRW", "IAH14", "IAH15", "IAH16", "IAH17", "IAH18", "IAH25", "IAH31",
        "IAH32", "ACF01", "IAH45", "IAW03", "IAH49", "IAH50", "IAH63", "IAH66"};
    return columns;
}

/// A centre's answer of `rows` items, as the demo driver writes it.
std::string Answer(int rows) {
    // Sums are switched off before the rows go in, so filling 100,000 or 1,000,000 rows does not
    // keep running totals.
    auto catalogue = TVXSIDataSet::Create<TIAH1Helper>();
    vx::MemTable& table = catalogue->Table();
    table.SetKeepsSums(false);
    const vx::DateTime updated = vx::DateTime::FromParts(2026, 11, 1);
    for (int i = 0; i < rows; ++i) {
        table.Append();
        // Codes are unique per row: row 0 gives X100000000 and row 41 gives X100000041. IAH63
        // repeats the same code.
        const std::string code = "X" + std::to_string(100000000 + i);
        table.SetFieldValue("IAA01", vx::Variant(Institution));
        table.SetFieldValue("IAH04", vx::Variant(code));
        table.SetFieldValue("IAH05", vx::Variant("阿莫西林胶囊 " + std::to_string(i % 997)));
        table.SetFieldValue("IAF03", vx::Variant(std::to_string(11 + i % 7)));
        table.SetFieldValue("IAE03", vx::Variant(std::string(i % 3 ? "02" : "01")));
        table.SetFieldValue("ABBRP", vx::Variant(std::string("AMXLJN")));
        table.SetFieldValue("IAH14", vx::Variant(std::string("0.25g*24粒")));
        table.SetFieldValue("IAH15", vx::Variant(std::string("胶囊剂")));
        table.SetFieldValue("IAH16", vx::Variant(std::string("盒")));
        table.SetFieldValue("IAH17", vx::Variant(vx::Currency::FromDouble(12.5 + i % 100)));
        table.SetFieldValue("IAH18", vx::Variant(vx::Currency::FromDouble(15 + i % 100)));
        table.SetFieldValue("IAH25", vx::Variant(vx::Currency::FromDouble(0.1)));
        table.SetFieldValue("IAH31", vx::Variant(1));
        table.SetFieldValue("IAH32", vx::Variant(std::string("华北制药股份有限公司")));
        table.SetFieldValue("ACF01", vx::Variant(3));
        table.SetFieldValue("IAH45", vx::Variant(updated));
        table.SetFieldValue("IAW03", vx::Variant(std::string("B")));
        table.SetFieldValue("IAH49", vx::Variant(updated));
        table.SetFieldValue("IAH63", vx::Variant(code));
        table.SetFieldValue("IAH66", vx::Variant(std::string("阿莫西林胶囊")));
        table.Post();
    }
    // The answer is made once per measure and is untimed. Both sides then read the same text.
    auto document = vx::core::CreateXmlDocument();
    catalogue->WriteXML(*document, TIAH1Helper::NodePath);
    std::string text;
    document->GetXML(text);
    return text;
}

/// The demo schema in a file of its own.
struct SchemaFile {
    // The tables are created through a connection that closes when this constructor ends. Each
    // side gets its own file, named by its stem, so the two never share a database.
    explicit SchemaFile(const char* stem) : file(stem) {
        vx::db::Connection connection("sqlite:" + file.Path());
        vx::host::demo::DemoSchema::Load(VX_SOURCE_DIR "/host/demo/schema").Create(connection);
    }
    vx::bench::TempFile file;
};

/// The record's statements over one connection and the host's repository, as the module's
/// data module runs them.
class BenchStore final : public vx::core::ITableStore {
public:
    BenchStore(vx::db::Connection& connection, vx::host::SqlRepository repository)
        : m_connection(connection), m_repository(std::move(repository)) {}

    // The statement text is looked up by number for the dialect of this connection.
    std::string StatementText(int sqlNumber) override {
        return *m_repository.Find(sqlNumber, m_connection.Dialect());
    }
    void Execute(int, const std::vector<vx::Variant>&) override {}
    void Open(int, const std::vector<vx::Variant>&, vx::MemTable&) override {}
    // Each call prepares a fresh query from the repository text, binds every parameter by name
    // with its type, and executes it.
    void ExecuteNamed(int sqlNumber, const std::vector<vx::core::TStoreParam>& params,
                      vx::MemTable*, const std::string&) override {
        vx::db::Query query(m_connection);
        query.SetText(StatementText(sqlNumber));
        for (const vx::core::TStoreParam& p : params) {
            vx::db::Parameter& parameter = query.Param(p.name);
            parameter.type = p.type;
            parameter.value = p.value;
        }
        query.ExecSQL();
    }
    vx::ComPtr<vx::hostapi::TVXXMLDocument> CreateXmlDocument() override {
        return vx::core::CreateXmlDocument();
    }

private:
    vx::db::Connection& m_connection;
    vx::host::SqlRepository m_repository;
};

// Member order matters: the schema creates the file before the connection opens it, and the store
// needs the connection.
struct ProjectSide {
    ProjectSide()
        : schema("catalogue_project"), connection("sqlite:" + schema.file.Path()),
          store(std::make_shared<BenchStore>(
              connection,
              vx::host::SqlRepository::Load(VX_SOURCE_DIR "/host/sql/repository.sql"))) {
        // The host procedures are registered and this store is installed process-wide, so the
        // record's saves run over this connection.
        vx::host::RegisterHostProcedures();
        vx::core::InstallTableStore(store);
    }
    void Download(const std::string& answer) {
        auto catalogue = TVXSIDataSet::Create<TIAH1Helper>();
        catalogue->Table().SetKeepsSums(false);
        // The answer is read into the record, which is positioned at its first row. SaveRows is
        // then called with Batch until it returns no positive count.
        catalogue->ReadXMLText(answer, TIAH1Helper::NodePath);
        catalogue->First();
        while (catalogue->SaveRows(TIAH1Helper::OpDownload, Batch) > 0) {
        }
    }
    // Untimed before each run. Core_KeyCounter is emptied along with IAH1, so every run starts
    // from the same key state and an empty table.
    void Reset() {
        connection.Execute("delete from IAH1");
        connection.Execute("delete from Core_KeyCounter");
    }
    SchemaFile schema;
    vx::db::Connection connection;
    std::shared_ptr<BenchStore> store;
};

struct BareSide {
    // The schema file already holds the tables by the time sqlite3_open runs, because the member
    // is constructed first.
    BareSide() : schema("catalogue_bare") { sqlite3_open(schema.file.Path().c_str(), &db); }
    ~BareSide() { sqlite3_close(db); }
    void Exec(const char* sql) const { sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

    /// The answer parsed, each row's attributes bound by name into one prepared insert.
    void Download(const std::string& answer) const {
        pugi::xml_document document;
        document.load_buffer(answer.data(), answer.size());
        const std::vector<std::string>& columns = AnswerColumns();
        // IAH01 comes first and is fed by a running key. With the 24 answer columns there are 25
        // placeholders: IAA01 is bound at 2 and IAH66 at 25.
        std::string names = "IAH01", values = "?";
        std::map<std::string, int> position;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            names += ", " + columns[i];
            values += ", ?";
            position[columns[i]] = static_cast<int>(i) + 2;
        }
        sqlite3_stmt* insert = nullptr;
        // The parse and the prepare happen inside the timed run, just as the project side parses
        // within its run.
        sqlite3_prepare_v2(db, ("insert into IAH1 (" + names + ") values (" + values + ")").c_str(),
                           -1, &insert, nullptr);
        int key = 0;
        Exec("BEGIN IMMEDIATE");
        // Only Ie elements under Root/IAH1 are inserted. Attributes that are not answer columns
        // are skipped.
        for (pugi::xml_node row : document.child("Root").child("IAH1").children("Ie")) {
            sqlite3_bind_int(insert, 1, ++key);
            for (pugi::xml_attribute attribute : row.attributes()) {
                const auto found = position.find(attribute.name());
                if (found != position.end())
                    sqlite3_bind_text(insert, found->second, attribute.value(), -1, SQLITE_STATIC);
            }
            sqlite3_step(insert);
            sqlite3_reset(insert);
            // Bindings are cleared so that a row missing an attribute stores NULL rather than the
            // previous row's value.
            sqlite3_clear_bindings(insert);
            // With 2,500 rows, commits fall after rows 1,000 and 2,000, and the final COMMIT
            // writes the last 500. When the row count is a multiple of 1,000, the final COMMIT
            // closes an empty transaction.
            if (key % Batch == 0) {
                Exec("COMMIT");
                Exec("BEGIN IMMEDIATE");
            }
        }
        Exec("COMMIT");
        sqlite3_finalize(insert);
    }
    // Only the table is emptied, because the key restarts at 0 in every Download.
    void Reset() const { Exec("delete from IAH1"); }

    SchemaFile schema;
    sqlite3* db = nullptr;
};

} // namespace

int main(int argc, char** argv) {
    return vx::bench::RunMain(argc, argv, [](int rows) {
        // 2.0 is the limit printed after the ratio on the measure's line.
        vx::bench::AddMeasure("catalogue_download", rows, 2.0, [rows] {
            // Both sides and the answer are held by shared_ptr, so the closures can copy them and
            // keep them alive for as long as the measure runs.
            auto answer = std::make_shared<const std::string>(Answer(rows));
            auto project = std::make_shared<ProjectSide>();
            auto bare = std::make_shared<BareSide>();
            return std::pair<Side, Side>{
                Side{[project, answer] { project->Download(*answer); },
                     [project] { project->Reset(); }},
                Side{[bare, answer] { bare->Download(*answer); }, [bare] { bare->Reset(); }}};
        });
    });
}
