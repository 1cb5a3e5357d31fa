/*
 * Splits statement text into tokens in one forward pass and builds the parameter and splitting
 * helpers on that token list. The Lexer picks a token kind from the current character and the one
 * after it, consumes the token and records its byte range, so the tokens cover the text end to
 * end. ScanParameters, NumberParameters and SplitStatements act only on Parameter tokens or ";"
 * Symbol tokens, so they never look into literals, quoted names or comments. StringValue and
 * QuotedNameValue undo the quoting of a single token's text.
 */
#include "db/SqlText.h"

#include "db/detail/TextUtil.h"

#include <unordered_map>

namespace vx::db::sql {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsWordStart(char c) {
    // Any byte at or above 0x80 counts, so the bytes of a multibyte UTF-8 character stay inside
    // one Word.
    return IsLetter(c) || c == '_' || c == '#' || static_cast<unsigned char>(c) >= 0x80;
}
bool IsWordChar(char c) {
    return IsWordStart(c) || IsDigit(c) || c == '$';
}

class Lexer {
public:
    explicit Lexer(std::string_view sql) : m_sql(sql) {}

    std::vector<Token> Run() {
        std::vector<Token> tokens;
        // Each call to Next advances m_pos by at least one byte, so the loop ends and every byte
        // falls into exactly one token.
        while (m_pos < m_sql.size()) {
            const std::size_t begin = m_pos;
            const TokenKind kind = Next();
            tokens.push_back({kind, begin, m_pos});
        }
        return tokens;
    }

private:
    char At(std::size_t pos) const { return pos < m_sql.size() ? m_sql[pos] : '\0'; }

    TokenKind Next() {
        const char c = m_sql[m_pos];
        const char next = At(m_pos + 1);
        if (detail::IsSpace(c))
            return Spaces();
        if (c == '-' && next == '-')
            return LineComment();
        if (c == '/' && next == '*')
            return BlockComment();
        if (c == '\'')
            return Quoted('\'', false);
        // N'..' and E'..' are tested before the word rule so the prefix letter joins the string
        // token; m_pos steps onto the quote first because Quoted skips one opening character.
        if ((c == 'N' || c == 'n') && next == '\'') {
            ++m_pos;
            return Quoted('\'', false);
        }
        if ((c == 'E' || c == 'e') && next == '\'') {
            ++m_pos;
            return Quoted('\'', true);
        }
        if (c == '"') {
            Quoted('"', false);
            return TokenKind::QuotedName;
        }
        if (c == '[')
            return Bracket();
        if (c == '$' && DollarString())
            return TokenKind::DollarString;
        if (c == ':')
            return Colon(next);
        if (c == '@' && (IsWordStart(next) || (next == '@' && IsWordStart(At(m_pos + 2)))))
            return Variable();
        if (IsDigit(c) || (c == '.' && IsDigit(next)))
            return Number();
        if (IsWordStart(c)) {
            SkipWord();
            return TokenKind::Word;
        }
        ++m_pos;
        return TokenKind::Symbol;
    }

    TokenKind Spaces() {
        while (m_pos < m_sql.size() && detail::IsSpace(m_sql[m_pos]))
            ++m_pos;
        return TokenKind::Space;
    }

    TokenKind LineComment() {
        // The newline is left for the next Spaces token; with no newline the comment runs to the
        // end of the text.
        const auto end = m_sql.find('\n', m_pos);
        m_pos = end == std::string_view::npos ? m_sql.size() : end;
        return TokenKind::Comment;
    }

    TokenKind BlockComment() {
        int depth = 0;
        while (m_pos < m_sql.size()) {
            if (m_sql[m_pos] == '/' && At(m_pos + 1) == '*') {
                ++depth;
                m_pos += 2;
            } else if (m_sql[m_pos] == '*' && At(m_pos + 1) == '/') {
                m_pos += 2;
                if (--depth == 0)
                    break;
            } else {
                ++m_pos;
            }
        }
        return TokenKind::Comment;
    }

