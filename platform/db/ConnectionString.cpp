#include "db/ConnectionString.h"

#include "db/DbError.h"
#include "db/detail/TextUtil.h"

#include <optional>

namespace vx::db {

using detail::EqualsNoCase;
using detail::IsSpace;
using detail::Lower;
using detail::StartsWithNoCase;
using detail::TrimView;

namespace {

[[noreturn]] void Malformed(const std::string& what) {
    throw DbError(ErrorCategory::Connection, "", MaskSecrets(what));
}

/// Reads a quoted value starting at `pos` (on the quote); leaves `pos` after the closing quote.
std::string ReadQuoted(std::string_view text, std::size_t& pos) {
    const char quote = text[pos++];
    std::string value;
    while (pos < text.size()) {
        const char c = text[pos++];
        if (c != quote) {
            value += c;
        } else if (pos < text.size() && text[pos] == quote) {
            value += quote;
            ++pos;
        } else {
            return value;
        }
    }
    Malformed("连接字符串中的引号没有结束");
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    c = detail::LowerAscii(c);
    return (c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
}

std::string PercentDecode(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 &&
            HexDigit(text[i + 2]) >= 0) {
            out += char(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string FileStem(std::string_view path) {
    const auto slash = path.find_last_of("/\\");
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const auto dot = name.rfind('.');
    if (dot != std::string_view::npos && dot > 0)
        name = name.substr(0, dot);
    return std::string(name);
}

bool NeedsQuotes(std::string_view value) {
    if (value.empty())
        return false;
    return value.find(';') != std::string_view::npos || IsSpace(value.front()) ||
           IsSpace(value.back()) || value.front() == '\'' || value.front() == '"';
}

std::string QuoteValue(std::string_view value) {
    std::string out = "\"";
    for (char c : value) {
        out += c;
        if (c == '"')
            out += '"';
    }
    return out + "\"";
}

ConnectionString SqliteFromUrl(std::string_view rest) {
    if (rest.substr(0, 2) == "//")
        rest.remove_prefix(2);
    if (rest.empty())
        Malformed("数据库地址中没有文件路径");
    ConnectionString cs;
    cs.Set("Provider", "SQLite");
    cs.Set("Data Source", std::string(rest));
    cs.Set("Initial Catalog", FileStem(rest));
    return cs;
}

ConnectionString PostgresFromUrl(std::string_view url, std::string_view rest) {
    rest = rest.substr(0, rest.find('?'));
    std::string_view userInfo;
    if (const auto at = rest.rfind('@'); at != std::string_view::npos) {
        userInfo = rest.substr(0, at);
        rest = rest.substr(at + 1);
    }
    std::string_view hostPort = rest;
    std::string_view database;
    if (const auto slash = rest.find('/'); slash != std::string_view::npos) {
        hostPort = rest.substr(0, slash);
        database = rest.substr(slash + 1);
    }
    std::string_view host = hostPort;
    std::string_view port;
    if (!hostPort.empty() && hostPort.front() == '[') {
        const auto close = hostPort.find(']');
        if (close == std::string_view::npos)
            Malformed("数据库地址格式错误：" + std::string(url));
        host = hostPort.substr(1, close - 1);
        if (close + 1 < hostPort.size() && hostPort[close + 1] == ':')
            port = hostPort.substr(close + 2);
    } else if (const auto colon = hostPort.rfind(':'); colon != std::string_view::npos) {
        host = hostPort.substr(0, colon);
        port = hostPort.substr(colon + 1);
    }
    if (port.find_first_not_of("0123456789") != std::string_view::npos)
        Malformed("数据库地址中的端口无效：" + std::string(url));

    ConnectionString cs;
    cs.Set("Provider", "PostgreSQL");
    cs.Set("Host", host.empty() ? std::string("localhost") : PercentDecode(host));
    if (!port.empty())
        cs.Set("Port", std::string(port));
    if (!userInfo.empty()) {
        const auto colon = userInfo.find(':');
        cs.Set("User ID", PercentDecode(userInfo.substr(0, colon)));
        if (colon != std::string_view::npos)
            cs.Set("Password", PercentDecode(userInfo.substr(colon + 1)));
    }
    if (!database.empty())
        cs.Set("Initial Catalog", PercentDecode(database));
    return cs;
}

} // namespace

ConnectionString ConnectionString::Parse(std::string_view text) {
    ConnectionString cs;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const auto end = text.find_first_of(";=", pos);
        if (end == std::string_view::npos || text[end] == ';') {
            const auto part = TrimView(text.substr(
                pos, end == std::string_view::npos ? std::string_view::npos : end - pos));
            if (!part.empty())
                Malformed("连接字符串格式错误：" + std::string(part));
            pos = end == std::string_view::npos ? text.size() : end + 1;
            continue;
        }
        const std::string key(TrimView(text.substr(pos, end - pos)));
        if (key.empty())
            Malformed("连接字符串中有空的名称");
        pos = end + 1;
        while (pos < text.size() && IsSpace(text[pos]))
            ++pos;
        std::string value;
        if (pos < text.size() && (text[pos] == '\'' || text[pos] == '"')) {
            value = ReadQuoted(text, pos);
            while (pos < text.size() && IsSpace(text[pos]))
                ++pos;
            if (pos < text.size() && text[pos] != ';')
                Malformed("连接字符串中 " + key + " 的值在引号后还有内容");
        } else {
            const auto stop = text.find(';', pos);
            value = std::string(TrimView(text.substr(
                pos, stop == std::string_view::npos ? std::string_view::npos : stop - pos)));
            pos = stop == std::string_view::npos ? text.size() : stop;
        }
        if (pos < text.size())
            ++pos; // the ';'
        cs.Set(key, std::move(value));
    }
    return cs;
}

ConnectionString ConnectionString::FromUrl(std::string_view url) {
    const auto text = TrimView(url);
    if (StartsWithNoCase(text, "sqlite:"))
        return SqliteFromUrl(text.substr(7));
    for (std::string_view scheme : {"postgresql://", "postgres://"}) {
        if (StartsWithNoCase(text, scheme))
            return PostgresFromUrl(text, text.substr(scheme.size()));
    }
    Malformed("不支持的数据库地址：" + std::string(text));
}

ConnectionString ConnectionString::FromText(std::string_view text) {
    const auto trimmed = TrimView(text);
    if (StartsWithNoCase(trimmed, "sqlite:") || StartsWithNoCase(trimmed, "postgresql://") ||
        StartsWithNoCase(trimmed, "postgres://"))
        return FromUrl(trimmed);
    return Parse(trimmed);
}

std::string ConnectionString::Get(std::string_view key) const {
    for (const auto& [k, v] : m_items) {
        if (EqualsNoCase(k, key))
            return v;
    }
    return {};
}

std::string ConnectionString::GetAny(std::initializer_list<std::string_view> keys) const {
    for (auto key : keys) {
        if (Has(key))
            return Get(key);
    }
    return {};
}

bool ConnectionString::Has(std::string_view key) const {
    for (const auto& item : m_items) {
        if (EqualsNoCase(item.first, key))
            return true;
    }
    return false;
}

void ConnectionString::Set(std::string_view key, std::string value) {
    for (auto& item : m_items) {
        if (EqualsNoCase(item.first, key)) {
            item.second = std::move(value);
            return;
        }
    }
    m_items.emplace_back(std::string(key), std::move(value));
}

void ConnectionString::Remove(std::string_view key) {
    std::erase_if(m_items, [key](const auto& item) { return EqualsNoCase(item.first, key); });
}

BackendKind ConnectionString::Backend() const {
    const std::string provider = Lower(TrimView(Get("Provider")));
    if (provider.empty() || provider.find("sqlite") != std::string::npos)
        return BackendKind::Sqlite;
    if (provider.find("postgres") != std::string::npos || provider == "pgsql" ||
        provider == "npgsql")
        return BackendKind::Postgres;
    Malformed("不支持的数据库类型：" + Get("Provider"));
}

std::string ConnectionString::DatabaseName() const {
    std::string name = GetAny({"Initial Catalog", "Database"});
    if (name.empty() && Lower(Get("Provider")).find("postgres") == std::string::npos)
        name = FileStem(Get("Data Source"));
    return name;
}

std::string ConnectionString::ToString() const {
    std::string out;
    for (const auto& [key, value] : m_items) {
        if (!out.empty())
            out += ';';
        out += key + "=" + (NeedsQuotes(value) ? QuoteValue(value) : value);
    }
    return out;
}

std::string ConnectionString::Masked() const {
    ConnectionString copy = *this;
    for (auto& [key, value] : copy.m_items) {
        if (IsSecretName(key))
            value = "***";
    }
    return copy.ToString();
}

namespace {

/// Where a secret's key word ends at `pos` (case-blind "password", "passwd" or "pwd"), the
/// index just after it; npos otherwise.
std::size_t SecretKeyEnd(std::string_view text, std::size_t pos) {
    for (std::string_view word : {"password", "passwd", "pwd"}) {
        if (StartsWithNoCase(text.substr(pos), word))
            return pos + word.size();
    }
    return std::string_view::npos;
}

/// The index of "=" that follows a secret key at `keyEnd`, skipping blanks; npos when the key
/// is not followed by an assignment ("==" is a comparison, not an assignment).
std::size_t AssignmentAfter(std::string_view text, std::size_t keyEnd) {
    std::size_t pos = keyEnd;
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t'))
        ++pos;
    if (pos >= text.size() || text[pos] != '=')
        return std::string_view::npos;
    if (pos + 1 < text.size() && text[pos + 1] == '=')
        return std::string_view::npos;
    return pos;
}

/// Appends the masked value starting at `pos` and returns the index after the value.
std::size_t AppendMaskedValue(std::string_view text, std::size_t pos, std::string& out) {
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t'))
        out += text[pos++];
    if (pos < text.size() && (text[pos] == '\'' || text[pos] == '"')) {
        const char quote = text[pos++];
        while (pos < text.size()) {
            if (text[pos] == quote && pos + 1 < text.size() && text[pos + 1] == quote)
                pos += 2;
            else if (text[pos] == quote)
                break;
            else
                ++pos;
        }
        out += quote;
        out += "***";
        if (pos < text.size()) {
            out += quote;
            ++pos;
        }
        return pos;
    }
    const auto stop = text.find_first_of(";\r\n", pos);
    const auto end = stop == std::string_view::npos ? text.size() : stop;
    if (end > pos)
        out += "***";
    return end;
}

} // namespace

std::string MaskSecrets(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const auto keyEnd = SecretKeyEnd(text, pos);
        const auto equals =
            keyEnd == std::string_view::npos ? keyEnd : AssignmentAfter(text, keyEnd);
        if (equals == std::string_view::npos) {
            out += text[pos++];
            continue;
        }
        out.append(text.substr(pos, equals + 1 - pos));
        pos = AppendMaskedValue(text, equals + 1, out);
    }
    return out;
}

bool IsSecretName(std::string_view name) {
    const std::string lower = Lower(name);
    return lower.find("password") != std::string::npos ||
           lower.find("passwd") != std::string::npos || lower.find("pwd") != std::string::npos;
}

} // namespace vx::db
