#pragma once
// Rows held in memory behind the row-stream interface: what a procedure handler hands back,
// and a way to keep the rows of an open query after its statement is gone.
#include "values/RowSource.h"

#include <cstddef>
#include <vector>

namespace vx::db {

class RowSet final : public IRowSource {
public:
    RowSet() = default;
    explicit RowSet(std::vector<ColumnInfo> columns) : m_columns(std::move(columns)) {}

    /// Reads every remaining row of `source`.
    static RowSet ReadAll(IRowSource& source);

    /// Throws VxError when the row's width differs from the column count.
    void AddRow(std::vector<Variant> row);
    std::size_t RowCount() const { return m_rows.size(); }
    const std::vector<Variant>& Row(std::size_t index) const { return m_rows.at(index); }
    /// Before the first row again.
    void Rewind() { m_current = -1; }

    int ColumnCount() const override { return static_cast<int>(m_columns.size()); }
    const ColumnInfo& Column(int index) const override { return m_columns.at(index); }
    bool Next() override;
    /// Throws VxError before the first row and after the last.
    Variant Value(int index) const override;

private:
    std::vector<ColumnInfo> m_columns;
    std::vector<std::vector<Variant>> m_rows;
    long long m_current = -1;
};

} // namespace vx::db
