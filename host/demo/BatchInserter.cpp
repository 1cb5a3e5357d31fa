/*
 * Collects rows in m_pending as one flat vector of values, row after row. Each full batch is
 * written through a multi-row INSERT created once in m_fullBatch and reused, while Flush writes
 * whatever is left with a one-off statement sized to the remainder. The destructor flushes but
 * swallows any error, so a caller that must see failures calls Flush itself.
 */
#include "demo/BatchInserter.h"

#include "db/Query.h"
#include "errors/VxError.h"

#include <algorithm>

namespace vx::host::demo {

namespace {
// Statements are prepared once and bound by index, so larger batches only save round trips;
// the parameter count stays well under both backends' limits (SQLite 32766, PostgreSQL 65535).
constexpr std::size_t RowsPerStatement = 500;
constexpr std::size_t MostParametersPerStatement = 30000;
} // namespace

BatchInserter::BatchInserter(db::Connection& connection, std::string table,
                             std::vector<std::string> columns, int rowsPerStatement)
    : m_connection(connection), m_table(std::move(table)), m_columns(std::move(columns)) {
    if (m_columns.empty())
        throw VxError("批量插入 " + m_table + " 没有列");
    // Zero or a negative value selects the default: 30000 divided by the column count, clamped to
    // 1..500. Example: 28 columns give 1071, capped to 500; 100 columns give 300.
    m_rowsPerStatement =
        rowsPerStatement > 0
            ? static_cast<std::size_t>(rowsPerStatement)
            : std::clamp<std::size_t>(MostParametersPerStatement / m_columns.size(), 1,
                                      RowsPerStatement);
    m_pending.reserve(m_rowsPerStatement * m_columns.size());
}

BatchInserter::~BatchInserter() {
    try {
        Flush();
    } catch (...) {
        // The transaction around the generator rolls back; nothing more to do here.
    }
}

// Parameters are numbered :p0 upward across all rows. For 2 columns and 2 rows the text ends
// "values (:p0, :p1), (:p2, :p3)".
std::string BatchInserter::InsertText(int rows) const {
    std::string text = "insert into " + m_table + " (";
    for (std::size_t c = 0; c < m_columns.size(); ++c) {
        if (c > 0)
            text += ", ";
        text += m_columns[c];
    }
    text += ") values ";
    int parameter = 0;
    for (int r = 0; r < rows; ++r) {
        text += r > 0 ? ", (" : "(";
        for (std::size_t c = 0; c < m_columns.size(); ++c) {
            if (c > 0)
                text += ", ";
            text += ":p" + std::to_string(parameter++);
        }
        text += ")";
    }
    return text;
}

void BatchInserter::Write(db::Query& query, std::size_t rows) {
    std::vector<db::Parameter>& parameters = query.Parameters();
    const std::size_t count = rows * m_columns.size();
    // This guards against a query whose text was built for a different row count than the one
    // being written.
    if (parameters.size() != count)
        throw VxError("批量插入 " + m_table + " 的参数个数不符");
    // Parameters keep the order they appear in the text, which is the order of m_pending.
    for (std::size_t i = 0; i < count; ++i)
        parameters[i].value = std::move(m_pending[i]);
    query.ExecSQL();
    // clear keeps the vector's capacity, so after the reserve in the constructor later batches do
    // not reallocate.
    m_pending.clear();
}

void BatchInserter::Add(std::vector<Variant> row) {
    if (row.size() != m_columns.size())
        throw VxError("批量插入 " + m_table + " 的行有 " + std::to_string(row.size()) +
                      " 个值，应为 " + std::to_string(m_columns.size()) + " 个");
    for (auto& value : row)
        m_pending.push_back(std::move(value));
    ++m_count;
    // A batch is written exactly when m_pending reaches a full statement's worth of values, so
    // between calls it always holds fewer than one batch.
    if (m_pending.size() < m_rowsPerStatement * m_columns.size())
        return;
    if (!m_fullBatch) {
        m_fullBatch = std::make_unique<db::Query>(m_connection);
        m_fullBatch->SetText(InsertText(static_cast<int>(m_rowsPerStatement)));
    }
    Write(*m_fullBatch, m_rowsPerStatement);
}

void BatchInserter::Flush() {
    if (m_pending.empty())
        return;
    // Add rejects rows of the wrong width, so m_pending always holds whole rows and this division
    // is exact.
    const std::size_t rows = m_pending.size() / m_columns.size();
    db::Query query(m_connection);
    query.SetText(InsertText(static_cast<int>(rows)));
    Write(query, rows);
}

} // namespace vx::host::demo
