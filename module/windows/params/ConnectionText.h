#pragma once
// The connection text of a "ConnectionString" parameter as the editor's boxes: our two
// backends' keys read from the text and written back, every other key kept as it was.
#include <string>

namespace vx::params {

struct ConnectionFields {
    bool postgres = false;
    std::string file;     ///< SQLite: Data Source
    std::string host;     ///< PostgreSQL: Host
    std::string port;     ///< PostgreSQL: Port
    std::string user;     ///< PostgreSQL: User ID
    std::string password; ///< PostgreSQL: Password
    std::string catalog;  ///< Initial Catalog
    std::string schema;   ///< PostgreSQL: Schema
};

/// The boxes of `text` ("Key=Value;" or a sqlite:/postgresql:// URL); a text that cannot be
/// read gives empty SQLite boxes.
ConnectionFields ReadConnectionFields(const std::string& text);
/// `original` with the boxes' keys set (empty boxes remove their key) and the other
/// backend's keys removed; the keys it holds besides stay. Throws VxError for an empty file
/// (SQLite) or host (PostgreSQL).
std::string BuildConnectionText(const ConnectionFields& fields, const std::string& original);

} // namespace vx::params
