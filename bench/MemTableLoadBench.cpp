// Loading 100,000 rows of 20 mixed columns from SQLite into a memory table, against a bare
// libsqlite3 step loop reading the same values; also sort and locate on the loaded table.
// Prints the load ratio (memory table / bare loop) at the end.
#include "db/Connection.h"
#include "db/Query.h"
#include "memtable/MemTable.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

constexpr int Rows = 100000;
constexpr const char* SelectAll = "select * from FEE";

std::string DatabasePath() {
    return (std::filesystem::temp_directory_path() / "vx_bench_memtable.db").string();
}

/// 20 columns: 6 texts, 5 integers, 4 money, 3 date-times, 1 float, 1 flag.
void CreateDatabase() {
    std::filesystem::remove(DatabasePath());
    vx::db::Connection c("sqlite:" + DatabasePath());
    c.Execute("create table FEE (VAJ01 bigint, VAA01 int, VAC01 int, BBY01 int, BCK01 int,"
              " VAJ05 varchar(40), VAJ06 varchar(20), VAJ07 varchar(60), VAJ08 varchar(10),"
              " VAJ09 varchar(30), VAJ10 varchar(100), VAJ11 numeric(18,4), VAJ12 numeric(18,4),"
              " VAJ13 numeric(18,4), VAJ14 numeric(18,4), VAJ15 datetime, VAJ16 datetime,"
              " VAJ17 datetime, VAJ18 float, VAJ19 bit)");
    vx::db::Transaction tx(c);
    vx::db::Query insert(c);
    insert.SetText("insert into FEE values (:a,:b,:c,:d,:e,:f,:g,:h,:i,:j,:k,:l,:m,:n,:o,:p,:q,:r,"
                   ":s,:t)");
    const vx::DateTime base = vx::DateTime::FromParts(2026, 1, 1, 8, 0, 0);
    for (int i = 0; i < Rows; ++i) {
        auto& p = insert.Parameters();
        p[0].value = std::int64_t(i + 1);
        p[1].value = i % 3000;
        p[2].value = i % 9000;
        p[3].value = i % 5000;
        p[4].value = i % 40;
        p[5].value = "阿莫西林胶囊 " + std::to_string(i % 997);
        p[6].value = "0.25g*24粒";
        p[7].value = "口服，一次一粒，一日三次 " + std::to_string(i);
        p[8].value = "盒";
        p[9].value = "国药准字H" + std::to_string(10000000 + i % 1000);
        p[10].value = std::string(i % 2 ? "" : "备注 ") + std::to_string(i);
        p[11].value = vx::Currency::FromScaled(123456 + i);
        p[12].value = vx::Currency::FromScaled(i * 7);
        p[13].value = vx::Currency::FromScaled(999900);
        p[14].value = i % 5 ? vx::Variant(vx::Currency::FromScaled(i)) : vx::Variant();
        p[15].value = base.AddMs(std::int64_t(i) * 60000);
        p[16].value = base.AddDays(i % 30);
        p[17].value = i % 7 ? vx::Variant(base) : vx::Variant();
        p[18].value = i * 0.5;
        p[19].value = i % 2 == 0;
        insert.ExecSQL();
    }
    tx.Commit();
}

double g_memTableSeconds = 0, g_bareSeconds = 0;

void BM_LoadIntoMemTable(benchmark::State& state) {
    vx::db::Connection c("sqlite:" + DatabasePath());
    for (auto _ : state) {
        vx::db::Query q(c, false);
        q.SetText(SelectAll);
        q.Open();
        vx::MemTable table;
        table.LoadFromRowSource(q, vx::LoadMode::Rebuild);
        benchmark::DoNotOptimize(table.RecordCount());
    }
}

void BM_BareSqliteLoop(benchmark::State& state) {
    sqlite3* db = nullptr;
    sqlite3_open(DatabasePath().c_str(), &db);
    for (auto _ : state) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, SelectAll, -1, &stmt, nullptr);
        long long sink = 0;
        const int columns = sqlite3_column_count(stmt);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            for (int i = 0; i < columns; ++i) {
                switch (sqlite3_column_type(stmt, i)) {
                case SQLITE_INTEGER: sink += sqlite3_column_int64(stmt, i); break;
                case SQLITE_FLOAT: sink += static_cast<long long>(sqlite3_column_double(stmt, i)); break;
                case SQLITE_TEXT: {
                    // A real reader keeps the text: copy it as the memory table does.
                    std::string text(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)),
                                     sqlite3_column_bytes(stmt, i));
                    sink += static_cast<long long>(text.size());
                    break;
                }
                default: break;
                }
            }
        }
        sqlite3_finalize(stmt);
        benchmark::DoNotOptimize(sink);
    }
    sqlite3_close(db);
}

vx::MemTable& LoadedTable() {
    static vx::MemTable table;
    if (!table.Active()) {
        vx::db::Connection c("sqlite:" + DatabasePath());
        vx::db::Query q(c, false);
        q.SetText(SelectAll);
        q.Open();
        table.LoadFromRowSource(q, vx::LoadMode::Rebuild);
    }
    return table;
}

void BM_SortTwoFields(benchmark::State& state) {
    vx::MemTable& table = LoadedTable();
    bool descending = false;
    for (auto _ : state) {
        table.Sort({{"VAJ05", descending}, {"VAJ01", false}});
        descending = !descending;
    }
}

void BM_LocateLastRowByText(benchmark::State& state) {
    vx::MemTable& table = LoadedTable();
    for (auto _ : state)
        benchmark::DoNotOptimize(table.Locate("VAJ07", vx::Variant("口服，一次一粒，一日三次 99999")));
}

/// Reports each benchmark's mean real time so that the ratio can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            const double seconds = r.GetAdjustedRealTime() /
                                   benchmark::GetTimeUnitMultiplier(r.time_unit);
            if (r.benchmark_name().find("BM_LoadIntoMemTable") == 0) g_memTableSeconds = seconds;
            if (r.benchmark_name().find("BM_BareSqliteLoop") == 0) g_bareSeconds = seconds;
        }
    }
};

} // namespace

BENCHMARK(BM_LoadIntoMemTable)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BareSqliteLoop)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SortTwoFields)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LocateLastRowByText)->Unit(benchmark::kMillisecond)->Iterations(20);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    CreateDatabase();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (g_bareSeconds > 0)
        std::printf("load ratio (memory table / bare libsqlite3 loop): %.2f (target <= 2.0)\n",
                    g_memTableSeconds / g_bareSeconds);
    std::filesystem::remove(DatabasePath());
    benchmark::Shutdown();
    return 0;
}
