// The statement path against a bare prepared and reused libsqlite3 statement: one statement
// with 10 parameters and one with 1,000 (a 100-row insert of 10 columns), each run until the
// row count is inserted, and that many single-row inserts of a fee row of mixed types (text,
// money, time, null), all in one transaction on each side, each side in a file of its own.
#include "BenchSupport.h"

#include "db/Connection.h"
#include "db/Query.h"
#include "values/Currency.h"
#include "values/DateTime.h"

#include <sqlite3.h>

#include <memory>
#include <string>

namespace {

using vx::bench::Side;

constexpr const char* WideTable = "create table W (c0 int, c1 int, c2 int, c3 int, c4 int, c5 int,"
                                  " c6 int, c7 int, c8 int, c9 int)";
constexpr const char* FeeTable = "create table FEE (VAJ01 bigint, VAJ05 varchar(40),"
                                 " VAJ11 numeric(18,4), VAJ15 datetime, VAJ19 varchar(20))";

/// "insert into W values (:p0, ..., :p9), (...)" for `rows` rows; `bare` writes ?NNN instead.
std::string WideInsert(int rows, bool bare) {
    std::string text = "insert into W values ";
    int parameter = 0;
    for (int r = 0; r < rows; ++r) {
        text += r ? ", (" : "(";
        for (int c = 0; c < 10; ++c) {
            text += c ? ", " : "";
            text += bare ? "?" + std::to_string(parameter + 1) : ":p" + std::to_string(parameter);
            ++parameter;
        }
        text += ")";
    }
    return text;
}

const vx::DateTime& BaseTime() {
    static const vx::DateTime base = vx::DateTime::FromParts(2026, 1, 1, 8, 0, 0);
    return base;
}

std::string ItemName(int i) {
    return "阿莫西林胶囊 " + std::to_string(i % 997);
}

/// The project's side: a connection of its own and the statement text run through Query.
struct ProjectDb {
    explicit ProjectDb(const char* stem, const char* schema)
        : file(stem), connection("sqlite:" + file.Path()) {
        connection.Execute(schema);
    }
    vx::bench::TempFile file;
    vx::db::Connection connection;
};

/// The bare side: libsqlite3 alone.
struct BareDb {
    BareDb(const char* stem, const char* schema) : file(stem) {
        sqlite3_open(file.Path().c_str(), &db);
        sqlite3_exec(db, schema, nullptr, nullptr, nullptr);
    }
    ~BareDb() { sqlite3_close(db); }
    void Exec(const char* sql) const { sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }
    /// Prepares `text` once and runs it `times` times in one transaction, `bind(stmt, i)`
    /// giving the values of run i.
    template <class Bind> void Loop(const std::string& text, int times, Bind bind) const {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, text.c_str(), -1, &stmt, nullptr);
        Exec("BEGIN IMMEDIATE");
        for (int i = 0; i < times; ++i) {
            bind(stmt, i);
            sqlite3_step(stmt);
            sqlite3_reset(stmt);
        }
        Exec("COMMIT");
        sqlite3_finalize(stmt);
    }
    vx::bench::TempFile file;
    sqlite3* db = nullptr;
};

std::pair<Side, Side> WideSides(int rows, int rowsPerStatement) {
    auto project = std::make_shared<ProjectDb>("stmt_project", WideTable);
    auto bare = std::make_shared<BareDb>("stmt_bare", WideTable);
    const int statements = rows / rowsPerStatement;
    const int count = rowsPerStatement * 10;
    Side projectSide{[project, statements, rowsPerStatement, count] {
                         vx::db::Query q(project->connection);
                         q.SetText(WideInsert(rowsPerStatement, false));
                         vx::db::Transaction tx(project->connection);
                         for (int s = 0; s < statements; ++s) {
                             auto& parameters = q.Parameters();
                             for (int p = 0; p < count; ++p)
                                 parameters[p].value = s + p;
                             q.ExecSQL();
                         }
                         tx.Commit();
                     },
                     [project] { project->connection.Execute("delete from W"); }};
    Side bareSide{[bare, statements, rowsPerStatement, count] {
                      bare->Loop(WideInsert(rowsPerStatement, true), statements,
                                 [count](sqlite3_stmt* stmt, int s) {
                                     for (int p = 0; p < count; ++p)
                                         sqlite3_bind_int(stmt, p + 1, s + p);
                                 });
                  },
                  [bare] { bare->Exec("delete from W"); }};
    return {projectSide, bareSide};
}

std::pair<Side, Side> FeeSides(int rows) {
    auto project = std::make_shared<ProjectDb>("fee_project", FeeTable);
    auto bare = std::make_shared<BareDb>("fee_bare", FeeTable);
    Side projectSide{[project, rows] {
                         vx::db::Query q(project->connection);
                         q.SetText("insert into FEE values (:id, :item, :amount, :day, :note)");
                         vx::db::Transaction tx(project->connection);
                         for (int i = 0; i < rows; ++i) {
                             q.SetParam("id", std::int64_t(i));
                             q.SetParam("item", ItemName(i));
                             q.SetParam("amount", vx::Currency::FromScaled(123456 + i));
                             q.SetParam("day", BaseTime().AddMs(std::int64_t(i) * 60000));
                             q.SetParam("note", vx::Variant());
                             q.ExecSQL();
                         }
                         tx.Commit();
                     },
                     [project] { project->connection.Execute("delete from FEE"); }};
    Side bareSide{
        [bare, rows] {
            bare->Loop(
                "insert into FEE values (?1, ?2, ?3, ?4, ?5)", rows, [](sqlite3_stmt* stmt, int i) {
                    // The same values in the same stored forms as the project's.
                    const std::string item = ItemName(i);
                    const vx::Currency amount = vx::Currency::FromScaled(123456 + i);
                    const std::string day =
                        BaseTime().AddMs(std::int64_t(i) * 60000).ToDateTimeText();
                    sqlite3_bind_int64(stmt, 1, i);
                    sqlite3_bind_text(stmt, 2, item.data(), int(item.size()), SQLITE_TRANSIENT);
                    sqlite3_bind_double(stmt, 3, amount.ToDouble());
                    sqlite3_bind_text(stmt, 4, day.data(), int(day.size()), SQLITE_TRANSIENT);
                    sqlite3_bind_null(stmt, 5);
                });
        },
        [bare] { bare->Exec("delete from FEE"); }};
    return {projectSide, bareSide};
}

} // namespace

int main(int argc, char** argv) {
    return vx::bench::RunMain(argc, argv, [](int rows) {
        vx::bench::AddMeasure("statement_10_parameters", rows, 2.0,
                              [rows] { return WideSides(rows, 1); });
        vx::bench::AddMeasure("statement_1000_parameters", rows, 2.0,
                              [rows] { return WideSides(rows, 100); });
        vx::bench::AddMeasure("inserts", rows, 1.5, [rows] { return FeeSides(rows); });
    });
}
