#pragma once
// What each backend implements (one session, statement, error-mapping and factory file set per
// backend). Connection and Query are the only users; nothing above the database layer sees it.
#include "db/ConnectionString.h"
#include "db/Dialect.h"
#include "values/FieldType.h"
#include "values/RowSource.h"
#include "values/Variant.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vx::db::detail {

struct BoundValue {
    BoundValue() = default;
    /// A value of its own.
    BoundValue(Variant own, FieldType declared) : converted(std::move(own)), type(declared) {
        value = &converted;
    }
    BoundValue(const BoundValue& other) { *this = other; }
    BoundValue& operator=(const BoundValue& other) {
        converted = other.converted;
        type = other.type;
        value = other.value == &other.converted ? &converted : other.value;
        return *this;
    }

    /// The value to send: the parameter's own, or `converted` when its declared type differs.
    const Variant* value = nullptr;
    Variant converted;
    FieldType type = FieldType::Unknown; ///< the parameter's declared type, if any

    const Variant& Value() const { return *value; }
};

/// A statement text as the backend keeps it between runs: its parameters numbered once and,
/// where the backend can, its prepared statement. Made by SessionBackend::Prepare and kept by
/// the connection's statement cache; it may outlive the session (it then prepares nothing).
class PreparedText {
public:
    virtual ~PreparedText() = default;
    /// The text's parameter names, each once (case-blind), in the order the values are given.
    const std::vector<std::string>& Names() const { return m_names; }

protected:
    std::vector<std::string> m_names;
};

struct ExecuteRequest {
    std::span<const BoundValue> values; ///< one per name of the prepared text, in its order
    bool wantRows = false;              ///< keep the rows of the last statement
    int timeoutSeconds = 0;             ///< 0: no limit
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

    /// `sql` is already rewritten for the backend and may hold several statements. With
    /// `bindParameters` off, `:name` is not touched and the text goes as it is. Throws nothing.
    virtual std::unique_ptr<PreparedText> Prepare(std::string_view sql, bool bindParameters) = 0;
    /// Runs every statement of a text this session prepared, in order. Throws DbError; a lost
    /// server also closes.
    virtual ExecuteResult Execute(PreparedText& text, const ExecuteRequest& request) = 0;

    virtual void Begin() = 0;
    virtual void Commit() = 0;
    virtual void Rollback() = 0;
    virtual bool InTransaction() const = 0;

    virtual bool HasTable(std::string_view table) = 0;
    virtual bool HasColumn(std::string_view table, std::string_view column) = 0;
};

/// Both throw DbError (Connection) when the database cannot be opened. `timeoutSeconds` is the
/// connection's command time-out (0: none), which also bounds waiting for a lock while opening.
std::unique_ptr<SessionBackend> OpenSqliteSession(const ConnectionString& settings, bool readOnly,
                                                  int timeoutSeconds);
std::unique_ptr<SessionBackend> OpenPostgresSession(const ConnectionString& settings,
                                                    bool readOnly);

} // namespace vx::db::detail
