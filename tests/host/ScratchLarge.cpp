/*
 * Times generating the large demo database on each backend, then prints the seconds taken and each
 * table's row count to stderr. The DISABLED_ prefix keeps it out of normal runs.
 */
#include "HostTestDatabase.h"
#include "demo/DemoGenerator.h"
#include "demo/DemoSchema.h"
#include <chrono>
#include <cstdlib>
#include <iostream>
namespace vx::host::test {
class ScratchLarge : public BackendTest {};
TEST_P(ScratchLarge, DISABLED_Large) {
    demo::DemoOptions options;
    options.size = demo::DemoSize::Large;
    options.progress = [](const std::string& t) { std::cerr << t << std::endl; };
    auto start = std::chrono::steady_clock::now();
    // SCHEMA_DIR in the environment replaces the default schema directory.
    auto counts = demo::GenerateDemoDatabase(Db(), demo::DemoSchema::Load(std::getenv("SCHEMA_DIR") ? std::getenv("SCHEMA_DIR") : SchemaDirectory()), options);
    std::cerr << "secs " << std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() << "\n";
    for (auto& [t, n] : counts.rows) std::cerr << t << " " << n << "\n";
}
INSTANTIATE_TEST_SUITE_P(B, ScratchLarge, ::testing::Values(SqliteBackend, PostgresBackend));
}
