/*
 * Presents a libpq text-format result as a row source: the constructor reads each column's type,
 * spelled name and server type OID once, Next advances a cursor that starts before the first row,
 * and Value converts the current field's text by its column type.
 */
#include "db/postgres/PgStatement.h"

#include "db/NameCase.h"
#include "errors/VxError.h"

namespace vx::db::postgres {

PgRows::PgRows(ResultPtr result, std::string_view statement) : m_result(std::move(result)) {
    PGresult* r = m_result.get();
    const NameSpeller speller(statement);
    m_rowCount = PQntuples(r);
    for (int i = 0; i < PQnfields(r); ++i) {
        ColumnInfo column = ColumnFromType(PQftype(r, i), PQfmod(r, i));
        column.name = speller.Spell(PQfname(r, i));
        m_columns.push_back(std::move(column));
        m_types.push_back(PQftype(r, i));
    }
}

bool PgRows::Next() {
    // The cursor starts at -1, so the first call moves to row 0; an empty result gives false at
    // once, and past the end the cursor stays at m_rowCount.
    if (m_row < m_rowCount)
        ++m_row;
    return m_row < m_rowCount;
}

Variant PgRows::Value(int index) const {
    if (m_row < 0 || m_row >= m_rowCount)
        throw VxError("数据集没有当前记录");
    if (index < 0 || index >= ColumnCount())
        throw VxError("字段序号超出范围：" + std::to_string(index));
    if (PQgetisnull(m_result.get(), m_row, index))
        return Variant();
    const std::string_view text(PQgetvalue(m_result.get(), m_row, index),
                                PQgetlength(m_result.get(), m_row, index));
    return ValueFromText(text, m_columns[index].type, m_types[index]);
}

} // namespace vx::db::postgres
