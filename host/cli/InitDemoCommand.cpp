/*
 * Builds the demo hospital database from a schema directory found next to the program. It does
 * this either on request (init-demo) or once on first use when no --db is given. GenerateInto
 * finds and loads the schema and fills the database. RunInitDemoCommand then resets the demo
 * centre, so that it holds no settlements from an earlier database, and prints row counts and time
 * taken. EnsureDemoDatabase generates without resetting the centre and without a summary, and
 * writes a log entry instead.
 */
#include "app/HostApplication.h"
#include "app/HostDatabase.h"
#include "cli/Commands.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "demo/DemoGenerator.h"
#include "demo/DemoSchema.h"
#include "errors/VxError.h"

#include <chrono>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <vector>

namespace vx::host {

namespace {

std::string Seconds(std::chrono::steady_clock::duration elapsed) {
    std::ostringstream text;
    // Fixed notation with one decimal, so 1.234 seconds prints as "1.2 秒".
    text << std::fixed << std::setprecision(1) << std::chrono::duration<double>(elapsed).count()
         << " 秒";
    return text.str();
}

void PrintSummary(const HostDatabase& database, const demo::DemoCounts& counts,
                  std::chrono::steady_clock::duration elapsed) {
    std::cout << "演示数据库已建立: " << database.MaskedConnectionText() << "\n";
    // Only these eight tables are listed, in this order.
    for (const char* table : {"VAA1", "VAC1", "VAE1", "VAI1", "VAJ1", "VAK1", "BBY1", "IAA1"})
        std::cout << "  " << table << ": " << counts.Of(table) << " 行\n";
    std::cout << "演示医保中心已重置\n";
    std::cout << "用时 " << Seconds(elapsed) << std::endl;
}

} // namespace

namespace {

demo::DemoCounts GenerateInto(HostApplication& host, HostDatabase& database,
                              const demo::DemoOptions& options) {
    const std::string binDir = host.Paths().BinPath;
    const std::string schemaDir = demo::DemoSchema::FindDirectory(binDir);
    // An empty path means no directory was found, and the command stops before touching the
    // database.
    if (schemaDir.empty())
        throw VxError("找不到演示数据库结构目录 demo/schema");
    const demo::DemoSchema schema = demo::DemoSchema::Load(schemaDir);
    return demo::GenerateDemoDatabase(*database.Connection(), schema, options);
}

/// A reset demo hospital starts with a demo centre that has settled nothing; otherwise the
/// centre refuses the new database's bills as settled before. Only the centre's default place
/// is reset: one moved by its institution parameter is left to whoever moved it.
void ResetDemoCentre(HostDatabase& database) {
    const db::ConnectionString settings = db::ConnectionString::FromText(database.ConnectionText());
    // With SQLite the centre is a file beside the hospital's file; it is removed along with its
    // journal, WAL and shared-memory companions. Errors, including a file that is not there, are
    // ignored.
    if (settings.Backend() == db::BackendKind::Sqlite) {
        const std::filesystem::path hospital = settings.Get("Data Source");
        const std::filesystem::path centre = hospital.parent_path() / "VXSI_Demo.db";
        std::error_code ignored;
        for (const char* suffix : {"", "-journal", "-wal", "-shm"})
            std::filesystem::remove(centre.string() + suffix, ignored);
        return;
    }
    // Every table of the demo centre is named "Demo…"; the hospital's never are.
    db::Connection& connection = *database.Connection();
    db::Query tables(connection);
    tables.SetText("select table_name from information_schema.tables "
                   "where table_schema = current_schema() and table_name like 'demo%'");
    tables.Open();
    // The names are all collected before any drop is run on the same connection, so no drop runs
    // while the listing is still being read.
    std::vector<std::string> names;
    while (tables.Next())
        names.push_back(tables.Value(0).AsText());
    for (const std::string& name : names)
        connection.Execute("drop table if exists \"" + name + "\" cascade");
}

} // namespace

int RunInitDemoCommand(HostApplication& host, const CommandLine& line) {
    demo::DemoOptions options;
    // --size defaults to "small"; ParseDemoSize decides what other words mean.
    options.size = demo::ParseDemoSize(line.Option("--size").value_or("small"));
    options.progress = [](const std::string& text) { std::cerr << text << std::endl; };

    HostDatabase database(line.db, host.Settings().HomeDir(), host.Paths().BinPath);
    const auto started = std::chrono::steady_clock::now();
    const demo::DemoCounts counts = GenerateInto(host, database, options);
    // Runs only after generation returned: if GenerateInto throws, the old centre is left as it
    // was.
    ResetDemoCentre(database);
    PrintSummary(database, counts, std::chrono::steady_clock::now() - started);
    return 0;
}

bool EnsureDemoDatabase(HostApplication& host, const std::string& dbUrl) {
    // An explicit --db is never filled implicitly, even when it is empty.
    if (!dbUrl.empty())
        return false;
    const std::filesystem::path file = DefaultDatabaseFile(host.Settings().HomeDir());
    std::error_code ec;
    // An empty file is what an earlier run left when it found no database: no tables in it.
    if (std::filesystem::exists(file, ec) && std::filesystem::file_size(file, ec) > 0)
        return false;
    std::cerr << "首次使用: 在 " << file.string() << " 建立演示数据库 ..." << std::endl;
    HostDatabase database(dbUrl, host.Settings().HomeDir(), host.Paths().BinPath);
    // Unlike init-demo, the centre is not reset here and no summary is printed; only the log entry
    // below records it.
    GenerateInto(host, database, demo::DemoOptions{});
    host.Log().Write(0, "vxhost", "HostDatabase", "演示数据库", "已建立 " + file.string());
    return true;
}

} // namespace vx::host
