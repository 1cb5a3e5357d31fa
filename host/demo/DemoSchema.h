#pragma once
// The demo database's schema: the .sql files of host/demo/schema, applied in name order.
// They are written once for both backends; the only per-backend difference is how a reset
// drops what an older schema may still hang on the tables (PostgreSQL needs CASCADE).
#include <string>
#include <vector>

namespace vx::db {
class Connection;
}

namespace vx::host::demo {

struct SchemaFile {
    std::string name; ///< file name, e.g. "01_hospital.sql"
    std::string text;
};

struct SchemaObject {
    std::string name;
    bool isView = false;
};

class DemoSchema {
public:
    /// Reads every *.sql file of `directory` in name order; throws VxError when there is none.
    static DemoSchema Load(const std::string& directory);
    /// `binDir`/demo/schema when the build installed it there, else the source tree's copy;
    /// empty when neither exists.
    static std::string FindDirectory(const std::string& binDir);

    const std::vector<SchemaFile>& Files() const { return m_files; }
    /// Tables and views in creation order.
    const std::vector<SchemaObject>& Objects() const { return m_objects; }
    std::vector<std::string> Tables() const;

    /// Drops every object of the schema that exists (views first, then tables in reverse
    /// creation order, so that foreign keys never block a drop).
    void Drop(db::Connection& connection) const;
    /// Runs every statement of every file; throws DbError naming the file on failure.
    void Create(db::Connection& connection) const;

private:
    std::vector<SchemaFile> m_files;
    std::vector<SchemaObject> m_objects;
};

} // namespace vx::host::demo
