// The automatic matching (statement 2198) of the large demo's hospital items against the first
// institution's catalogue, against the bare SQL of the same work on the same connection: in one
// transaction the hospital items joined to the centre items by code and inserted as matches,
// copied into the history, and the pairs read back. The statement does that too, and also
// chooses one centre item per hospital item, skips items already matched and hands out keys.
// For the record, the plain join that only reads the pairs is timed too (a ratio without a
// target): the writes, not the join, are most of the work.
//
// Measured at the full count and at a tenth of it (the other items disabled), so that the
// growth from one to the other can be held to n log n: the growth line's value is the time
// ratio divided by the n log n ratio, at most 1.
//
// The large demo database is generated once into a temporary file (that takes a while); the
// matches of each run are removed, untimed, before the next.
#include "BenchSupport.h"

#include "db/Connection.h"
#include "db/Query.h"
#include "demo/DemoGenerator.h"
#include "demo/DemoSchema.h"
#include "sql/HostProcedures.h"
#include "sql/SqlRepository.h"
#include "text/Format.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

using vx::bench::Side;

constexpr int Institution = 1;
/// Each run writes and removes tens of thousands of matches: fewer runs than the others.
constexpr int Repetitions = 5;

struct Database {
    Database() : file("matching"), connection("sqlite:" + file.Path()) {
        vx::host::RegisterHostProcedures();
        // The whole database fits in the page cache, as on a hospital's server: both sides then
        // measure the statements rather than the reading of pages from the file.
        connection.Execute("pragma cache_size = -262144");
        vx::host::demo::DemoOptions options;
        options.size = vx::host::demo::DemoSize::Large;
        options.progress = [](const std::string& line) {
            std::fprintf(stderr, "%s\n", line.c_str());
        };
        vx::host::demo::GenerateDemoDatabase(
            connection,
            vx::host::demo::DemoSchema::Load(vx::host::demo::DemoSchema::FindDirectory("")),
            options);
        const auto repository =
            vx::host::SqlRepository::Load(vx::host::SqlRepository::FindFile(""));
        autoMatch = vx::Format(repository.Text(2198, connection.Dialect()), {Institution});
        keepMatches = Max("IAM1");
        keepHistory = Max("IAM2");
        items = Scalar("select count(*) from BBY1");
        centreItems = Scalar("select count(*) from IAH1 where IAA01 = 1");
    }
    std::int64_t Scalar(const std::string& sql) {
        vx::db::Query query(connection);
        query.SetText(sql);
        query.Open();
        query.Next();
        return query.Value(0).AsInt64();
    }
    std::int64_t Max(const char* table) {
        return Scalar(std::string("select max(IAM01) from ") + table);
    }
    /// Only the first `count` hospital items take part.
    void EnableItems(int count) {
        connection.Execute("update BBY1 set ENABL = case when BBY01 <= " + std::to_string(count) +
                           " then 1 else 0 end");
    }
    /// Removes what earlier runs matched.
    void Reset() {
        connection.Execute("delete from IAM1 where IAM01 > " + std::to_string(keepMatches));
        connection.Execute("delete from IAM2 where IAM01 > " + std::to_string(keepHistory));
    }
    /// Reads every row of `sql` and returns how many there were.
    std::int64_t ReadAll(const std::string& sql) {
        vx::db::Query query(connection);
        query.SetText(sql);
        query.Open();
        std::int64_t rows = 0;
        while (query.Next()) {
            for (int i = 0; i < query.ColumnCount(); ++i)
                benchmark::DoNotOptimize(query.Value(i));
            ++rows;
        }
        return rows;
    }

    vx::bench::TempFile file;
    vx::db::Connection connection;
    std::string autoMatch;
    std::int64_t keepMatches = 0, keepHistory = 0, items = 0, centreItems = 0;
};

Database& Shared() {
    static Database database;
    return database;
}

// "cross join" keeps SQLite to the hospital items first and the catalogue by its index, as the
// statement does; left to itself, without statistics, it walks every item for each centre row.
constexpr const char* BareJoin =
    "select b.BBY04, b.BBY05, h.IAH04, h.IAH05, h.IAH06 from BBY1 b cross join IAH1 h "
    "where h.IAA01 = 1 and h.IAH04 = b.BBY10 and b.ENABL = 1";

