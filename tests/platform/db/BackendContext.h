#pragma once
// One database suite runs on every backend; this context holds what differs between them:
// how a fresh database is made, a few type names, and a statement that runs for long.
#include "db/Connection.h"
#include "db/ConnectionString.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vx::db::testing {

class BackendContext {
public:
    virtual ~BackendContext() = default;
    virtual std::string Name() const = 0;
    /// Why this backend cannot run here; empty when it can.
    virtual std::string Unavailable() const = 0;
    /// A fresh, empty database for one test; the connection text that opens it.
    virtual std::string CreateDatabase() = 0;
    virtual void DropDatabase() = 0;
    /// A connection text that must fail to open.
    virtual std::string BadConnectionText() const = 0;

    virtual std::string BoolType() const = 0;
    virtual std::string DateTimeType() const = 0;
    virtual std::string BlobType() const = 0;
    /// Runs for many seconds unless interrupted.
    virtual std::string SlowStatement() const = 0;
    /// True when a server session can be killed from outside (a lost connection).
    virtual bool HasServer() const = 0;
};

std::vector<BackendContext*> AllBackends();

/// Opens a fresh database of the backend for each test and drops it afterwards.
class BackendTest : public ::testing::TestWithParam<BackendContext*> {
protected:
    void SetUp() override;
    void TearDown() override;

    BackendContext& Ctx() const { return *GetParam(); }
    Connection& Db() { return *m_db; }
    const std::string& ConnectionText() const { return m_text; }

    void Exec(const std::string& statements);
    /// The first column of the first row.
    Variant Scalar(const std::string& statement);
    /// The first column of every row.
    std::vector<Variant> Column(const std::string& statement);

private:
    std::string m_text;
    std::unique_ptr<Connection> m_db;
    bool m_created = false;
};

std::string BackendName(const ::testing::TestParamInfo<BackendContext*>& info);

} // namespace vx::db::testing
