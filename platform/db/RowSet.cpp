/*
 * Implements the in-memory row set: ReadAll copies the column descriptions, then every row still
 * left in another source; AddRow appends rows after checking their width; Next and Value move a
 * cursor that starts at -1, before the first row.
 */
#include "db/RowSet.h"

#include "errors/VxError.h"

namespace vx::db {

RowSet RowSet::ReadAll(IRowSource& source) {
    std::vector<ColumnInfo> columns;
    for (int i = 0; i < source.ColumnCount(); ++i)
        columns.push_back(source.Column(i));
    RowSet rows(std::move(columns));
    while (source.Next()) {
        std::vector<Variant> row;
        row.reserve(rows.m_columns.size());
        for (int i = 0; i < rows.ColumnCount(); ++i)
            row.push_back(source.Value(i));
        rows.m_rows.push_back(std::move(row));
    }
    return rows;
}

void RowSet::AddRow(std::vector<Variant> row) {
    if (row.size() != m_columns.size())
        throw VxError("数据行的列数(" + std::to_string(row.size()) + ")与字段数(" +
                      std::to_string(m_columns.size()) + ")不一致");
    m_rows.push_back(std::move(row));
}

// The cursor stops at the row count, so calling Next again after the end keeps returning false and
// never moves further.
bool RowSet::Next() {
    if (m_current < static_cast<long long>(m_rows.size()))
        ++m_current;
    return m_current < static_cast<long long>(m_rows.size());
}

Variant RowSet::Value(int index) const {
    if (m_current < 0 || m_current >= static_cast<long long>(m_rows.size()))
        throw VxError("数据集没有当前记录");
    return m_rows[m_current].at(index);
}

} // namespace vx::db
