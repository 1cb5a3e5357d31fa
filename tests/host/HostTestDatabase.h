#pragma once
// The host's tests on either backend (see support/TestDatabase.h).
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace vx::host::test {

using vx::test::PostgresBackend;
using vx::test::SqliteBackend;
using HostTestDatabase = vx::test::TestDatabase;

/// Base of the suites that run on every backend.
class BackendTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override;
    db::Connection& Db() { return m_database->Connection(); }
    HostTestDatabase& Database() { return *m_database; }

    std::unique_ptr<HostTestDatabase> m_database;
};

/// The first column of the first row of a query.
Variant Scalar(db::Connection& connection, const std::string& sql);

/// The demo schema of the source tree.
std::string SchemaDirectory();

} // namespace vx::host::test
