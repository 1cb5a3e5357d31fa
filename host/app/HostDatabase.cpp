/*
 * Builds the host's database from a URL and plugs it into the host's services, opening nothing
 * until a connection is first asked for. AttachDatabase constructs a HostDatabase, which resolves
 * the connection settings, registers the host's procedures and loads the SQL repository. It then
 * logs the masked connection text and installs lambdas into HostServices that hold shared pointers
 * to the database and to a ConnectionObjects, so both live as long as those services do.
 * HostDatabase caches each db::Connection once it opens, and ConnectionObjects caches the wrapped
 * object per slot, so repeated requests return the same object.
 */
#include "app/HostDatabase.h"

#include "app/HostApplication.h"
#include "connection/DbConnectionObject.h"
#include "db/Connection.h"
#include "errors/VxError.h"
#include "hostapi/DbConnection.h"
#include "services/GridConfig.h"
#include "services/HostServices.h"
#include "sql/DocumentStatements.h"
#include "sql/HostProcedures.h"
#include "text/PrivateFiles.h"

#include <filesystem>

namespace vx::host {

namespace {

constexpr const char* LogModule = "vxhost";
constexpr const char* LogSource = "HostDatabase";

// An empty dbUrl falls back to the demo SQLite URL, so homeDir "/h" gives "sqlite:/h/demo.db".
db::ConnectionString SettingsFor(const std::string& dbUrl, const std::string& homeDir) {
    db::ConnectionString settings =
        db::ConnectionString::FromText(dbUrl.empty() ? DefaultDatabaseUrl(homeDir) : dbUrl);
    // The module tells the development database by its catalogue name, so there is always one.
    if (settings.Get("Initial Catalog").empty())
        settings.Set("Initial Catalog", settings.DatabaseName());
    return settings;
}

/// A new SQLite database file (and folder) is its owner's alone: it holds patient data, and
/// SQLite gives its journals the file's mode.
void CreateSqliteFile(const db::ConnectionString& settings) {
    // Only a SQLite database is a local file; other backends are left untouched here.
    if (settings.Backend() != db::BackendKind::Sqlite)
        return;
    // Either spelling of the data source key is accepted.
    const std::string name = settings.GetAny({"Data Source", "DataSource"});
    if (name.empty() || name.front() == ':' || name.rfind("file:", 0) == 0)
        return; // in memory, or a URI that names its own options
    const std::filesystem::path file = name;
    try {
        // A bare name such as "x.db" has no parent path, so only the file itself is created.
        if (file.has_parent_path())
            CreatePrivateFolders(file.parent_path().string());
        CreatePrivateFile(file.string());
    } catch (const std::exception&) {
        // Opening reports what is wrong with the place.
    }
}

/// Hands out one connection object per connection, opening it when first asked for.
class ConnectionObjects {
public:
    // The shared pointer keeps the database alive for as long as the service lambdas hold this
    // object.
    ConnectionObjects(HostApplication& host, std::shared_ptr<HostDatabase> database)
        : m_host(host), m_database(std::move(database)) {}

    ComPtr<IUnknown> Main() { return Get(m_main, false); }
    ComPtr<IUnknown> Slave() { return Get(m_slave, true); }

private:
    // The slot stays empty when opening throws, so the next request tries to open again instead of
    // caching the failure.
    ComPtr<IUnknown> Get(ComPtr<IUnknown>& slot, bool slave) {
        if (slot)
            return slot;
        try {
            // HostDatabase assigns its cached connection only after make_shared succeeds, so a
            // failed open is retried there too.
            auto connection = slave ? m_database->SlaveConnection() : m_database->Connection();
            slot = core::MakeDbConnectionObject(std::move(connection));
        } catch (const std::exception& e) {
            // Without an object the module reports the missing connection itself.
            m_host.Log().Write(5, LogModule, LogSource,
                               slave ? "打开只读连接失败" : "打开数据库失败",
                               m_database->MaskedConnectionText() + "\n" + e.what());
        }
        return slot;
    }

    HostApplication& m_host;
    std::shared_ptr<HostDatabase> m_database;
    ComPtr<IUnknown> m_main;
    ComPtr<IUnknown> m_slave;
};

} // namespace

std::string DefaultDatabaseFile(const std::string& homeDir) {
    return (std::filesystem::path(homeDir) / "demo.db").string();
}

std::string DefaultDatabaseUrl(const std::string& homeDir) {
    return "sqlite:" + DefaultDatabaseFile(homeDir);
}

HostDatabase::HostDatabase(const std::string& dbUrl, const std::string& homeDir,
                           const std::string& binDir)
    : m_settings(SettingsFor(dbUrl, homeDir)) {
    RegisterHostProcedures();
    RegisterDocumentStatements();
    // When no file is found, the repository stays default-constructed, and AttachDatabase logs the
    // missing file.
    m_repositoryPath = SqlRepository::FindFile(binDir);
    if (!m_repositoryPath.empty())
        m_repository = SqlRepository::Load(m_repositoryPath);
}

HostDatabase::~HostDatabase() = default;

// Any backend other than Postgres, including SQLite, maps to the SQLite dialect.
db::SqlDialect HostDatabase::Dialect() const {
    return m_settings.Backend() == db::BackendKind::Postgres ? db::SqlDialect::Postgres
                                                             : db::SqlDialect::Sqlite;
}

std::shared_ptr<db::Connection> HostDatabase::Connection() {
    if (!m_connection) {
        // The private file and folders are created before the first open of the read-write
        // connection; SlaveConnection never creates them.
        CreateSqliteFile(m_settings);
        m_connection = std::make_shared<db::Connection>(m_settings.ToString());
    }
    return m_connection;
}

std::shared_ptr<db::Connection> HostDatabase::SlaveConnection() {
    if (!m_slave) {
        db::OpenOptions options;
        options.readOnly = true;
        // Same connection text as the main connection, differing only in the read-only option.
        m_slave = std::make_shared<db::Connection>(m_settings.ToString(), options);
    }
    return m_slave;
}

std::string HostDatabase::SqlText(int number) const {
    return m_repository.Text(number, Dialect());
}

void AttachDatabase(HostApplication& host, const std::string& dbUrl) {
    auto database =
        std::make_shared<HostDatabase>(dbUrl, host.Settings().HomeDir(), host.Paths().BinPath);
    host.Log().Write(0, LogModule, LogSource, "数据库", database->MaskedConnectionText());
    if (database->RepositoryPath().empty())
        host.Log().Write(5, LogModule, LogSource, "SQL脚本库",
                         "找不到SQL脚本库文件 repository.sql");

    // The service lambdas below capture shared pointers to database and objects, which share
    // ownership of the database.
    auto objects = std::make_shared<ConnectionObjects>(host, database);
    HostServices& services = host.Services();
    services.sqlText = [database](int number) { return database->SqlText(number); };
    services.connection = [objects]() { return objects->Main(); };
    services.slaveConnection = [objects]() { return objects->Slave(); };
    services.connectionString = [database]() { return database->ConnectionText(); };
    AttachHostServices(host); // picker, find dialog, privileges, printing
    // The grid configuration gets the raw db::Connection through HostDatabase rather than the
    // wrapped object, still opened on first call.
    services.serviceFactories["IVXGridConfig"] =
        MakeGridConfigFactory(host, [database] { return database->Connection(); });
}

} // namespace vx::host
