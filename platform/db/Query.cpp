/*
 * Runs one statement text on a connection: Run gets the cached translation for the text and
 * dispatches its plan to the backend, to the rollback action, to a registered procedure handler or
 * to a scalar function. Parameters are scanned from the text when checking is on, matched to the
 * prepared statement's names without regard to case, and sent as pointers to their values,
 * converted to their declared type only when needed. The results end in m_rows and m_rowsAffected,
 * which Close clears and the row accessors read.
 */
#include "db/Query.h"

#include "db/Backend.h"
#include "db/Procedures.h"
#include "db/RowSet.h"
#include "db/SqlText.h"
#include "db/StatementCache.h"
#include "db/detail/TextUtil.h"
#include "memtable/FieldDef.h"

#include <unordered_map>

namespace vx::db {

namespace {

// Returned rather than thrown, so that each caller throws it.
DbError UnknownParameter(std::string_view name) {
    return DbError(ErrorCategory::Other, "", "参数 " + std::string(name) + " 未定义");
}

/// The parameter's value in its declared type; Variant's conversions throw VxError.
Variant ConvertedValue(const Parameter& p) {
    // A null value stays null whatever the declared type; a type the switch does not list keeps
    // the value as it is.
    const Variant& v = p.value;
    if (v.IsNull())
        return v;
    switch (p.type) {
    case FieldType::String:
    case FieldType::WideString:
    case FieldType::FixedChar:
    case FieldType::Memo:
    case FieldType::FmtMemo:
        return v.IsText() ? v : Variant(v.AsText());
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::Word:
    case FieldType::AutoInc:
        return Variant(v.AsInt());
    case FieldType::LargeInt:
        return Variant(v.AsInt64());
    case FieldType::Boolean:
        return Variant(v.AsBool());
    case FieldType::Float:
        return Variant(v.AsDouble());
    case FieldType::Currency:
    case FieldType::BCD:
        return Variant(v.AsCurrency());
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime:
        return Variant(v.AsDateTime());
    case FieldType::Blob:
    case FieldType::Bytes:
    case FieldType::VarBytes:
    case FieldType::Graphic:
    case FieldType::TypedBinary:
        return Variant(v.AsBytes());
    default:
        return v;
    }
}

// Counts each byte that is not a UTF-8 continuation byte (10xxxxxx), so "张三" (6 bytes) gives 2.
int Utf8Length(const std::string& text) {
    int count = 0;
    for (unsigned char c : text)
        count += (c & 0xC0) != 0x80 ? 1 : 0;
    return count;
}

// A text column is as wide as its characters, at least 1; a null value gives a String column of
// width 0.
ColumnInfo ColumnForValue(const std::string& name, const Variant& value) {
    switch (value.Type()) {
    case VariantType::Bool:
        return {name, FieldType::Boolean, 0};
    case VariantType::Int:
        return {name, FieldType::Integer, 0};
    case VariantType::Int64:
        return {name, FieldType::LargeInt, 0};
    case VariantType::Double:
        return {name, FieldType::Float, 0};
    case VariantType::Currency:
        return {name, FieldType::Currency, 0};
    case VariantType::DateTime:
        return {name, FieldType::DateTime, 0};
    case VariantType::Bytes:
        return {name, FieldType::Blob, 0};
    case VariantType::Text: {
        const int length = Utf8Length(std::get<std::string>(value.Raw()));
        return {name, FieldType::String, length > 0 ? length : 1};
    }
    case VariantType::Null:
        break;
    }
    return {name, FieldType::String, 0};
}

} // namespace

Query::Query(Connection& connection, bool checkParameters)
    : m_connection(&connection), m_checkParameters(checkParameters) {}

Query::~Query() = default;

void Query::SetConnection(Connection& connection) {
    Close();
    m_connection = &connection;
}

void Query::RebindKeepingRows(Connection& connection) {
    // Rebinding to the same connection keeps the rows as they are.
    if (&connection == m_connection)
        return;
    if (m_rows) {
        // The rows may still be read from the old connection's statement: keep what is left.
        auto kept = std::make_unique<RowSet>(RowSet::ReadAll(*m_rows));
        m_rows = std::move(kept);
    }
    m_connection = &connection;
}

void Query::SetText(std::string text) {
    // Closed first, so rows of the old text are never read under the new one.
    Close();
    m_text = std::move(text);
    ParseParameters();
}

void Query::SetCheckParameters(bool check) {
    // The parameter list is rebuilt from the text, so values set earlier are lost.
    m_checkParameters = check;
    ParseParameters();
}

// A name used twice, in any case, becomes one parameter; an OUTPUT mark on any use makes it
// InputOutput, so ":a ... :A output" gives one parameter "a" of direction InputOutput.
void Query::ParseParameters() {
    m_params.clear();
    if (!m_checkParameters)
        return;
    for (auto& ref : sql::ScanParameters(m_text)) {
        Parameter* existing = FindParam(ref.name);
        if (!existing) {
            m_params.push_back(Parameter{std::move(ref.name), FieldType::Unknown,
                                         ParamDirection::Input, Variant()});
            existing = &m_params.back();
        }
        if (ref.markedOutput)
            existing->direction = ParamDirection::InputOutput;
    }
}

Parameter* Query::FindParam(std::string_view name) {
    for (auto& p : m_params) {
        if (detail::EqualsNoCase(p.name, name))
            return &p;
    }
    return nullptr;
}

const Parameter* Query::FindParam(std::string_view name) const {
    // The non-const overload changes nothing, so the cast only reuses its search.
    return const_cast<Query*>(this)->FindParam(name);
}

Parameter& Query::Param(std::string_view name) {
    if (Parameter* p = FindParam(name))
        return *p;
    throw UnknownParameter(name);
}

// Returns the query, so that calls can be chained.
Query& Query::SetParam(std::string_view name, Variant value) {
    Param(name).value = std::move(value);
    return *this;
}

void Query::Open() {
    Run(true);
}

std::int64_t Query::ExecSQL() {
    Run(false);
    return m_rowsAffected;
}

void Query::Close() {
    m_rows.reset();
    m_rowsAffected = 0;
}

void Query::Run(bool wantRows) {
    // Closed before running, so a failed run leaves no rows or count from the previous one.
    Close();
    Connection& connection = *m_connection;
    connection.NotifyBefore(m_text);
    try {
        const std::shared_ptr<detail::CachedStatement> statement =
            connection.Statement(m_text, m_checkParameters);
        RunPlan(statement, wantRows);
    } catch (const DbError& error) {
        Close();
        connection.NotifyAfter(m_text, &error);
        throw;
    } catch (const VxAbort&) {
        Close();
        throw;
    } catch (const std::exception& other) {
        // Handler failures and value conversions reach the caller as database errors, so that
        // the events see every failure.
        Close();
        const DbError error(ErrorCategory::Other, "", other.what());
        connection.NotifyAfter(m_text, &error);
        throw error;
    }
    // Reached only on success, so each run sends NotifyAfter at most once.
    connection.NotifyAfter(m_text, nullptr);
}

void Query::RunPlan(const std::shared_ptr<detail::CachedStatement>& statement, bool wantRows) {
    Connection& connection = *m_connection;
    const StatementPlan& plan = statement->plan;
    switch (plan.kind) {
    case StatementPlan::Kind::Sql:
        RunSql(statement, wantRows);
        break;
    case StatementPlan::Kind::RollbackIfInTransaction:
        if (connection.InTransaction())
            connection.Rollback();
        // Open on this statement gets an empty row set rather than an unopened query.
        if (wantRows)
            m_rows = std::make_unique<RowSet>();
        break;
    case StatementPlan::Kind::Procedure:
        RunProcedure(plan, wantRows);
        break;
    case StatementPlan::Kind::ScalarFunction:
        RunScalar(plan);
        break;
    }
}

void Query::RunSql(const std::shared_ptr<detail::CachedStatement>& statement, bool wantRows) {
    Connection& connection = *m_connection;
    detail::ExecuteRequest request;
    request.values = BoundValues(statement);
    request.wantRows = wantRows;
    // The query's own timeout wins; without one the connection's timeout applies.
    request.timeoutSeconds = m_commandTimeout.value_or(connection.CommandTimeout());
    detail::ExecuteResult result = connection.Session().Execute(*statement->prepared, request);
    m_rowsAffected = result.rowsAffected;
    m_rows = std::move(result.rows);
}

// m_positions[i] becomes the m_params index for the prepared statement's i-th name; a name with no
// parameter throws before anything runs.
void Query::MapParameters(const detail::CachedStatement& statement) {
    const std::vector<std::string>& names = statement.prepared->Names();
    std::unordered_map<std::string, std::size_t> indexOf;
    indexOf.reserve(m_params.size());
    for (std::size_t i = 0; i < m_params.size(); ++i)
        indexOf.emplace(detail::Lower(m_params[i].name), i); // the first of a name wins
    m_positions.clear();
    m_positions.reserve(names.size());
    for (const auto& name : names) {
        const auto it = indexOf.find(detail::Lower(name));
        if (it == indexOf.end())
            throw UnknownParameter(name);
        m_positions.push_back(it->second);
    }
}

std::span<const detail::BoundValue>
Query::BoundValues(const std::shared_ptr<detail::CachedStatement>& statement) {
    const std::vector<std::string>& names = statement->prepared->Names();
    // Callers may change the parameter list between runs: the mapping is checked, not trusted.
    bool mapped = m_mapped == statement && m_positions.size() == names.size();
    for (std::size_t i = 0; mapped && i < names.size(); ++i)
        mapped = m_positions[i] < m_params.size() &&
                 detail::EqualsNoCase(m_params[m_positions[i]].name, names[i]);
    if (!mapped) {
        // Cleared first, so that if MapParameters throws, the half-built mapping is not reused on
        // the next run.
        m_mapped.reset();
        MapParameters(*statement);
        m_mapped = statement;
    }
    m_bound.resize(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        const Parameter& p = m_params[m_positions[i]];
        detail::BoundValue& bound = m_bound[i];
        bound.type = p.type;
        const VariantType sent = VariantTypeOf(StorageKindOf(p.type));
        // Most values already have their declared kind: they are sent without a copy.
        if (p.value.IsNull() || sent == VariantType::Null || p.value.Type() == sent) {
            bound.value = &p.value;
        } else {
            // The converted copy lives in m_bound itself, which the returned span points into.
            bound.converted = ConvertedValue(p);
            bound.value = &bound.converted;
        }
    }
    return m_bound;
}

// A literal goes in as written; a parameter goes in converted to its declared type.
Variant Query::ArgumentValue(const CallArgument& argument) {
    if (argument.parameterName.empty())
        return argument.literal;
    const Parameter* p = FindParam(argument.parameterName);
    if (!p)
        throw UnknownParameter(argument.parameterName);
    return ConvertedValue(*p);
}

void Query::RunProcedure(const StatementPlan& plan, bool wantRows) {
    // A copy of the handler, so the handler may re-register itself while it runs.
    const auto handler = ProcedureRegistry::Global().FindProcedure(plan.routine);
    if (!handler)
        throw DbError(ErrorCategory::Syntax, "", "存储过程 " + plan.routine + " 不存在");
    std::vector<Variant> values;
    std::vector<bool> output;
    for (const auto& argument : plan.arguments) {
        values.push_back(ArgumentValue(argument));
        output.push_back(argument.output);
    }
    ProcedureCall call(plan.routine, std::move(values), std::move(output));
    (*handler)(*m_connection, call);
    // Only OUTPUT arguments given as parameters are written back; an OUTPUT literal has nowhere to
    // go, and an unchanged argument writes back its input value.
    for (std::size_t i = 0; i < plan.arguments.size(); ++i) {
        const auto& argument = plan.arguments[i];
        if (argument.output && !argument.parameterName.empty())
            Param(argument.parameterName).value = call.Arg(i);
    }
    m_rowsAffected = call.RowsAffected();
    if (wantRows)
        m_rows = std::make_unique<RowSet>(call.TakeRows());
}

// The result is one row with one column named plan.columnName and typed from the value: a text
// "5.2" gives a String column of width 3.
void Query::RunScalar(const StatementPlan& plan) {
    const auto function = ProcedureRegistry::Global().FindScalar(plan.routine);
    if (!function)
        throw DbError(ErrorCategory::Syntax, "", "函数 " + plan.routine + " 不存在");
    std::vector<Variant> arguments;
    for (const auto& argument : plan.arguments)
        arguments.push_back(ArgumentValue(argument));
    Variant value = (*function)(*m_connection, arguments);
    auto rows =
        std::make_unique<RowSet>(std::vector<ColumnInfo>{ColumnForValue(plan.columnName, value)});
    rows->AddRow({std::move(value)});
    m_rows = std::move(rows);
}

IRowSource& Query::Rows() const {
    // Throws until Open, or a procedure or rollback run through Open, has produced rows.
    if (!m_rows)
        throw DbError(ErrorCategory::Other, "", "数据集未打开");
    return *m_rows;
}

int Query::ColumnCount() const {
    return Rows().ColumnCount();
}

const ColumnInfo& Query::Column(int index) const {
    return Rows().Column(index);
}

bool Query::Next() {
    return Rows().Next();
}

Variant Query::Value(int index) const {
    return Rows().Value(index);
}

// Case-blind; the first matching column wins, and -1 means no match.
int Query::ColumnIndex(std::string_view name) const {
    const IRowSource& rows = Rows();
    for (int i = 0; i < rows.ColumnCount(); ++i) {
        if (detail::EqualsNoCase(rows.Column(i).name, name))
            return i;
    }
    return -1;
}

Variant Query::Value(std::string_view name) const {
    const int index = ColumnIndex(name);
    // A missing name throws VxError rather than DbError.
    if (index < 0)
        throw VxError("字段名称 " + std::string(name) + " 不存在.");
    return Rows().Value(index);
}

} // namespace vx::db
