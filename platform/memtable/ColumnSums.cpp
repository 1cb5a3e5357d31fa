/*
 * Keeps one accumulator per numeric field, found through m_slotOf, and updates them as whole rows
 * are added or taken back. Reset chooses each field's kind from its storage. Money and integers
 * sum exactly in a wrapping 64-bit total; other numbers use a compensated double, with non-finite
 * values counted apart. GetReplacing works on a copy, so the running sums never change.
 */
#include "memtable/ColumnSums.h"

#include <cmath>
#include <limits>

namespace vx {

namespace {

// Fields keep one alternative each (ToFieldValue): no conversion to look up.
std::int64_t IntegerOf(const Variant& value) {
    // Reads int32 and int64 directly; any other alternative falls back to AsInt64.
    if (const auto* i = std::get_if<std::int32_t>(&value.Raw()))
        return *i;
    if (const auto* l = std::get_if<std::int64_t>(&value.Raw()))
        return *l;
    return value.AsInt64();
}

double FloatOf(const Variant& value) {
    if (const auto* d = std::get_if<double>(&value.Raw()))
        return *d;
    return value.AsDouble();
}

std::int64_t ScaledMoneyOf(const Variant& value) {
    if (const auto* money = std::get_if<Currency>(&value.Raw()))
        return money->Scaled();
    return value.AsCurrency().Scaled();
}

// Unsigned arithmetic wraps modulo 2^64 rather than overflowing, so subtracting a value cancels
// adding it exactly even if a partial total left the int64 range.
std::uint64_t Added(std::uint64_t total, std::int64_t value, int sign) {
    return sign > 0 ? total + std::uint64_t(value) : total - std::uint64_t(value);
}

} // namespace

// Non-numeric fields keep slot -1 and are skipped by Add and Subtract; the rest get accumulators
// in field order.
void ColumnSums::Reset(const std::vector<FieldDef>& defs) {
    m_slotOf.assign(defs.size(), -1);
    m_accumulators.clear();
    for (std::size_t i = 0; i < defs.size(); ++i) {
        if (!IsNumericField(defs[i].type))
            continue;
        m_slotOf[i] = int(m_accumulators.size());
        Accumulator accumulator;
        accumulator.column = int(i);
        switch (StorageKindOf(defs[i].type)) {
        case StorageKind::Currency:
            accumulator.kind = Kind::Money;
            break;
        case StorageKind::Int32:
        case StorageKind::Int64:
            accumulator.kind = Kind::Integer;
            break;
        default:
            accumulator.kind = Kind::Float;
            break;
        }
        m_accumulators.push_back(accumulator);
    }
}

// Zeroes every total and counter but keeps each accumulator's column and kind.
void ColumnSums::Clear() {
    for (Accumulator& accumulator : m_accumulators) {
        const int column = accumulator.column;
        const Kind kind = accumulator.kind;
        accumulator = Accumulator();
        accumulator.column = column;
        accumulator.kind = kind;
    }
}

void ColumnSums::Add(const Variant* cells) {
    for (Accumulator& accumulator : m_accumulators)
        accumulator.Take(cells[accumulator.column], 1);
}

void ColumnSums::Subtract(const Variant* cells) {
    for (Accumulator& accumulator : m_accumulators)
        accumulator.Take(cells[accumulator.column], -1);
}

// An untracked column has slot -1, which becomes a huge index that at() rejects with
// std::out_of_range.
ColumnSum ColumnSums::Get(int column) const {
    return m_accumulators.at(std::size_t(m_slotOf.at(std::size_t(column)))).Result();
}

ColumnSum ColumnSums::GetReplacing(int column, const Variant& stored, const Variant& shown) const {
    Accumulator accumulator = m_accumulators.at(std::size_t(m_slotOf.at(std::size_t(column))));
    accumulator.Take(stored, -1);
    accumulator.Take(shown, 1);
    return accumulator.Result();
}

void ColumnSums::Accumulator::Take(const Variant& value, int sign) {
    // Nulls neither count nor add. Money and integer values touch only the exact total and the
    // count.
    if (value.IsNull())
        return;
    count += sign;
    switch (kind) {
    case Kind::Money:
        exact = Added(exact, ScaledMoneyOf(value), sign);
        return;
    case Kind::Integer:
        exact = Added(exact, IntegerOf(value), sign);
        return;
    case Kind::Float:
        break;
    }
    // Tested after the count changes, so taking back the last value zeroes the float state instead
    // of subtracting it.
    if (count == 0) {
        // Nothing left: exactly zero, whatever rounding the values brought in and out.
        sum = compensation = 0;
        nans = positiveInfinities = negativeInfinities = 0;
        return;
    }
    const double x = FloatOf(value);
    if (!std::isfinite(x)) {
        std::int64_t& counter =
            std::isnan(x) ? nans : (x > 0 ? positiveInfinities : negativeInfinities);
        counter += sign;
        return;
    }
    const double term = sign > 0 ? x : -x;
    const double total = sum + term;
    // The low-order bits lost in `total` are recovered from whichever operand is larger in
    // magnitude. Adding 1e17 and 1, then taking 1e17 back, leaves sum 0 and compensation 1, so the
    // result is 1 instead of 0.
    compensation += std::fabs(sum) >= std::fabs(term) ? (sum - total) + term : (term - total) + sum;
    sum = total;
}

ColumnSum ColumnSums::Accumulator::Result() const {
    ColumnSum result;
    result.count = count;
    result.money = kind == Kind::Money;
    if (kind == Kind::Money) {
        result.currency = Currency::FromScaled(std::int64_t(exact));
        return result;
    }
    if (kind == Kind::Integer) {
        // The wrapped total reads back as signed, then rounds to the nearest double.
        result.number = double(std::int64_t(exact));
        return result;
    }
    // Any NaN, or infinities of both signs, give NaN. Otherwise a remaining infinity outweighs the
    // finite sum.
    if (nans > 0 || (positiveInfinities > 0 && negativeInfinities > 0))
        result.number = std::numeric_limits<double>::quiet_NaN();
    else if (positiveInfinities > 0)
        result.number = std::numeric_limits<double>::infinity();
    else if (negativeInfinities > 0)
        result.number = -std::numeric_limits<double>::infinity();
    else
        result.number = sum + compensation;
    return result;
}

} // namespace vx
