/*
 * Holds the process-wide registry of procedure handlers and scalar functions in two maps, both
 * keyed by a normalized name and guarded by one shared mutex. ProcedureCall carries one call's
 * argument values, its output flags, its rows and its affected count between the query and the
 * handler.
 */
#include "db/Procedures.h"

#include "db/DbError.h"
#include "db/detail/TextUtil.h"

#include <mutex>

namespace vx::db {

namespace {
// Trims the name, drops a "dbo." prefix in any case and lowers the rest, so " dbo.GetVer " and
// "getver" share the key "getver".
std::string RegistryKey(std::string_view name) {
    name = detail::TrimView(name);
    if (detail::StartsWithNoCase(name, "dbo."))
        name.remove_prefix(4);
    return detail::Lower(name);
}
} // namespace

ProcedureCall::ProcedureCall(std::string name, std::vector<Variant> arguments,
                             std::vector<bool> output)
    : m_name(std::move(name)), m_arguments(std::move(arguments)), m_output(std::move(output)) {
    // Makes the flags exactly as long as the arguments: missing flags become false and extra ones
    // are dropped.
    m_output.resize(m_arguments.size(), false);
}

const Variant& ProcedureCall::Arg(std::size_t index) const {
    // The message gives the 1-based position, so index 2 is reported as argument 3.
    if (index >= m_arguments.size())
        throw DbError(ErrorCategory::Other, "",
                      "存储过程 " + m_name + " 缺少第 " + std::to_string(index + 1) + " 个参数");
    return m_arguments[index];
}

bool ProcedureCall::IsOutput(std::size_t index) const {
    return index < m_output.size() && m_output[index];
}

void ProcedureCall::SetOutput(std::size_t index, Variant value) {
    if (!IsOutput(index))
        throw DbError(ErrorCategory::Other, "",
                      "存储过程 " + m_name + " 的第 " + std::to_string(index + 1) +
                          " 个参数不是输出参数");
    // The value replaces the argument itself, so Arg(index) returns it afterwards; the query reads
    // it back from there.
    m_arguments[index] = std::move(value);
}

void ProcedureCall::SetRows(RowSet rows) {
    // Rewound so that the query reads from the first row.
    rows.Rewind();
    m_rows = std::move(rows);
}

RowSet ProcedureCall::TakeRows() {
    // A second call, or a call with no rows set, gives an empty RowSet.
    RowSet rows = m_rows ? std::move(*m_rows) : RowSet();
    m_rows.reset();
    return rows;
}

ProcedureRegistry& ProcedureRegistry::Global() {
    static ProcedureRegistry registry;
    return registry;
}

void ProcedureRegistry::RegisterProcedure(std::string_view name, ProcedureHandler handler) {
    std::unique_lock lock(m_mutex);
    m_procedures[RegistryKey(name)] = std::move(handler);
}

void ProcedureRegistry::RegisterScalar(std::string_view name, ScalarFunction function) {
    std::unique_lock lock(m_mutex);
    m_scalars[RegistryKey(name)] = std::move(function);
    // Bumped under the lock, so cached translations that checked for scalar names can tell they
    // are stale.
    ++m_scalarGeneration;
}

bool ProcedureRegistry::UnregisterProcedure(std::string_view name) {
    std::unique_lock lock(m_mutex);
    return m_procedures.erase(RegistryKey(name)) > 0;
}

bool ProcedureRegistry::UnregisterScalar(std::string_view name) {
    std::unique_lock lock(m_mutex);
    // Bumped even when no function was registered under the name.
    ++m_scalarGeneration;
    return m_scalars.erase(RegistryKey(name)) > 0;
}

std::optional<ProcedureHandler> ProcedureRegistry::FindProcedure(std::string_view name) const {
    std::shared_lock lock(m_mutex);
    const auto it = m_procedures.find(RegistryKey(name));
    return it == m_procedures.end() ? std::nullopt : std::optional(it->second);
}

std::optional<ScalarFunction> ProcedureRegistry::FindScalar(std::string_view name) const {
    std::shared_lock lock(m_mutex);
    const auto it = m_scalars.find(RegistryKey(name));
    return it == m_scalars.end() ? std::nullopt : std::optional(it->second);
}

bool ProcedureRegistry::HasScalar(std::string_view name) const {
    std::shared_lock lock(m_mutex);
    return m_scalars.count(RegistryKey(name)) > 0;
}

} // namespace vx::db
