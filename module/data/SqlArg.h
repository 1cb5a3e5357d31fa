#pragma once
// Typed statement arguments: how module code hands values to statement texts. A value is
// always made safe for the place the text gives it; only module code supplies fragments.
//
//   texts:   ... where VAA05 = '%s'      SqlArg(name)          quotes in `name` are doubled
//   numbers: ... where VAA01 = %d        SqlArg(id)            formatted as a number
//   LIKE:    ... where VAA05 like %s     SqlArg::Like(name)    a complete escaped literal
//   fragment ... order by %s             SqlArg::Fragment("VAA01")  module text, as it is
#include "db/SqlLiteral.h"
#include "values/Variant.h"

#include <span>
#include <string>
#include <vector>

namespace vx {

class SqlArg {
public:
    SqlArg(vx::Variant value) : m_value(std::move(value)) {}
    SqlArg(int value) : m_value(value) {}
    SqlArg(std::int64_t value) : m_value(value) {}
    SqlArg(double value) : m_value(value) {}
    SqlArg(vx::Currency value) : m_value(value) {}
    SqlArg(const std::string& value) : m_value(value) {}
    SqlArg(const char* value) : m_value(value) {}

    /// SQL written by module code, inserted as it is. Never pass user input here.
    static SqlArg Fragment(std::string sql);
    /// A LIKE literal with its own ESCAPE clause; the statement text holds no quotes around it.
    static SqlArg Like(const std::string& value,
                       vx::db::LikeMatch match = vx::db::LikeMatch::Contains);

    /// The value the format language receives.
    vx::Variant FormatValue() const;

private:
    enum class Kind { Value, Fragment };
    SqlArg(Kind kind, vx::Variant value) : m_kind(kind), m_value(std::move(value)) {}
    Kind m_kind = Kind::Value;
    vx::Variant m_value;
};

using SqlArgs = std::vector<SqlArg>;

/// The arguments as the format language takes them.
std::vector<vx::Variant> FormatValues(std::span<const SqlArg> args);

} // namespace vx
