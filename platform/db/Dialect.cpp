#include "db/Dialect.h"

#include "db/DbError.h"
#include "db/SqlText.h"
#include "db/detail/TextUtil.h"
#include "values/Currency.h"

#include <charconv>
#include <limits>
#include <optional>

namespace vx::db {

using sql::Token;
using sql::TokenKind;

namespace {

/// The significant tokens of a text, with a cursor; trailing semicolons are not significant.
class TokenCursor {
public:
    TokenCursor(std::string_view text, const std::vector<Token>& tokens) : m_text(text) {
        for (std::size_t i = 0; i < tokens.size(); ++i) {
            if (tokens[i].IsSignificant())
                m_sig.push_back(tokens[i]);
        }
        while (!m_sig.empty() && IsSymbolAt(m_sig.size() - 1, ";"))
            m_sig.pop_back();
    }

    bool AtEnd() const { return m_pos >= m_sig.size(); }
    const Token* Peek(std::size_t ahead = 0) const {
        return m_pos + ahead < m_sig.size() ? &m_sig[m_pos + ahead] : nullptr;
    }
    std::string_view Text(const Token& token) const { return token.Text(m_text); }
    void Skip(std::size_t count = 1) { m_pos += count; }

    bool IsWord(std::size_t ahead, std::string_view word) const {
        const Token* t = Peek(ahead);
        return t && t->kind == TokenKind::Word && detail::EqualsNoCase(Text(*t), word);
    }
    bool IsSymbol(std::size_t ahead, std::string_view symbol) const {
        const Token* t = Peek(ahead);
        return t && t->kind == TokenKind::Symbol && Text(*t) == symbol;
    }
    bool AcceptWord(std::string_view word) {
        if (!IsWord(0, word))
            return false;
        Skip();
        return true;
    }
    bool AcceptSymbol(std::string_view symbol) {
        if (!IsSymbol(0, symbol))
            return false;
        Skip();
        return true;
    }

private:
    bool IsSymbolAt(std::size_t index, std::string_view symbol) const {
        return m_sig[index].kind == TokenKind::Symbol && m_sig[index].Text(m_text) == symbol;
    }

