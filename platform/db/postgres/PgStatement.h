#pragma once
// The rows of a PostgreSQL result, read in text format.
#include "db/postgres/PgTypes.h"
#include "values/RowSource.h"

#include <libpq-fe.h>

#include <memory>
#include <string_view>
#include <vector>

namespace vx::db::postgres {

struct ResultDeleter {
    void operator()(PGresult* result) const noexcept { PQclear(result); }
};
using ResultPtr = std::unique_ptr<PGresult, ResultDeleter>;

class PgRows final : public IRowSource {
public:
    /// `statement` gives column names their spelling (see NameCase.h).
    PgRows(ResultPtr result, std::string_view statement);

    int ColumnCount() const override { return static_cast<int>(m_columns.size()); }
    const ColumnInfo& Column(int index) const override { return m_columns.at(index); }
    bool Next() override;
    Variant Value(int index) const override;

private:
    ResultPtr m_result;
    std::vector<ColumnInfo> m_columns;
    std::vector<Oid> m_types;
    int m_rowCount = 0;
    int m_row = -1;
};

} // namespace vx::db::postgres
