// Loading rows of 20 mixed columns from SQLite into a memory table, against a bare libsqlite3
// step loop reading the same values; locating the last row by a text on the table as loaded
// (not sorted), against a scan of the same texts; sorting by two fields, against std::sort of
// row numbers by the same keys.
#include "BenchSupport.h"

#include "db/Connection.h"
#include "db/Query.h"
#include "memtable/MemTable.h"

#include <sqlite3.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <string>

namespace {

using vx::bench::Side;

constexpr const char* SelectAll = "select * from FEE";

// The text of row i ends in i itself, so every row's column 7 holds a different text; the locate
// measure asks for Instruction(rows - 1), which only the last inserted row holds.
std::string Instruction(int i) {
    return "口服，一次一粒，一日三次 " + std::to_string(i);
}

/// 20 columns: 6 texts, 5 integers, 4 money, 3 date-times, 1 float, 1 flag.
void CreateDatabase(const std::string& path, int rows) {
    // The table is created outside the transaction opened at 238, which then covers only the
    // inserts.
    vx::db::Connection c("sqlite:" + path);
    c.Execute("create table FEE (VAJ01 bigint, VAA01 int, VAC01 int, BBY01 int, BCK01 int,"
              " VAJ05 varchar(40), VAJ06 varchar(20), VAJ07 varchar(60), VAJ08 varchar(10),"
              " VAJ09 varchar(30), VAJ10 varchar(100), VAJ11 numeric(18,4), VAJ12 numeric(18,4),"
              " VAJ13 numeric(18,4), VAJ14 numeric(18,4), VAJ15 datetime, VAJ16 datetime,"
              " VAJ17 datetime, VAJ18 float, VAJ19 bit)");
    // All inserts share one transaction, committed at 267; without it SQLite would commit each row
    // on its own.
    vx::db::Transaction tx(c);
    vx::db::Query insert(c);
    // Parameters are filled by position through Parameters(), so p[k] goes to the k-th of the 20
    // placeholders, which is column k of FEE.
    insert.SetText("insert into FEE values (:a,:b,:c,:d,:e,:f,:g,:h,:i,:j,:k,:l,:m,:n,:o,:p,:q,:r,"
                   ":s,:t)");
    const vx::DateTime base = vx::DateTime::FromParts(2026, 1, 1, 8, 0, 0);
    for (int i = 0; i < rows; ++i) {
        auto& p = insert.Parameters();
        p[0].value = std::int64_t(i + 1);
        p[1].value = i % 3000;
        p[2].value = i % 9000;
        p[3].value = i % 5000;
        p[4].value = i % 40;
        // Only 997 different names: row 997 repeats row 0's name, so once rows exceed 997 the
        // sort's first key has ties and VAJ01 decides their order.
        p[5].value = "阿莫西林胶囊 " + std::to_string(i % 997);
        p[6].value = "0.25g*24粒";
        p[7].value = Instruction(i);
        p[8].value = "盒";
        p[9].value = "国药准字H" + std::to_string(10000000 + i % 1000);
        // Even rows get the prefix and odd rows only the number, so row 4 holds "备注 4" and row 5
        // holds "5".
        p[10].value = std::string(i % 2 ? "" : "备注 ") + std::to_string(i);
        p[11].value = vx::Currency::FromScaled(123456 + i);
        p[12].value = vx::Currency::FromScaled(i * 7);
        p[13].value = vx::Currency::FromScaled(999900);
        // Every fifth row (i = 0, 5, 10, ...) leaves this money column null, and at 262 every
        // seventh row leaves its date-time null, so readers meet nulls inside the columns.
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

/// One database per program run, made when a measure first needs it.
class FeeDatabase {
public:
    // A function-local static: the database is built on the first call only, with that call's row
    // count, and later calls return it whatever `rows` they pass.
    static FeeDatabase& Get(int rows) {
        static FeeDatabase database(rows);
        return database;
    }
    std::string Path() const { return m_file.Path(); }
    int Rows() const { return m_rows; }

    // Opens a connection of its own on the file for this one load; it closes when the function
    // returns.
    std::unique_ptr<vx::MemTable> Load() const {
        vx::db::Connection c("sqlite:" + Path());
        return Load(c);
    }
    // Reads every row of SelectAll through a Query on the given connection into a new table that
    // the caller owns.
    static std::unique_ptr<vx::MemTable> Load(vx::db::Connection& c) {
        vx::db::Query q(c, false);
        q.SetText(SelectAll);
        q.Open();
        auto table = std::make_unique<vx::MemTable>();
        table->LoadFromRowSource(q, vx::LoadMode::Rebuild);
        return table;
    }

private:
    // Private, so only Get builds it; the temporary file gives the path that CreateDatabase fills.
    explicit FeeDatabase(int rows) : m_file("memtable"), m_rows(rows) {
        CreateDatabase(m_file.Path(), rows);
    }
    vx::bench::TempFile m_file;
    int m_rows;
};

// Steps every row and reads each column by its stored type: integers summed, floats truncated and
// summed, texts copied and their lengths summed; null and blob values fall to the default and are
// skipped.
void BareLoad(sqlite3* db) {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, SelectAll, -1, &stmt, nullptr);
    long long sink = 0;
    // The column count comes from the prepared statement, once, before the first step.
    const int columns = sqlite3_column_count(stmt);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        for (int i = 0; i < columns; ++i) {
            switch (sqlite3_column_type(stmt, i)) {
            case SQLITE_INTEGER:
                sink += sqlite3_column_int64(stmt, i);
                break;
            case SQLITE_FLOAT:
                sink += static_cast<long long>(sqlite3_column_double(stmt, i));
                break;
            case SQLITE_TEXT: {
                // A real reader keeps the text: copy it as the memory table does.
                std::string text(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)),
                                 sqlite3_column_bytes(stmt, i));
                sink += static_cast<long long>(text.size());
                break;
            }
            default:
                break;
            }
        }
    }
    sqlite3_finalize(stmt);
    // The sink goes to DoNotOptimize so that none of the reads above can be dropped.
    benchmark::DoNotOptimize(sink);
}

