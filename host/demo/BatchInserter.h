#pragma once
// Inserts many rows into one table quickly: rows are bound as parameters of a multi-row
// INSERT that is prepared once per batch size, so that the demo generator's hundreds of
// thousands of rows take seconds on either backend. Values never become SQL text.
#include "values/Variant.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vx::db {
class Connection;
class Query;
} // namespace vx::db

namespace vx::host::demo {

class BatchInserter {
public:
    /// `rowsPerStatement` 0 picks 500 rows, fewer where that would pass 30,000 parameters.
    BatchInserter(db::Connection& connection, std::string table, std::vector<std::string> columns,
                  int rowsPerStatement = 0);
    /// Flushes what is pending; errors there are the caller's to see through Flush().
    ~BatchInserter();
    BatchInserter(const BatchInserter&) = delete;
    BatchInserter& operator=(const BatchInserter&) = delete;

    /// Throws VxError when the row's width differs from the column count; DbError from the
    /// database when a full batch is written.
    void Add(std::vector<Variant> row);
    /// Writes the pending rows.
    void Flush();
    /// Rows added so far.
    std::int64_t Count() const { return m_count; }
    const std::string& Table() const { return m_table; }

private:
    std::string InsertText(int rows) const;
    void Write(db::Query& query, std::size_t rows);

    db::Connection& m_connection;
    std::string m_table;
    std::vector<std::string> m_columns;
    std::size_t m_rowsPerStatement;
    std::unique_ptr<db::Query> m_fullBatch;
    std::vector<Variant> m_pending;
    std::int64_t m_count = 0;
};

} // namespace vx::host::demo
