#pragma once
// The module keeps its statement texts in the hospital server's dialect. Before a text runs it
// is translated for the backend: a few idioms are rewritten in place (never inside literals,
// quoted names or comments), and three statement shapes become actions of this layer:
//
//   IF @@TRANCOUNT>0 ROLLBACK TRAN      -> roll back the connection's transaction, if any
//   EXEC[UTE] NAME arg, :p OUTPUT, ...  -> call the registered C++ procedure NAME
//   SELECT [dbo.]NAME(args) [[AS] x]    -> call the registered scalar function NAME
//
// Rewrites: IsNull( -> COALESCE(; getdate() -> the backend's local current time;
// WITH(NOLOCK) removed; SELECT [DISTINCT] TOP n ... -> SELECT ... LIMIT n (at the end of that
// select, before a closing parenthesis); "dbo." removed; [name] -> "name"; N'..' -> '..'.
#include "values/Variant.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vx::db {

enum class SqlDialect { Sqlite, Postgres };

/// One argument of a procedure or scalar-function call, as written in the statement text.
struct CallArgument {
    std::string parameterName; ///< the query parameter (`:name`); empty for a literal
    Variant literal;           ///< the literal's value when there is no parameter
    bool output = false;       ///< marked OUTPUT / OUT
};

struct StatementPlan {
    enum class Kind { Sql, RollbackIfInTransaction, Procedure, ScalarFunction };
    Kind kind = Kind::Sql;
    std::string sql;     ///< Sql: the rewritten text, `:name` parameters kept
    std::string routine; ///< Procedure, ScalarFunction: the name without "dbo."
    std::vector<CallArgument> arguments;
    std::string columnName; ///< ScalarFunction: the alias, else the function's name
};

/// Tells whether a name is a registered scalar function (so that other function calls in a
/// "select f()" statement still go to the backend).
using ScalarLookup = std::function<bool(std::string_view name)>;

/// Throws DbError (Syntax) for an EXEC statement whose arguments cannot be read.
StatementPlan TranslateStatement(std::string_view text, SqlDialect dialect,
                                 const ScalarLookup& isScalar = {});

/// The text rewrites alone (what a plain statement becomes).
std::string RewriteSql(std::string_view text, SqlDialect dialect);

} // namespace vx::db