    TokenKind Quoted(char quote, bool backslashEscapes) {
        ++m_pos; // opening quote
        while (m_pos < m_sql.size()) {
            const char c = m_sql[m_pos++];
            if (backslashEscapes && c == '\\') {
                ++m_pos;
            } else if (c == quote) {
                if (At(m_pos) != quote)
                    break;
                ++m_pos;
            }
        }
        // Under E'' a backslash skips the next character, so a backslash before the closing quote
        // keeps the string open; a backslash as the last character pushes m_pos one past the end,
        // which this clamps.
        if (m_pos > m_sql.size())
            m_pos = m_sql.size();
        return TokenKind::String;
    }

    TokenKind Bracket() {
        ++m_pos;
        while (m_pos < m_sql.size()) {
            const char c = m_sql[m_pos++];
            if (c == ']') {
                if (At(m_pos) != ']')
                    break;
                ++m_pos;
            }
        }
        return TokenKind::BracketName;
    }

    /// $tag$ ... $tag$; false (nothing consumed) when the "$" does not open one.
    bool DollarString() {
        std::size_t pos = m_pos + 1;
        // "$$" is an empty tag; any other tag must be a letter or _ followed by letters, digits or
        // _, then "$". So "$1" opens nothing and is left to the other rules.
        if (At(pos) != '$') {
            if (!(IsLetter(At(pos)) || At(pos) == '_'))
                return false;
            while (IsLetter(At(pos)) || IsDigit(At(pos)) || At(pos) == '_')
                ++pos;
            if (At(pos) != '$')
                return false;
        }
        // The tag includes both dollar signs, e.g. "$fn$", and the body ends at the next
        // occurrence of it; an unclosed body runs to the end of the text.
        const std::string_view tag = m_sql.substr(m_pos, pos + 1 - m_pos);
        const auto close = m_sql.find(tag, pos + 1);
        m_pos = close == std::string_view::npos ? m_sql.size() : close + tag.size();
        return true;
    }

    TokenKind Colon(char next) {
        // "::" is consumed as one Symbol so that its second colon cannot start a parameter, as in
        // x::int.
        if (next == ':') {
            m_pos += 2;
            return TokenKind::Symbol;
        }
        // A name must start with a letter, _ or a non-ASCII byte; ":1" lexes as a ":" Symbol
        // followed by the Number 1.
        if (IsLetter(next) || next == '_' || static_cast<unsigned char>(next) >= 0x80) {
            ++m_pos;
            SkipWord();
            return TokenKind::Parameter;
        }
        ++m_pos;
        return TokenKind::Symbol;
    }

    TokenKind Variable() {
        ++m_pos;
        if (At(m_pos) == '@')
            ++m_pos;
        SkipWord();
        return TokenKind::Variable;
    }

    TokenKind Number() {
        while (IsDigit(At(m_pos)))
            ++m_pos;
        if (At(m_pos) == '.') {
            ++m_pos;
            while (IsDigit(At(m_pos)))
                ++m_pos;
        }
        const char e = At(m_pos);
        // The exponent is taken only when digits follow the optional sign, so in "1e" the "e"
        // becomes the start of a Word.
        if (e == 'e' || e == 'E') {
            std::size_t pos = m_pos + 1;
            if (At(pos) == '+' || At(pos) == '-')
                ++pos;
            if (IsDigit(At(pos))) {
                m_pos = pos;
                while (IsDigit(At(m_pos)))
                    ++m_pos;
            }
        }
        return TokenKind::Number;
    }

    void SkipWord() {
        while (m_pos < m_sql.size() && IsWordChar(m_sql[m_pos]))
            ++m_pos;
    }

    std::string_view m_sql;
    std::size_t m_pos = 0;
};

bool IsWordToken(const Token& token, std::string_view sql, std::string_view word) {
    return token.kind == TokenKind::Word && detail::EqualsNoCase(token.Text(sql), word);
}

} // namespace

std::vector<Token> Lex(std::string_view sql) {
    return Lexer(sql).Run();
}

bool IsBlank(std::string_view sql) {
    for (const auto& token : Lex(sql)) {
        // A lone ";" Symbol counts as blank, so ";;" with only comments and spaces around it is
        // blank.
        if (token.IsSignificant() && !(token.kind == TokenKind::Symbol && token.Text(sql) == ";"))
            return false;
    }
    return true;
}

