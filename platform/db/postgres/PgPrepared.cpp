/*
 * Builds the statement list for a SQL text. The text is split into statements, each statement's
 * parameters are numbered, and the source of every number's value in the text's shared name list
 * is recorded. A piece holds the server name of its prepared statement. When it forgets that name,
 * the name passes through a weak pointer to the session's list for deallocation.
 */
#include "db/postgres/PgPrepared.h"

#include "db/SqlText.h"
#include "db/detail/TextUtil.h"

#include <unordered_map>

namespace vx::db::postgres {

namespace {

/// Statements worth keeping prepared: the data statements the module runs again and again.
/// Others (schema changes, settings, transaction control) run as they come.
bool IsDataStatement(std::string_view text) {
    // Only the first significant token decides, so a text starting with WITH counts even when its
    // main statement modifies rows.
    for (const auto& token : sql::Lex(text)) {
        if (!token.IsSignificant())
            continue;
        const std::string_view word = token.Text(text);
        for (const char* verb : {"select", "insert", "update", "delete", "with", "values"}) {
            if (detail::EqualsNoCase(word, verb))
                return true;
        }
        return false;
    }
    return false;
}

} // namespace

void PgPrepared::Piece::Remember(std::string serverName, std::vector<Oid> parameterTypes) {
    name = std::move(serverName);
    types = std::move(parameterTypes);
}

void PgPrepared::Piece::Forget() {
    if (name.empty())
        return;
    // When the session's list is gone the name is simply dropped. Clearing it afterwards makes a
    // second Forget do nothing.
    if (const auto list = unused.lock())
        list->push_back(std::move(name));
    name.clear();
    types.clear();
}

PgPrepared::PgPrepared(std::string_view sql, bool bindParameters, const UnusedStatements& unused) {
    const auto statements = sql::SplitStatements(sql);
    std::unordered_map<std::string, std::size_t> positionOf;
    for (const auto& statement : statements) {
        Piece piece;
        piece.unused = unused;
        // Only a text of exactly one statement is kept prepared.
        piece.reusable = statements.size() == 1 && IsDataStatement(statement);
        if (!bindParameters) {
            piece.text = statement;
            m_pieces.push_back(std::move(piece));
            continue;
        }
        std::vector<std::string> names;
        piece.text = sql::NumberParameters(statement, '$', names);
        for (const auto& name : names) {
            // Names are matched case-insensitively, so "Id" and "ID" share one value and the first
            // spelling is kept. A name repeated in later statements points back to the same index.
            const auto [it, added] = positionOf.emplace(detail::Lower(name), m_names.size());
            if (added)
                m_names.push_back(name);
            piece.positions.push_back(it->second);
        }
        m_pieces.push_back(std::move(piece));
    }
}

PgPrepared::~PgPrepared() {
    // Hands every piece's server statement to the session, so the server's copies are deallocated
    // once the text is gone.
    for (auto& piece : m_pieces)
        piece.Forget();
}

} // namespace vx::db::postgres
