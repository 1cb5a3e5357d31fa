#pragma once
// The hospital database as the host owns it: the database named by --db, the connection the
// host shares with the module, a read-only second connection on the same database, the SQL
// repository for that backend and the host's procedures.
#include "db/ConnectionString.h"
#include "db/Dialect.h"
#include "sql/SqlRepository.h"

#include <memory>
#include <string>

namespace vx::db {
class Connection;
}

namespace vx::host {

class HostApplication;

class HostDatabase {
public:
    /// `dbUrl` is "sqlite:PATH" or "postgresql://..." (a "Key=Value;..." text works too);
    /// empty means the demo database under `homeDir`. Registers the host's procedures and
    /// loads the repository found from `binDir`. Nothing is opened yet. Throws DbError for a
    /// text that names no database.
    HostDatabase(const std::string& dbUrl, const std::string& homeDir, const std::string& binDir);
    ~HostDatabase();
    HostDatabase(const HostDatabase&) = delete;
    HostDatabase& operator=(const HostDatabase&) = delete;

    /// "Provider=...;...;Initial Catalog=NAME" with the password as given (mask before logging).
    std::string ConnectionText() const { return m_settings.ToString(); }
    std::string MaskedConnectionText() const { return m_settings.Masked(); }
    db::SqlDialect Dialect() const;

    /// The shared connection, opened on first use (a SQLite file and its folder are created).
    /// Throws DbError when the database cannot be opened.
    std::shared_ptr<db::Connection> Connection();
    /// The read-only connection, opened on first use. Throws DbError.
    std::shared_ptr<db::Connection> SlaveConnection();

    const SqlRepository& Repository() const { return m_repository; }
    /// The file the repository came from; empty when none was found.
    const std::string& RepositoryPath() const { return m_repositoryPath; }
    /// The statement text for this backend, or a text containing "不存在".
    std::string SqlText(int number) const;

private:
    db::ConnectionString m_settings;
    SqlRepository m_repository;
    std::string m_repositoryPath;
    std::shared_ptr<db::Connection> m_connection;
    std::shared_ptr<db::Connection> m_slave;
};

/// "<homeDir>/demo.db"
std::string DefaultDatabaseFile(const std::string& homeDir);
/// "sqlite:<homeDir>/demo.db"
std::string DefaultDatabaseUrl(const std::string& homeDir);

/// Opens nothing yet: plugs the database named by `dbUrl` (empty: the demo database under the
/// host's home) into the host's services: statement texts by number, the shared and the
/// read-only connection objects (opened when first asked for; a failure is logged and the
/// module gets no object) and the connection string. Passwords reach the log masked only.
void AttachDatabase(HostApplication& host, const std::string& dbUrl);

} // namespace vx::host
