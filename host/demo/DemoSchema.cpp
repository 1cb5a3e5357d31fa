/*
 * Loads the demo schema from a directory's .sql files, read in sorted name order, and records the
 * table or view each "create table" or "create view" statement names, so the schema can be dropped
 * and rebuilt on a connection. Load fills both the files and the objects lists. Create replays
 * every file's statements in that same order. Drop walks the objects, views first and then tables
 * from last created to first. FindDirectory picks the directory Load should read.
 */
#include "demo/DemoSchema.h"

#include "db/Connection.h"
#include "db/SqlText.h"
#include "errors/VxError.h"
#include "text/Utf8.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#ifndef VX_SOURCE_DIR
// Without a build-supplied value, the fallback candidate becomes "host/demo/schema" relative to
// the working directory.
#define VX_SOURCE_DIR ""
#endif

namespace vx::host::demo {

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& path) {
    // Opened in binary mode, so the text reaches the statement splitter byte for byte.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw VxError("无法读取数据库结构文件: " + path.string());
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

/// The significant words of a statement, upper-cased, up to `count`.
std::vector<std::string> LeadingWords(std::string_view statement, std::size_t count) {
    std::vector<std::string> words;
    for (const auto& token : db::sql::Lex(statement)) {
        if (!token.IsSignificant())
            continue;
        // Stops at the first significant token that is not a word, such as a parenthesis, so the
        // result can be shorter than count and CreatedObject then rejects it.
        if (token.kind != db::sql::TokenKind::Word)
            break;
        words.push_back(AsciiUpper(token.Text(statement)));
        if (words.size() == count)
            break;
    }
    return words;
}

/// "create table NAME" and "create view NAME" statements name the schema's objects.
std::optional<SchemaObject> CreatedObject(std::string_view statement) {
    const std::vector<std::string> words = LeadingWords(statement, 3);
    if (words.size() < 3 || words[0] != "CREATE")
        return std::nullopt;
    if (words[1] != "TABLE" && words[1] != "VIEW")
        return std::nullopt;
    // Keep the spelling the file uses.
    for (const auto& token : db::sql::Lex(statement)) {
        if (token.IsSignificant() && AsciiUpper(token.Text(statement)) == words[2])
            return SchemaObject{std::string(token.Text(statement)), words[1] == "VIEW"};
    }
    return std::nullopt;
}

} // namespace

DemoSchema DemoSchema::Load(const std::string& directory) {
    std::vector<fs::path> paths;
    // Passing ec means a missing directory yields no entries instead of throwing, so the empty
    // check below reports it.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(directory, ec)) {
        if (entry.is_regular_file() && entry.path().extension() == ".sql")
            paths.push_back(entry.path());
    }
    if (paths.empty())
        throw VxError("数据库结构目录中没有 .sql 文件: " + directory);
    // All paths share one directory, so this sorts by file name: "01_x.sql" comes before
    // "02_y.sql".
    std::sort(paths.begin(), paths.end());

    DemoSchema schema;
    for (const auto& path : paths) {
        SchemaFile file{path.filename().string(), ReadFile(path)};
        for (const auto& statement : db::sql::SplitStatements(file.text)) {
            if (auto object = CreatedObject(statement))
                schema.m_objects.push_back(*object);
        }
        schema.m_files.push_back(std::move(file));
    }
    return schema;
}

std::string DemoSchema::FindDirectory(const std::string& binDir) {
    std::error_code ec;
    for (const fs::path& candidate : {fs::path(binDir) / "demo" / "schema",
                                      fs::path(VX_SOURCE_DIR) / "host" / "demo" / "schema"}) {
        // With ec, a candidate that cannot be checked counts as absent and the next one is tried.
        if (fs::is_directory(candidate, ec))
            return candidate.string();
    }
    return {};
}

std::vector<std::string> DemoSchema::Tables() const {
    std::vector<std::string> tables;
    for (const auto& object : m_objects) {
        if (!object.isView)
            tables.push_back(object.name);
    }
    return tables;
}

void DemoSchema::Drop(db::Connection& connection) const {
    const bool cascade = connection.Backend() == db::BackendKind::Postgres;
    for (const auto& object : m_objects) {
        if (object.isView)
            connection.Execute("drop view if exists " + object.name);
    }
    // Reverse creation order drops a table before the tables it was created after.
    for (auto it = m_objects.rbegin(); it != m_objects.rend(); ++it) {
        if (it->isView)
            continue;
        connection.Execute("drop table if exists " + it->name + (cascade ? " cascade" : ""));
    }
}

void DemoSchema::Create(db::Connection& connection) const {
    for (const auto& file : m_files) {
        for (const auto& statement : db::sql::SplitStatements(file.text)) {
            try {
                connection.Execute(statement);
            } catch (const VxError& e) {
                throw VxError("执行数据库结构文件 " + file.name + " 失败: " + e.what());
            }
        }
    }
}

} // namespace vx::host::demo
