#pragma once
// Connection strings in the "Key=Value;..." form the module and the host exchange, and the URL
// form of the host's command line. Keys are case-blind; values may be quoted with ' or " (the
// quote doubled inside). `Initial Catalog` names the database: the module recognises the
// development database by it.
//
//   Provider=SQLite;Data Source=/path/file.db;Initial Catalog=NAME
//   Provider=PostgreSQL;Host=H;Port=P;User ID=U;Password=W;Initial Catalog=NAME[;Schema=S]
//   sqlite:/path/file.db          postgresql://user:password@host:port/database
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vx::db {

enum class BackendKind { Sqlite, Postgres };

class ConnectionString {
public:
    ConnectionString() = default;

    /// Throws DbError (Connection) for a part without "=" or an unterminated quote.
    static ConnectionString Parse(std::string_view text);
    /// "sqlite:PATH" (also "sqlite://PATH") and "postgresql://" or "postgres://" URLs with
    /// percent-escapes; the SQLite database name is the file name without its extension.
    /// Throws DbError (Connection) for anything else.
    static ConnectionString FromUrl(std::string_view url);
    /// A URL when the text starts with a known scheme, else the Key=Value form.
    static ConnectionString FromText(std::string_view text);

    /// The value of the first key that matches, case-blind; empty when absent.
    std::string Get(std::string_view key) const;
    std::string GetAny(std::initializer_list<std::string_view> keys) const;
    bool Has(std::string_view key) const;
    /// Replaces the value of an existing key (keeping its spelling) or appends the key.
    void Set(std::string_view key, std::string value);
    void Remove(std::string_view key);
    const std::vector<std::pair<std::string, std::string>>& Items() const { return m_items; }

    /// From `Provider`: SQLite when empty. Throws DbError (Connection) for other providers.
    BackendKind Backend() const;
    /// `Initial Catalog` (or `Database`); for SQLite without one, the file name's stem.
    std::string DatabaseName() const;

    /// Key=Value;... with values quoted where needed; parses back to the same items.
    std::string ToString() const;
    /// ToString() with password values replaced by "***", for logs and windows.
    std::string Masked() const;

private:
    std::vector<std::pair<std::string, std::string>> m_items;
};

/// Masks the values of `Password=` and `Pwd=` (any case, also as the end of a longer key such
/// as `NewPassword=`) in any text: connection strings, statement texts, messages. A quoted
/// value keeps its quotes; an unquoted one is masked up to ";" or the end of the line.
std::string MaskSecrets(std::string_view text);

/// True for names that look like they hold a password (parameters, fields, settings).
bool IsSecretName(std::string_view name);

} // namespace vx::db
