#pragma once
// The dataset the layer above opens and executes: a statement text with named `:name`
// parameters, run on a connection that may change between runs (main or read-only).
//
// With parameter checking on (the default) the parameters are read from the text whenever it
// is set: each `:name` outside literals and comments ("::" is a cast, not a parameter), once
// per name, case-blind. With checking off the text goes to the database as it is.
//
// Before it runs, the text is translated for the backend (see Dialect.h): procedure calls go
// to the registered C++ handlers and their OUTPUT arguments come back into the parameters.
//
// Open() makes the rows readable through IRowSource (forward only: Next() before the first
// row); ExecSQL() runs without keeping rows. Both report to the connection's execute events
// and throw DbError.
#include "db/Connection.h"
#include "db/Dialect.h"
#include "values/FieldType.h"
#include "values/RowSource.h"
#include "values/Variant.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vx::db {

namespace detail {
struct BoundValue;
struct CachedStatement;
} // namespace detail

enum class ParamDirection { Input, Output, InputOutput };

struct Parameter {
    std::string name;
    /// Unknown: the value's own type is sent. Otherwise the value is converted to this type
    /// before it is bound (a text "12" for an Integer parameter goes as 12).
    FieldType type = FieldType::Unknown;
    ParamDirection direction = ParamDirection::Input;
    Variant value;
};

class Query final : public IRowSource {
public:
    explicit Query(Connection& connection, bool checkParameters = true);
    ~Query() override;
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    Connection& GetConnection() const { return *m_connection; }
    /// Closes the query first.
    void SetConnection(Connection& connection);
    /// Binds to another connection; rows not read yet stay readable (held in memory).
    void RebindKeepingRows(Connection& connection);

    const std::string& Text() const { return m_text; }
    /// Closes the query and, with checking on, builds the parameter list anew (values are
    /// dropped); a parameter written as ":p OUTPUT" becomes InputOutput.
    void SetText(std::string text);
    bool CheckParameters() const { return m_checkParameters; }
    void SetCheckParameters(bool check);

    /// Seconds; unset (the default) takes the connection's.
    std::optional<int> CommandTimeout() const { return m_commandTimeout; }
    /// 0 or less means no limit.
    void SetCommandTimeout(int seconds) { m_commandTimeout = seconds < 0 ? 0 : seconds; }
    void UseConnectionTimeout() { m_commandTimeout.reset(); }

    std::vector<Parameter>& Parameters() { return m_params; }
    const std::vector<Parameter>& Parameters() const { return m_params; }
    /// Case-blind; null when absent.
    Parameter* FindParam(std::string_view name);
    const Parameter* FindParam(std::string_view name) const;
    /// Throws DbError when absent.
    Parameter& Param(std::string_view name);
    /// Sets a parameter's value; throws DbError when absent.
    Query& SetParam(std::string_view name, Variant value);

    /// Runs the statement and keeps its rows (none when it returns none).
    void Open();
    /// Runs the statement; the rows inserted, updated or deleted (0 when none).
    std::int64_t ExecSQL();
    void Close();
    bool IsOpen() const { return m_rows != nullptr; }
    std::int64_t RowsAffected() const { return m_rowsAffected; }

    // IRowSource, valid while open; reading a closed query throws DbError.
    int ColumnCount() const override;
    const ColumnInfo& Column(int index) const override;
    bool Next() override;
    Variant Value(int index) const override;

    /// Case-blind; -1 when there is no such column.
    int ColumnIndex(std::string_view name) const;
    /// The value of a column of the current row by name; throws VxError "字段名称 %s 不存在."
    Variant Value(std::string_view name) const;

private:
    void Run(bool wantRows);
    void RunPlan(const std::shared_ptr<detail::CachedStatement>& statement, bool wantRows);
    void RunSql(const std::shared_ptr<detail::CachedStatement>& statement, bool wantRows);
    /// The values for the statement's parameter names, in their order.
    std::span<const detail::BoundValue>
    BoundValues(const std::shared_ptr<detail::CachedStatement>& statement);
    /// Maps each of the statement's names to a parameter, once per statement text.
    void MapParameters(const detail::CachedStatement& statement);
    void RunProcedure(const StatementPlan& plan, bool wantRows);
    void RunScalar(const StatementPlan& plan);
    void ParseParameters();
    Variant ArgumentValue(const CallArgument& argument);
    IRowSource& Rows() const;

    Connection* m_connection;
    std::string m_text;
    bool m_checkParameters;
    std::optional<int> m_commandTimeout;
    std::vector<Parameter> m_params;
    /// The statement last run and, for each of its names, the index of the parameter.
    std::shared_ptr<detail::CachedStatement> m_mapped;
    std::vector<std::size_t> m_positions;
    std::vector<detail::BoundValue> m_bound;
    std::unique_ptr<IRowSource> m_rows;
    std::int64_t m_rowsAffected = 0;
};

} // namespace vx::db
