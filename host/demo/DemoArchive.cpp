// The demo's archived visit: the bills and fee details of one outpatient checkout moved into
// the archive tables (VAI1_2, VAJ1_2), as the hospital's archiving job leaves old ones. The
// settlement windows read such a checkout's details from the archive (PARTS = 2).
#include "demo/DemoContext.h"

#include "db/Connection.h"
#include "db/Query.h"

namespace vx::host::demo {

namespace {

constexpr const char* BillColumns =
    "VAI01, VAA01, VAA07, ACF01, VAI04, VAI13, VAI16, VAI18, VAI22, BCK01, BCE01, VAK01";
constexpr const char* FeeColumns =
    "VAJ01, VAI01, VAA01, VAA07, ACF01, BBY01, VAF01, VAJ05, VAJ22, VAJ23, VAJ24, VAJ25, VAJ27, "
    "VAJ33, VAJ34, VAJ35, VAJ36, VAJ38, VAJ39, VAJ46, VAJ51, VAJ54, VAJ57, BCE01A, BCE01B, "
    "BCE01C, BCK01C, BCK01D";

std::int64_t Count(db::Connection& connection, const std::string& table) {
    db::Query query(connection);
    query.SetText("select count(*) from " + table);
    query.Open();
    return query.Next() ? query.Value(0).AsInt64() : 0;
}

} // namespace

void WriteArchivedVisit(DemoContext& context) {
    db::Connection& connection = context.connection;
    // The most recent outpatient checkout, so that the windows' default date range finds it.
    db::Query newest(connection);
    newest.SetText("select VAK01 from VAK1 where ACF01 = 1 order by VAK13 desc, VAK01 desc");
    newest.Open();
    if (!newest.Next())
        return;
    const int checkout = newest.Value(0).AsInt();
    newest.Close();

    auto run = [&](const std::string& text) {
        db::Query statement(connection);
        statement.SetText(text);
        statement.SetParam("k", Variant(checkout));
        statement.ExecSQL();
    };
    const std::string bills = "select VAI01 from VAI1 where VAK01 = :k";
    run(std::string("insert into VAI1_2 (") + BillColumns + ") select " + BillColumns +
        " from VAI1 where VAK01 = :k");
    run(std::string("insert into VAJ1_2 (") + FeeColumns + ") select " + FeeColumns +
        " from VAJ1 where VAI01 in (" + bills + ")");
    run("delete from VAJ1 where VAI01 in (" + bills + ")");
    run("delete from VAI1 where VAK01 = :k");
    // What the generator reports stays what the tables hold.
    const std::int64_t movedBills = Count(connection, "VAI1_2");
    const std::int64_t movedFees = Count(connection, "VAJ1_2");
    for (auto& [table, rows] : context.counts.rows) {
        if (table == "VAI1")
            rows -= movedBills;
        if (table == "VAJ1")
            rows -= movedFees;
    }
    context.counts.rows.emplace_back("VAI1_2", movedBills);
    context.counts.rows.emplace_back("VAJ1_2", movedFees);
}

} // namespace vx::host::demo
