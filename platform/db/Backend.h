#pragma once
// What each backend implements (one session, statement, error-mapping and factory file set per
// backend). Connection and Query are the only users; nothing above the database layer sees it.
#include "db/ConnectionString.h"
#include "db/Dialect.h"
#include "values/FieldType.h"
#include "values/RowSource.h"
#include "values/Variant.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

namespace vx::db::detail {

struct BoundValue {
    Variant value;
    FieldType type = FieldType::Unknown; ///< the parameter's declared type, if any
};

/// The value of a named parameter; throws DbError for a name the query does not know.
using ParameterLookup = std::function<BoundValue(std::string_view name)>;

struct ExecuteRequest {
    std::string_view sql;       ///< already rewritten for the backend; may hold several statements
    bool bindParameters = true; ///< false: `:name` is not touched, the text goes as it is
    const ParameterLookup* lookup = nullptr;
    bool wantRows = false;  ///< keep the rows of the last statement
    int timeoutSeconds = 0; ///< 0: no limit
};

struct ExecuteResult {
    std::unique_ptr<IRowSource> rows; ///< when rows were wanted; no columns if none came back
    std::int64_t rowsAffected = 0;    ///< rows inserted, updated or deleted, all statements
};

class SessionBackend {
public:
    virtual ~SessionBackend() = default;

    virtual SqlDialect Dialect() const = 0;
    /// False after Close() and after the server was lost.
    virtual bool IsOpen() const = 0;
    virtual void Close() noexcept = 0;

    /// Runs every statement of the text in order. Throws DbError; a lost server also closes.
    virtual ExecuteResult Execute(const ExecuteRequest& request) = 0;

    virtual void Begin() = 0;
    virtual void Commit() = 0;
    virtual void Rollback() = 0;
    virtual bool InTransaction() const = 0;

    virtual bool HasTable(std::string_view table) = 0;
    virtual bool HasColumn(std::string_view table, std::string_view column) = 0;
};

/// Both throw DbError (Connection) when the database cannot be opened.
std::unique_ptr<SessionBackend> OpenSqliteSession(const ConnectionString& settings, bool readOnly);
std::unique_ptr<SessionBackend> OpenPostgresSession(const ConnectionString& settings,
                                                    bool readOnly);

} // namespace vx::db::detail
