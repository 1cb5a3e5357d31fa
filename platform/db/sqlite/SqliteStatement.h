#pragma once
// The rows of a SQLite statement. Column types come from the declared types; a column without
// one (an expression) takes its type from its first non-null value, so rows are read ahead
// until every such column has one (or the rows end).
#include "values/RowSource.h"

#include <deque>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace vx::db::sqlite {

/// The one statement a cached text keeps for its next run.
struct StatementSlot {
    sqlite3_stmt* idle = nullptr;
    bool open = true; ///< false once the cached text is gone: returned statements are finalised
};

/// A statement whose user is done goes back, reset, to its empty slot, or is finalised.
struct StatementDeleter {
    std::shared_ptr<StatementSlot> slot; ///< null: always finalise
    void operator()(sqlite3_stmt* stmt) const noexcept;
};
using StatementPtr = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

class SqliteRows final : public IRowSource {
public:
    /// `stmt` has been stepped once; `hasRow` is whether that step gave a row. Throws DbError
    /// when reading ahead fails.
    SqliteRows(sqlite3* db, StatementPtr stmt, bool hasRow);

    int ColumnCount() const override { return static_cast<int>(m_columns.size()); }
    const ColumnInfo& Column(int index) const override { return m_columns.at(index); }
    bool Next() override;
    Variant Value(int index) const override;

private:
    using Row = std::vector<Variant>;

    void DescribeColumns();
    void ReadAheadForTypes(bool hasRow);
    /// The current row as SQLite holds it: integers, doubles, texts, bytes and nulls.
    Row ReadNative() const;
    void ReadNativeInto(Row& row) const;
    void ConvertInPlace(Row& row) const;
    /// Steps; false at the end. Throws DbError.
    bool Step();
    Row Converted(Row native) const;

    sqlite3* m_db;
    StatementPtr m_stmt;
    std::vector<ColumnInfo> m_columns;
    std::vector<bool> m_typeKnown;
    std::deque<Row> m_ahead;
    Row m_current;
    bool m_onRow = false;
    bool m_done = false;
};

} // namespace vx::db::sqlite
