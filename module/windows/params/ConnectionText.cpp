/*
 * Converts between a connection text and the editor's fields through db::ConnectionString. Reading
 * parses the text and fills each field from any of its listed key spellings. Building starts from
 * the parsed original, so keys the editor does not know survive. It then sets the provider, writes
 * each of the chosen backend's fields under one spelling, and drops that field's other spellings
 * and every key of the other backend.
 */
#include "windows/params/ConnectionText.h"

#include "db/ConnectionString.h"
#include "errors/VxError.h"

#include <exception>

namespace vx::params {

namespace {

// A text FromText rejects becomes an empty ConnectionString, so reading gives empty SQLite fields
// and building starts with no keys instead of failing.
db::ConnectionString Parsed(const std::string& text) {
    try {
        return db::ConnectionString::FromText(text);
    } catch (const std::exception&) {
        return {};
    }
}

// An empty box drops the key rather than writing "Key=" with nothing after it.
void SetOrRemove(db::ConnectionString& text, std::string_view key, const std::string& value) {
    if (value.empty())
        text.Remove(key);
    else
        text.Set(key, value);
}

} // namespace

ConnectionFields ReadConnectionFields(const std::string& text) {
    const db::ConnectionString parsed = Parsed(text);
    ConnectionFields fields;
    try {
        // A text whose backend cannot be determined reads as SQLite, the default of the checkbox.
        fields.postgres = parsed.Backend() == db::BackendKind::Postgres;
    } catch (const std::exception&) {
        fields.postgres = false;
    }
    // These spelling lists match the keys BuildConnectionText removes, so a text read here and
    // built again keeps a single key per field.
    fields.file = parsed.GetAny({"Data Source", "DataSource"});
    fields.host = parsed.GetAny({"Host", "Server"});
    fields.port = parsed.Get("Port");
    fields.user = parsed.GetAny({"User ID", "UID", "User"});
    fields.password = parsed.GetAny({"Password", "Pwd"});
    fields.catalog = parsed.GetAny({"Initial Catalog", "Database"});
    fields.schema = parsed.Get("Schema");
    return fields;
}

std::string BuildConnectionText(const ConnectionFields& fields, const std::string& original) {
    db::ConnectionString text = Parsed(original);
    // A URL comes back in the Key=Value form: rebuild from the boxes alone.
    if (original.find("://") != std::string::npos || original.rfind("sqlite:", 0) == 0)
        text = {};
    // Set on both branches, so the built text's backend is always the one the checkbox chose,
    // whatever provider the original named.
    text.Set("Provider", fields.postgres ? "PostgreSQL" : "SQLite");
    if (fields.postgres) {
        if (fields.host.empty())
            throw VxError("请输入数据库服务器地址！");
        for (std::string_view key : {"Data Source", "DataSource"})
            text.Remove(key);
        SetOrRemove(text, "Host", fields.host);
        // Host is the spelling written. "Server=a" with the host box "b" gives "Host=b" and no
        // Server key.
        text.Remove("Server");
        SetOrRemove(text, "Port", fields.port);
        SetOrRemove(text, "User ID", fields.user);
        text.Remove("UID");
        text.Remove("User");
        SetOrRemove(text, "Password", fields.password);
        text.Remove("Pwd");
        SetOrRemove(text, "Schema", fields.schema);
    } else {
        if (fields.file.empty())
            throw VxError("请输入数据库文件！");
        // Switching to SQLite drops every PostgreSQL key, including ones the boxes never showed,
        // such as a Schema the original carried.
        for (std::string_view key :
             {"Host", "Server", "Port", "User ID", "UID", "User", "Password", "Pwd", "Schema"})
            text.Remove(key);
        text.Remove("DataSource");
        text.Set("Data Source", fields.file);
    }
    // The Database spelling goes on both backends, so Initial Catalog is the only catalog key
    // left, or none when the box is empty.
    text.Remove("Database");
    SetOrRemove(text, "Initial Catalog", fields.catalog);
    return text.ToString();
}

} // namespace vx::params
