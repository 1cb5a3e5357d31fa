#pragma once
// A forward-only stream of typed rows: what a query hands to a memory table when it loads.
#include "values/FieldType.h"
#include "values/Variant.h"

#include <string>

namespace vx {

struct ColumnInfo {
    std::string name;
    FieldType type = FieldType::String;
    int size = 0; ///< characters for text columns, 0 when unknown or not sized
};

class IRowSource {
public:
    virtual ~IRowSource() = default;
    virtual int ColumnCount() const = 0;
    virtual const ColumnInfo& Column(int index) const = 0;
    /// Moves to the next row; false at the end. Call before reading the first row.
    virtual bool Next() = 0;
    /// The value of a column of the current row; null for SQL NULL.
    virtual Variant Value(int index) const = 0;
};

} // namespace vx
