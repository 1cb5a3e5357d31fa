#pragma once
// A lexer for statement texts, shared by parameter parsing, the dialect rewrites and statement
// splitting, so that none of them ever looks inside quoted literals, quoted names or comments.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vx::db::sql {

enum class TokenKind {
    Space,
    Comment,      ///< -- to the end of the line, or /* */ (nested)
    Word,         ///< keyword or name: letters, digits, _ $ # and any non-ASCII byte
    Number,       ///< 12, 1.5, .5, 1e-3
    String,       ///< '...' with '' inside; N'...' and E'...' (backslash escapes) included
    QuotedName,   ///< "..." with "" inside
    BracketName,  ///< [...] with ]] inside
    DollarString, ///< $tag$...$tag$
    Parameter,    ///< :name (not ::)
    Variable,     ///< @name or @@name
    Symbol,       ///< one character, or "::"
};

struct Token {
    TokenKind kind;
    std::size_t begin;
    std::size_t end;

    std::string_view Text(std::string_view sql) const { return sql.substr(begin, end - begin); }
    bool IsSignificant() const { return kind != TokenKind::Space && kind != TokenKind::Comment; }
};

/// The tokens cover the text without gaps; an unterminated literal or comment runs to the end.
std::vector<Token> Lex(std::string_view sql);

/// True when the text holds nothing but blanks, comments and semicolons.
bool IsBlank(std::string_view sql);

/// The value of a String token: quotes removed, doubled quotes (and E'' escapes) resolved.
std::string StringValue(std::string_view tokenText);

/// The name of a QuotedName or BracketName token without its quotes.
std::string QuotedNameValue(std::string_view tokenText);

struct ParameterRef {
    std::string name;
    bool markedOutput = false; ///< followed by OUTPUT or OUT, as in "exec P :a output"
};

/// Every `:name` occurrence in order (repeated names repeat).
std::vector<ParameterRef> ScanParameters(std::string_view sql);

/// Replaces every `:name` by a positional placeholder: `prefix` followed by the 1-based number
/// of the name in `names` (case-blind), adding names met for the first time.
std::string NumberParameters(std::string_view sql, char prefix, std::vector<std::string>& names);

/// Splits at top-level semicolons; blank pieces are dropped.
std::vector<std::string> SplitStatements(std::string_view sql);

} // namespace vx::db::sql