constexpr const char* MatchColumns = "IAA01, BBY01, IAH01, IAH04, IAM06, IAM07, IAF03, IAE03, "
                                     "IAW03, IAM10, IAM12, IAM13, BCE03, IAM16";

/// The same work as bare SQL: the join inserted as matches (keys from the database), copied
/// into the history, and the pairs read back.
void BareMatch(Database& db) {
    vx::db::Transaction transaction(db.connection);
    const std::string after = std::to_string(db.keepMatches);
    db.connection.Execute(
        std::string("insert into IAM1 (") + MatchColumns +
        ") select h.IAA01, b.BBY01, h.IAH01, h.IAH04, 0, '自动对码', h.IAF03, h.IAE03, "
        "h.IAW03, current_timestamp, b.BBY04, b.BBY05, '自动对码', current_timestamp "
        "from BBY1 b cross join IAH1 h where h.IAA01 = 1 and h.IAH04 = b.BBY10 and b.ENABL = 1");
    db.connection.Execute(std::string("insert into IAM2 (") + MatchColumns + ") select " +
                          MatchColumns + " from IAM1 where IAM01 > " + after);
    benchmark::DoNotOptimize(
        db.ReadAll("select m.IAM12, m.IAM13, h.IAH04, h.IAH05, h.IAH06 from IAM1 m join IAH1 h "
                   "on h.IAH01 = m.IAH01 where m.IAM01 > " +
                   after + " order by m.IAM01"));
    transaction.Commit();
}

std::pair<Side, Side> Sides(int items, std::int64_t* pairs) {
    Database& db = Shared();
    const auto fresh = [&db, items] {
        db.Reset();
        db.EnableItems(items);
    };
    Side project{[&db, pairs] { *pairs = db.ReadAll(db.autoMatch); }, fresh};
    Side bare{[&db] { BareMatch(db); }, fresh};
    return {project, bare};
}

/// Median seconds of reading the plain join of `items` hospital items.
double JoinOnlySeconds(int items) {
    Database& db = Shared();
    return vx::bench::MedianSeconds({[&db] { benchmark::DoNotOptimize(db.ReadAll(BareJoin)); },
                                     [&db, items] { db.EnableItems(items); }});
}

double& Seconds(int items) {
    static std::map<int, double> seconds;
    return seconds[items];
}

} // namespace

int main(int argc, char** argv) {
    return vx::bench::RunMain(argc, argv, [](int rows) {
        const int small = rows / 10;
        for (int items : {small, rows}) {
            const std::string name = "automatic_matching_" + std::to_string(items);
            benchmark::RegisterBenchmark(
                name.c_str(),
                [items](benchmark::State& state) {
                    Database& db = Shared();
                    std::int64_t pairs = 0;
                    const auto [project, bare] = Sides(items, &pairs);
                    vx::bench::Outcome outcome;
                    for (auto _ : state)
                        outcome = vx::bench::Interleave(project, bare, Repetitions);
                    Seconds(items) = outcome.projectSeconds;
                    state.counters["project_ms"] = outcome.projectSeconds * 1e3;
                    state.counters["bare_ms"] = outcome.baselineSeconds * 1e3;
                    const double joinOnly = JoinOnlySeconds(items);
                    state.counters["join_only_ms"] = joinOnly * 1e3;
                    state.counters["ratio"] = outcome.Ratio();
                    state.counters["pairs"] = double(pairs);
                    state.counters["hospital_items"] = double(db.items);
                    state.counters["centre_items"] = double(db.centreItems);
                    vx::bench::RatioLines().push_back(
                        {"automatic_matching_vs_bare_sql", items, outcome.Ratio(), 1.5});
                    vx::bench::RatioLines().push_back({"automatic_matching_vs_join_only", items,
                                                       outcome.projectSeconds / joinOnly,
                                                       vx::bench::NoTarget});
                    if (items == 0 || Seconds(items / 10) <= 0)
                        return;
                    const double n = items, m = items / 10.0;
                    const double growth = (Seconds(items) / Seconds(items / 10)) /
                                          (n * std::log(n) / (m * std::log(m)));
                    vx::bench::RatioLines().push_back(
                        {"automatic_matching_growth_over_nlogn", items, growth, 1.0});
                })
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond);
        }
    });
}
