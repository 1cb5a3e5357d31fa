#pragma once
// The simulated centre's memory: its own SQLite file in the host's work folder, so that what
// the centre has registered and settled survives a restart of the host. Command groups keep
// their own tables in it (created with "create table if not exists" on first use); two tables
// belong to the driver itself:
//
//   DemoCounters (Name, LastValue)     running numbers (transaction numbers and the like)
//   DemoJournal  (Serial, Code, IAA01, Result, Note, At)   every command the centre answered
#include "db/Connection.h"

#include <cstdint>
#include <memory>
#include <string>

namespace vx::demo {

class DemoState {
public:
    static constexpr const char* FileName = "VXSI_Demo.db";

    /// Opens (creating when needed) `folder` + FileName. Throws DbError / VxError.
    explicit DemoState(const std::string& folder);

    db::Connection& Db() { return *m_connection; }
    const std::string& File() const { return m_file; }

    /// The next value of a named running number, from 1; kept across restarts.
    std::int64_t NextNumber(const std::string& name);
    /// Records one answered command; the note must not hold parameter values.
    void Journal(int code, int institution, int result, const std::string& note);

private:
    std::string m_file;
    std::unique_ptr<db::Connection> m_connection;
};

} // namespace vx::demo
