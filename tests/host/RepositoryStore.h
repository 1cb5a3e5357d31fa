#pragma once
// The exchange records' ports over a test database and the repository's own statements, filled
// as the module's data module fills them: statements by number with their text arguments'
// quotes doubled (the statement texts hold the quotes), named statements with typed, bound
// parameters.
#include "HostTestDatabase.h"
#include "app/HostDatabase.h"
#include "db/Query.h"
#include "demo/DemoSchema.h"
#include "errors/VxError.h"
#include "records/RecordServices.h"
#include "sql/HostProcedures.h"
#include "tables/TableStore.h"
#include "text/Format.h"
#include "xml/XmlDocument.h"

#include <memory>
#include <span>
#include <string>
#include <vector>

namespace vx::host::test {

class RepositoryStore final : public core::ITableStore, public core::IRecordServices {
public:
    RepositoryStore(db::Connection& connection, const HostDatabase& database)
        : m_connection(connection), m_database(database) {}

    /// What CompareDBVersion answers.
    int version = 1;

    std::string StatementText(int sqlNumber) override { return m_database.SqlText(sqlNumber); }
    void Execute(int sqlNumber, const std::vector<Variant>& args) override {
        m_connection.Execute(Filled(sqlNumber, args));
    }
    void Open(int sqlNumber, const std::vector<Variant>& args, MemTable& into) override {
        OpenText(Filled(sqlNumber, args), into);
    }
    void ExecuteNamed(int sqlNumber, const std::vector<core::TStoreParam>& params, MemTable* result,
                      const std::string&) override {
        db::Query query(m_connection);
        query.SetText(StatementText(sqlNumber));
        for (const core::TStoreParam& p : params) {
            db::Parameter* parameter = query.FindParam(p.name);
            if (!parameter)
                throw VxError(Format("语句%d没有参数:%s", {sqlNumber, p.name}));
            parameter->type = p.type;
            parameter->value = p.value;
        }
        if (!result) {
            query.ExecSQL();
            return;
        }
        query.Open();
        result->Close();
        result->LoadFromRowSource(query, LoadMode::Rebuild);
    }
    ComPtr<hostapi::TVXXMLDocument> CreateXmlDocument() override {
        return core::CreateXmlDocument();
    }
    int CompareDBVersion(const std::string&) override { return version; }
    core::RecordUser CurrentUser() override { return {1, "系统管理员"}; }
    void OpenText(const std::string& text, MemTable& into) override {
        db::Query query(m_connection, false);
        query.SetText(text);
        query.Open();
        into.LoadFromRowSource(query, LoadMode::Rebuild);
    }

private:
    std::string Filled(int sqlNumber, std::vector<Variant> args) {
        for (Variant& arg : args) {
            if (arg.Type() != VariantType::Text)
                continue;
            std::string doubled;
            for (char c : arg.AsText())
                doubled += c == '\'' ? "''" : std::string(1, c);
            arg = Variant(doubled);
        }
        return Format(StatementText(sqlNumber), std::span<const Variant>(args));
    }

    db::Connection& m_connection;
    const HostDatabase& m_database;
};

/// A suite on every backend whose records reach the demo schema through a RepositoryStore.
class RecordsDbTest : public BackendTest {
protected:
    /// Creates the demo schema with the host's procedures, runs `rows` (the suite's own rows)
    /// and installs the store as the records' ports (nothing when the backend is skipped).
    void SetUpRecords(const std::string& rows) {
        BackendTest::SetUp();
        if (IsSkipped())
            return;
        RegisterHostProcedures();
        demo::DemoSchema::Load(SchemaDirectory()).Create(Db());
        Db().Execute(rows);
        database = std::make_unique<HostDatabase>(Database().ConnectionText(), "", "");
        store = std::make_shared<RepositoryStore>(Db(), *database);
        core::InstallTableStore(store);
        core::InstallRecordServices(store);
    }
    void TearDown() override {
        core::InstallTableStore(nullptr);
        core::InstallRecordServices(nullptr);
    }

    std::unique_ptr<HostDatabase> database;
    std::shared_ptr<RepositoryStore> store;
};

} // namespace vx::host::test