    std::string_view m_text;
    std::vector<Token> m_sig;
    std::size_t m_pos = 0;
};

[[noreturn]] void BadCall(const std::string& routine, const std::string& detailText) {
    throw DbError(ErrorCategory::Syntax, "", "无法解析对 " + routine + " 的调用：" + detailText);
}

Variant NumberValue(std::string_view text) {
    const bool hasExponent = text.find_first_of("eE") != std::string_view::npos;
    const auto dot = text.find('.');
    if (!hasExponent && dot == std::string_view::npos) {
        std::int64_t value = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (ec == std::errc() && end == text.data() + text.size()) {
            if (value >= std::numeric_limits<std::int32_t>::min() &&
                value <= std::numeric_limits<std::int32_t>::max())
                return Variant(static_cast<int>(value));
            return Variant(value);
        }
    }
    // Money travels with at most four decimals; keep such literals exact.
    if (!hasExponent && dot != std::string_view::npos && text.size() - dot - 1 <= 4) {
        if (const auto money = Currency::Parse(text))
            return Variant(*money);
    }
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return Variant(value);
}

/// Reads "[dbo.]NAME" or a quoted name; empty when the cursor is not on a name.
std::string ReadRoutineName(TokenCursor& cur) {
    if ((cur.IsWord(0, "dbo") || (cur.Peek() && cur.Peek()->kind == TokenKind::BracketName &&
                                  detail::EqualsNoCase(cur.Text(*cur.Peek()), "[dbo]"))) &&
        cur.IsSymbol(1, "."))
        cur.Skip(2);
    const Token* t = cur.Peek();
    if (!t)
        return {};
    if (t->kind == TokenKind::Word) {
        cur.Skip();
        return std::string(cur.Text(*t));
    }
    if (t->kind == TokenKind::BracketName || t->kind == TokenKind::QuotedName) {
        cur.Skip();
        return sql::QuotedNameValue(cur.Text(*t));
    }
    return {};
}

CallArgument ReadArgument(TokenCursor& cur, const std::string& routine) {
    const Token* t = cur.Peek();
    if (!t)
        BadCall(routine, "缺少参数");
    CallArgument arg;
    const std::string_view text = cur.Text(*t);
    if (t->kind == TokenKind::Parameter) {
        cur.Skip();
        arg.parameterName = std::string(text.substr(1));
        arg.output = cur.AcceptWord("output") || cur.AcceptWord("out");
    } else if (t->kind == TokenKind::String) {
        cur.Skip();
        arg.literal = Variant(sql::StringValue(text));
    } else if (t->kind == TokenKind::Number) {
        cur.Skip();
        arg.literal = NumberValue(text);
    } else if ((text == "-" || text == "+") && cur.Peek(1) &&
               cur.Peek(1)->kind == TokenKind::Number) {
        const std::string number(cur.Text(*cur.Peek(1)));
        cur.Skip(2);
        arg.literal = NumberValue(text == "-" ? "-" + number : number);
    } else if (cur.IsWord(0, "null")) {
        cur.Skip();
    } else {
        BadCall(routine, "不支持的参数 " + std::string(text));
    }
    return arg;
}

/// Arguments up to `closing` (")" for a function) or the end of the statement (procedure).
std::vector<CallArgument> ReadArguments(TokenCursor& cur, const std::string& routine,
                                        std::string_view closing) {
    std::vector<CallArgument> args;
    const auto atClose = [&] { return closing.empty() ? cur.AtEnd() : cur.IsSymbol(0, closing); };
    if (atClose())
        return args;
    for (;;) {
        args.push_back(ReadArgument(cur, routine));
        if (atClose())
            return args;
        if (!cur.AcceptSymbol(","))
            BadCall(routine,
                    cur.Peek() ? "多余的内容 " + std::string(cur.Text(*cur.Peek())) : "缺少右括号");
    }
}

std::optional<StatementPlan> TryRollback(TokenCursor cur) {
    const Token* zero = cur.Peek(3);
    if (!(cur.IsWord(0, "if") && cur.Peek(1) && cur.Peek(1)->kind == TokenKind::Variable &&
          detail::EqualsNoCase(cur.Text(*cur.Peek(1)), "@@trancount") && cur.IsSymbol(2, ">") &&
          zero && zero->kind == TokenKind::Number && cur.Text(*zero) == "0" &&
          cur.IsWord(4, "rollback")))
        return std::nullopt;
    cur.Skip(5);
    if (!cur.AcceptWord("tran"))
        cur.AcceptWord("transaction");
    if (!cur.AtEnd())
        return std::nullopt;
    StatementPlan plan;
    plan.kind = StatementPlan::Kind::RollbackIfInTransaction;
    return plan;
}

std::optional<StatementPlan> TryProcedure(TokenCursor cur) {
    if (!cur.AcceptWord("exec") && !cur.AcceptWord("execute"))
        return std::nullopt;
    StatementPlan plan;
    plan.kind = StatementPlan::Kind::Procedure;
    plan.routine = ReadRoutineName(cur);
    if (plan.routine.empty())
        BadCall("EXEC", cur.Peek() ? "不支持的写法 " + std::string(cur.Text(*cur.Peek()))
                                   : "缺少存储过程名称");
    plan.arguments = ReadArguments(cur, plan.routine, "");
    return plan;
}

std::optional<StatementPlan> TryScalar(TokenCursor cur, const ScalarLookup& isScalar) {
    if (!isScalar || !cur.AcceptWord("select"))
        return std::nullopt;
    StatementPlan plan;
    plan.kind = StatementPlan::Kind::ScalarFunction;
    plan.routine = ReadRoutineName(cur);
    if (plan.routine.empty() || !cur.IsSymbol(0, "(") || !isScalar(plan.routine))
        return std::nullopt;
    cur.Skip();
    plan.arguments = ReadArguments(cur, plan.routine, ")");
    cur.Skip(); // ")"
    plan.columnName = plan.routine;
    const bool hasAs = cur.AcceptWord("as");
    if (const Token* alias = cur.Peek()) {
        if (alias->kind == TokenKind::Word)
            plan.columnName = std::string(cur.Text(*alias));
        else if (alias->kind == TokenKind::QuotedName || alias->kind == TokenKind::BracketName)
            plan.columnName = sql::QuotedNameValue(cur.Text(*alias));
        else if (alias->kind == TokenKind::String)
            plan.columnName = sql::StringValue(cur.Text(*alias));
        else
            return std::nullopt;
        cur.Skip();
    } else if (hasAs) {
        return std::nullopt;
    }
    if (!cur.AtEnd())
        return std::nullopt;
    return plan;
}

const char* CurrentTimeExpression(SqlDialect dialect) {
    if (dialect == SqlDialect::Sqlite)
        return "strftime('%Y-%m-%d %H:%M:%f','now','localtime')";
    return "CAST(statement_timestamp() AS timestamp(3))";
}

/// Token-level rewriting: replacements of token ranges and insertions before a token.
class Rewriter {
public:
    Rewriter(std::string_view text, SqlDialect dialect)
        : m_text(text), m_dialect(dialect), m_tokens(sql::Lex(text)),
          m_replacement(m_tokens.size()), m_skipped(m_tokens.size(), false),
          m_inserts(m_tokens.size() + 1) {}

