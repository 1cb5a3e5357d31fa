/*
 * Shared helpers for the host tests: per-backend setup that skips PostgreSQL when it is not
 * configured, a single-value query, and the demo schema directory.
 */
#include "HostTestDatabase.h"

#include "db/Query.h"
#include "demo/DemoSchema.h"

namespace vx::host::test {

void BackendTest::SetUp() {
    m_database = HostTestDatabase::Create(GetParam());
    if (!m_database)
        GTEST_SKIP() << "VX_TEST_PG 未设置，跳过 PostgreSQL";
}

Variant Scalar(db::Connection& connection, const std::string& sql) {
    db::Query query(connection, false);
    query.SetText(sql);
    query.Open();
    // No row gives an empty Variant.
    if (!query.Next())
        return Variant();
    return query.Value(0);
}

std::string SchemaDirectory() {
    return demo::DemoSchema::FindDirectory("");
}

} // namespace vx::host::test