// Each side captures a shared handle, so its connection stays open from one run to the next and
// opening the file is never timed; sqlite3_close is the bare handle's deleter.
std::pair<Side, Side> LoadSides(int rows) {
    const FeeDatabase& database = FeeDatabase::Get(rows);
    auto bare = std::shared_ptr<sqlite3>(
        [&] {
            sqlite3* db = nullptr;
            sqlite3_open(database.Path().c_str(), &db);
            return db;
        }(),
        sqlite3_close);
    auto project = std::make_shared<vx::db::Connection>("sqlite:" + database.Path());
    return {
        Side{[project] { benchmark::DoNotOptimize(FeeDatabase::Load(*project)->RecordCount()); }},
        Side{[bare] { BareLoad(bare.get()); }}};
}

// The texts of column 7 are copied out once, untimed, so the bare side scans a plain vector
// holding the same values as the table.
std::pair<Side, Side> LocateSides(int rows) {
    const FeeDatabase& database = FeeDatabase::Get(rows);
    // Its own table in load order: nothing sorted it before.
    std::shared_ptr<vx::MemTable> table = database.Load();
    auto texts = std::make_shared<std::vector<std::string>>();
    for (int row = 0; row < table->RecordCount(); ++row)
        texts->push_back(table->ValueAt(row, 7).AsText());
    const std::string wanted = Instruction(database.Rows() - 1);
    // Twenty lookups per run on both sides, each for the same last-inserted text.
    constexpr int Lookups = 20;
    return {Side{[table, wanted] {
                for (int i = 0; i < Lookups; ++i)
                    benchmark::DoNotOptimize(table->Locate("VAJ07", vx::Variant(wanted)));
            }},
            Side{[texts, wanted] {
                for (int i = 0; i < Lookups; ++i)
                    benchmark::DoNotOptimize(std::find(texts->begin(), texts->end(), wanted));
            }}};
}

std::pair<Side, Side> SortSides(int rows) {
    const FeeDatabase& database = FeeDatabase::Get(rows);
    std::shared_ptr<vx::MemTable> table = database.Load();
    struct Key {
        std::string item;
        std::int64_t id;
    };
    auto keys = std::make_shared<std::vector<Key>>();
    for (int row = 0; row < table->RecordCount(); ++row)
        keys->push_back({table->ValueAt(row, 5).AsText(), table->ValueAt(row, 0).AsInt64()});
    auto order = std::make_shared<std::vector<int>>();
    // Each flag flips after its side's run, so consecutive table sorts alternate ascending and
    // descending on VAJ05; the bare side rebuilds its order from 0 to n-1 on every run.
    auto descending = std::make_shared<bool>(false);
    auto bareDescending = std::make_shared<bool>(false);
    return {Side{[table, descending] {
                // The first key, VAJ05, follows the flag; the second, VAJ01, is always ascending,
                // the same rule as the bare comparator.
                table->Sort({{"VAJ05", *descending}, {"VAJ01", false}});
                *descending = !*descending;
            }},
            Side{[keys, order, bareDescending] {
                order->resize(keys->size());
                std::iota(order->begin(), order->end(), 0);
                const bool down = *bareDescending;
                // Names compare as std::string bytes; equal names fall back to ascending id, as
                // the table's second key does.
                std::stable_sort(order->begin(), order->end(), [&](int a, int b) {
                    const Key& x = (*keys)[a];
                    const Key& y = (*keys)[b];
                    if (x.item != y.item)
                        return down ? x.item > y.item : x.item < y.item;
                    return x.id < y.id;
                });
                *bareDescending = !down;
            }}};
}

} // namespace

int main(int argc, char** argv) {
    return vx::bench::RunMain(argc, argv, [](int rows) {
        // Only the load carries a ratio target, 2.0; locate and sort are recorded with NoTarget.
        vx::bench::AddMeasure("memtable_load", rows, 2.0, [rows] { return LoadSides(rows); });
        vx::bench::AddMeasure("memtable_locate", rows, vx::bench::NoTarget,
                              [rows] { return LocateSides(rows); });
        vx::bench::AddMeasure("memtable_sort", rows, vx::bench::NoTarget,
                              [rows] { return SortSides(rows); });
    });
}