    std::string Run() {
        for (std::size_t i = 0; i < m_tokens.size(); ++i)
            RewriteAt(i);
        return Emit();
    }

private:
    bool IsSig(std::size_t i) const { return i < m_tokens.size() && m_tokens[i].IsSignificant(); }
    std::string_view TextOf(std::size_t i) const { return m_tokens[i].Text(m_text); }

    /// The index of the next significant token after `i` (or the token count).
    std::size_t NextSig(std::size_t i) const {
        ++i;
        while (i < m_tokens.size() && !m_tokens[i].IsSignificant())
            ++i;
        return i;
    }
    bool IsWord(std::size_t i, std::string_view word) const {
        return i < m_tokens.size() && m_tokens[i].kind == TokenKind::Word &&
               detail::EqualsNoCase(TextOf(i), word);
    }
    bool IsSymbol(std::size_t i, std::string_view symbol) const {
        return i < m_tokens.size() && m_tokens[i].kind == TokenKind::Symbol && TextOf(i) == symbol;
    }

    void Replace(std::size_t first, std::size_t last, std::string text) {
        m_replacement[first] = std::move(text);
        for (std::size_t i = first + 1; i <= last; ++i)
            m_skipped[i] = true;
    }

    bool IsReplaced(std::size_t i) const { return m_skipped[i] || m_replacement[i]; }

    void RewriteAt(std::size_t i) {
        if (IsReplaced(i))
            return;
        const Token& token = m_tokens[i];
        if (token.kind == TokenKind::String && (TextOf(i)[0] == 'N' || TextOf(i)[0] == 'n')) {
            Replace(i, i, std::string(TextOf(i).substr(1)));
        } else if (token.kind == TokenKind::BracketName) {
            RewriteBracketName(i);
        } else if (token.kind == TokenKind::Word) {
            RewriteWord(i);
        }
    }

    void RewriteBracketName(std::size_t i) {
        const std::string name = sql::QuotedNameValue(TextOf(i));
        if (detail::EqualsNoCase(name, "dbo") && IsSymbol(i + 1, ".")) {
            Replace(i, i + 1, "");
            return;
        }
        // Leaves array subscripts of the server's own texts alone.
        if (name.empty() || (name[0] >= '0' && name[0] <= '9') ||
            name.find(':') != std::string::npos)
            return;
        // PostgreSQL folds unquoted names to lower case, so a table made as IAA1 is iaa1;
        // the server's bracketed names are case-blind, so they must fold the same way.
        const std::string folded = m_dialect == SqlDialect::Postgres ? detail::Lower(name) : name;
        std::string quoted = "\"";
        for (char c : folded) {
            quoted += c;
            if (c == '"')
                quoted += '"';
        }
        Replace(i, i, quoted + "\"");
    }

