#pragma once
// Running sums of a memory table's numeric fields over the rows it shows. The table adds a
// row when it becomes visible (loaded, posted, let through by the filter) and takes it back
// when it goes, so a footer total is read at once however many rows there are, instead of
// being gathered by a pass over every row.
#include "memtable/FieldDef.h"
#include "values/Currency.h"
#include "values/Variant.h"

#include <cstdint>
#include <vector>

namespace vx {

/// The non-null values of one numeric field and their sum: money exactly, other numbers as a
/// double (integers are summed exactly, then given as the nearest double).
struct ColumnSum {
    std::int64_t count = 0;
    bool money = false;
    Currency currency; ///< the sum of a money field
    double number = 0; ///< the sum of any other numeric field
};

class ColumnSums final {
public:
    /// Follows the numeric fields of `defs`, every sum zero.
    void Reset(const std::vector<FieldDef>& defs);
    /// Every sum back to zero, the fields kept.
    void Clear();
    bool Tracks(int column) const {
        return column >= 0 && std::size_t(column) < m_slotOf.size() && m_slotOf[column] >= 0;
    }
    /// A row (its FieldCount() cells) comes into the sums or leaves them.
    void Add(const Variant* cells);
    void Subtract(const Variant* cells);
    /// Tracked columns only.
    ColumnSum Get(int column) const;
    /// The sum as it reads when one row's `stored` value shows as `shown` instead.
    ColumnSum GetReplacing(int column, const Variant& stored, const Variant& shown) const;

private:
    enum class Kind : unsigned char { Money, Integer, Float };
    struct Accumulator {
        int column = -1;
        Kind kind = Kind::Float;
        std::int64_t count = 0;
        // Money (scaled) and integers add modulo 2^64: taking a value back undoes adding it
        // exactly, and the sum is right whenever it fits, even if a partial sum did not.
        std::uint64_t exact = 0;
        // Floats: a compensated (Neumaier) sum, so that values added and taken back over a
        // long session leave no drift; values that are not finite are counted apart, so that
        // taking one back restores a finite sum.
        double sum = 0;
        double compensation = 0;
        std::int64_t nans = 0;
        std::int64_t positiveInfinities = 0;
        std::int64_t negativeInfinities = 0;

        void Take(const Variant& value, int sign);
        ColumnSum Result() const;
    };

    std::vector<int> m_slotOf; ///< by field: index into m_accumulators, -1 for other fields
    std::vector<Accumulator> m_accumulators;
};

} // namespace vx
