#pragma once
// A text numbered for PostgreSQL: split into its statements, each numbered on its own ($n),
// each parameter position pointing at the text's own list of names. A single data statement
// is kept prepared on the server under a name of its own, for as long as the text is cached.
#include "db/Backend.h"
#include "db/postgres/PgTypes.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vx::db::postgres {

/// Names of server statements no longer wanted; the session deallocates them when it can.
using UnusedStatements = std::shared_ptr<std::vector<std::string>>;

class PgPrepared final : public detail::PreparedText {
public:
    struct Piece {
        std::string text;                   ///< one statement, parameters as $1..$n
        std::vector<std::size_t> positions; ///< for each $k, the index into Names()
        bool reusable = false;              ///< kept prepared between runs
        std::string name;                   ///< the server's statement; empty: not prepared
        std::vector<Oid> types;             ///< the parameter types it was prepared with
        std::weak_ptr<std::vector<std::string>> unused;

        void Remember(std::string serverName, std::vector<Oid> parameterTypes);
        /// Hands the server's statement to the session for deallocation.
        void Forget();
    };

    PgPrepared(std::string_view sql, bool bindParameters, const UnusedStatements& unused);
    ~PgPrepared() override;
    PgPrepared(const PgPrepared&) = delete;
    PgPrepared& operator=(const PgPrepared&) = delete;

    std::vector<Piece>& Pieces() { return m_pieces; }

private:
    std::vector<Piece> m_pieces;
};

} // namespace vx::db::postgres
