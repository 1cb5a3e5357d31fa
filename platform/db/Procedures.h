#pragma once
// Stored procedures and server functions of the hospital database live in the host as C++
// handlers. The registry is one per process and filled by the host at start, so every
// connection sees the same handlers, including one the module opens itself.
//
// A statement "exec NAME 'a', 12, NULL, :p, :q output" calls the procedure handler with the
// argument values (literals read, parameters taken from the query); the argument texts never
// become SQL. The handler gets the connection the statement runs on and can run its own
// statements there with bound parameters; it may set the OUTPUT arguments, which go back into
// the query's parameters, and may hand back rows, which the query then offers.
//
// "select dbo.NAME(args)" calls a registered scalar function instead and gives one row with one
// column (e.g. the database version, read from a settings table).
//
// Names are case-blind; a "dbo." prefix is ignored. Register before use, from one thread.
#include "db/RowSet.h"
#include "values/Variant.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <vector>

namespace vx::db {

class Connection;

class ProcedureCall {
public:
    ProcedureCall(std::string name, std::vector<Variant> arguments, std::vector<bool> output);

    const std::string& Name() const { return m_name; }
    std::size_t ArgCount() const { return m_arguments.size(); }
    /// Throws DbError naming the procedure when there are fewer arguments.
    const Variant& Arg(std::size_t index) const;
    bool IsOutput(std::size_t index) const;
    /// Throws DbError unless the argument was marked OUTPUT in the statement.
    void SetOutput(std::size_t index, Variant value);

    void SetRows(RowSet rows);
    void SetRowsAffected(std::int64_t count) { m_rowsAffected = count; }

    // Read by the query after the handler returns.
    bool HasRows() const { return m_rows.has_value(); }
    RowSet TakeRows();
    std::int64_t RowsAffected() const { return m_rowsAffected; }

private:
    std::string m_name;
    std::vector<Variant> m_arguments;
    std::vector<bool> m_output;
    std::optional<RowSet> m_rows;
    std::int64_t m_rowsAffected = 0;
};

using ProcedureHandler = std::function<void(Connection&, ProcedureCall&)>;
using ScalarFunction = std::function<Variant(Connection&, const std::vector<Variant>& arguments)>;

class ProcedureRegistry {
public:
    /// The process's registry.
    static ProcedureRegistry& Global();

    /// Adds or replaces.
    void RegisterProcedure(std::string_view name, ProcedureHandler handler);
    void RegisterScalar(std::string_view name, ScalarFunction function);
    /// False when nothing was registered under the name.
    bool UnregisterProcedure(std::string_view name);
    bool UnregisterScalar(std::string_view name);

    /// A copy, so that a handler may re-register while it runs.
    std::optional<ProcedureHandler> FindProcedure(std::string_view name) const;
    std::optional<ScalarFunction> FindScalar(std::string_view name) const;
    bool HasScalar(std::string_view name) const;
    /// Changes whenever a scalar function comes or goes (translations that looked for one are
    /// then out of date).
    std::uint64_t ScalarGeneration() const { return m_scalarGeneration.load(); }

private:
    std::atomic<std::uint64_t> m_scalarGeneration{0};
    mutable std::shared_mutex m_mutex;
    std::map<std::string, ProcedureHandler> m_procedures;
    std::map<std::string, ScalarFunction> m_scalars;
};

} // namespace vx::db