    void RewriteWord(std::size_t i) {
        const std::size_t n1 = NextSig(i);
        if (IsWord(i, "isnull") && IsSymbol(n1, "(")) {
            Replace(i, i, "COALESCE");
        } else if (IsWord(i, "getdate") && IsSymbol(n1, "(") && IsSymbol(NextSig(n1), ")")) {
            Replace(i, NextSig(n1), CurrentTimeExpression(m_dialect));
        } else if (IsWord(i, "with") && IsSymbol(n1, "(") && IsWord(NextSig(n1), "nolock") &&
                   IsSymbol(NextSig(NextSig(n1)), ")")) {
            Replace(i, NextSig(NextSig(n1)), " ");
        } else if (IsWord(i, "dbo") && IsSymbol(i + 1, ".")) {
            Replace(i, i + 1, "");
        } else if (IsWord(i, "select")) {
            RewriteTop(i);
        }
    }

    void RewriteTop(std::size_t select) {
        std::size_t top = NextSig(select);
        if (IsWord(top, "distinct") || IsWord(top, "all"))
            top = NextSig(top);
        if (!IsWord(top, "top"))
            return;
        std::size_t count = NextSig(top);
        std::size_t last = count;
        const bool parenthesised = IsSymbol(count, "(");
        if (parenthesised) {
            count = NextSig(count);
            last = NextSig(count);
            if (!IsSymbol(last, ")"))
                return;
        }
        if (count >= m_tokens.size() || (m_tokens[count].kind != TokenKind::Number &&
                                         m_tokens[count].kind != TokenKind::Parameter))
            return;
        if (m_tokens[count].kind == TokenKind::Number &&
            TextOf(count).find_first_not_of("0123456789") != std::string_view::npos)
            return;
        const std::size_t after = NextSig(last);
        if (IsWord(after, "percent") || (IsWord(after, "with") && IsWord(NextSig(after), "ties")))
            return;
        Replace(top, last, "");
        const std::size_t at = EndOfSelect(after);
        // An inner select is met later but its LIMIT must come first at a shared position.
        m_inserts[at].insert(m_inserts[at].begin(), " LIMIT " + std::string(TextOf(count)));
    }

    /// Where the select that continues at `from` ends: after its last significant token before
    /// an unmatched ")" or a ";" or the end.
    std::size_t EndOfSelect(std::size_t from) const {
        int depth = 0;
        std::size_t lastSig = from == 0 ? 0 : from - 1;
        for (std::size_t i = from; i < m_tokens.size(); ++i) {
            if (!IsSig(i))
                continue;
            if (IsSymbol(i, "(")) {
                ++depth;
            } else if (IsSymbol(i, ")")) {
                if (depth == 0)
                    break;
                --depth;
            } else if (IsSymbol(i, ";") && depth == 0) {
                break;
            }
            lastSig = i;
        }
        return lastSig + 1;
    }

    std::string Emit() const {
        std::string out;
        out.reserve(m_text.size() + 32);
        for (std::size_t i = 0; i <= m_tokens.size(); ++i) {
            for (const auto& insert : m_inserts[i])
                out += insert;
            if (i == m_tokens.size() || m_skipped[i])
                continue;
            if (m_replacement[i])
                out += *m_replacement[i];
            else
                out.append(TextOf(i));
        }
        return out;
    }

    std::string_view m_text;
    SqlDialect m_dialect;
    std::vector<Token> m_tokens;
    std::vector<std::optional<std::string>> m_replacement;
    std::vector<bool> m_skipped;
    std::vector<std::vector<std::string>> m_inserts;
};

} // namespace

std::string RewriteSql(std::string_view text, SqlDialect dialect) {
    return Rewriter(text, dialect).Run();
}

StatementPlan TranslateStatement(std::string_view text, SqlDialect dialect,
                                 const ScalarLookup& isScalar) {
    const auto tokens = sql::Lex(text);
    const TokenCursor cursor(text, tokens);
    if (auto plan = TryRollback(cursor))
        return *plan;
    if (auto plan = TryProcedure(cursor))
        return *plan;
    if (auto plan = TryScalar(cursor, isScalar))
        return *plan;
    StatementPlan plan;
    plan.sql = RewriteSql(text, dialect);
    return plan;
}

} // namespace vx::db