std::string StringValue(std::string_view text) {
    bool backslash = false;
    if (!text.empty() && text.front() != '\'') {
        backslash = text.front() == 'E' || text.front() == 'e';
        text.remove_prefix(1);
    }
    if (text.empty())
        return {};
    text.remove_prefix(1);
    if (!text.empty() && text.back() == '\'')
        text.remove_suffix(1);
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\'' && i + 1 < text.size() && text[i + 1] == '\'') {
            out += '\'';
            ++i;
        } else if (backslash && c == '\\' && i + 1 < text.size()) {
            const char e = text[++i];
            // Only n, t and r are translated; any other escaped character is kept as it is, so a
            // backslash before a quote gives a quote.
            out += e == 'n' ? '\n' : e == 't' ? '\t' : e == 'r' ? '\r' : e;
        } else {
            out += c;
        }
    }
    return out;
}

std::string QuotedNameValue(std::string_view text) {
    if (text.size() < 2)
        return std::string(text);
    // A bracket name closes with ] and a quoted name with its own opening character; doubled
    // closers collapse to one, e.g. [a]]b] gives a]b.
    const char close = text.front() == '[' ? ']' : text.front();
    text.remove_prefix(1);
    if (text.back() == close)
        text.remove_suffix(1);
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        if (text[i] == close && i + 1 < text.size() && text[i + 1] == close)
            ++i;
    }
    return out;
}

std::vector<ParameterRef> ScanParameters(std::string_view sql) {
    const auto tokens = Lex(sql);
    std::vector<ParameterRef> refs;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].kind != TokenKind::Parameter)
            continue;
        ParameterRef ref{std::string(tokens[i].Text(sql).substr(1)), false};
        std::size_t next = i + 1;
        while (next < tokens.size() && !tokens[next].IsSignificant())
            ++next;
        if (next < tokens.size())
            ref.markedOutput =
                IsWordToken(tokens[next], sql, "output") || IsWordToken(tokens[next], sql, "out");
        refs.push_back(std::move(ref));
    }
    return refs;
}

std::string NumberParameters(std::string_view sql, char prefix, std::vector<std::string>& names) {
    // Names are looked up folded, so that a statement with thousands of them costs no more
    // than reading it.
    std::unordered_map<std::string, std::size_t> numbers;
    // Names already in the list keep their numbers. With names empty and prefix '$', "a=:x or
    // b=:X" becomes "a=$1 or b=$1" and names becomes {"x"}.
    for (std::size_t i = 0; i < names.size(); ++i)
        numbers.emplace(detail::Lower(names[i]), i + 1);
    std::string out;
    out.reserve(sql.size());
    for (const auto& token : Lex(sql)) {
        if (token.kind != TokenKind::Parameter) {
            out.append(token.Text(sql));
            continue;
        }
        const auto name = token.Text(sql).substr(1);
        // emplace leaves an existing entry alone, so a repeated name reuses its first number and
        // keeps its first spelling in names.
        const auto [it, added] = numbers.emplace(detail::Lower(name), names.size() + 1);
        if (added)
            names.emplace_back(name);
        out += prefix;
        out += std::to_string(it->second);
    }
    return out;
}

std::vector<std::string> SplitStatements(std::string_view sql) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    // A piece leaves out its semicolon, and blank pieces are dropped: "a; ;b;" yields "a" and "b".
    auto cut = [&](std::size_t end) {
        const auto piece = sql.substr(start, end - start);
        if (!IsBlank(piece))
            pieces.emplace_back(piece);
    };
    for (const auto& token : Lex(sql)) {
        // Only semicolon Symbol tokens cut, so a ";" inside a string, a quoted name, a dollar body
        // or a comment stays inside its piece.
        if (token.kind == TokenKind::Symbol && token.Text(sql) == ";") {
            cut(token.begin);
            start = token.end;
        }
    }
    cut(sql.size());
    return pieces;
}

} // namespace vx::db::sql
