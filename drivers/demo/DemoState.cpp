#include "DemoState.h"

#include "db/Query.h"

#include <chrono>
#include <ctime>
#include <filesystem>

namespace vx::demo {

DemoState::DemoState(const std::string& folder) {
    std::filesystem::create_directories(folder);
    m_file = (std::filesystem::path(folder) / FileName).string();
    m_connection = std::make_unique<db::Connection>("sqlite:" + m_file);
    m_connection->Execute("create table if not exists DemoCounters ("
                          "Name varchar(64) not null primary key, LastValue bigint not null)");
    m_connection->Execute("create table if not exists DemoJournal ("
                          "Serial integer not null primary key, Code integer not null, "
                          "IAA01 integer not null, Result integer not null, "
                          "Note varchar(200), At varchar(32))");
}

std::int64_t DemoState::NextNumber(const std::string& name) {
    db::Transaction transaction(*m_connection);
    db::Query ensure(*m_connection);
    ensure.SetText("insert into DemoCounters (Name, LastValue) values (:Name, 0) "
                   "on conflict (Name) do nothing");
    ensure.SetParam("Name", Variant(name));
    ensure.ExecSQL();
    db::Query advance(*m_connection);
    advance.SetText("update DemoCounters set LastValue = LastValue + 1 where Name = :Name");
    advance.SetParam("Name", Variant(name));
    advance.ExecSQL();
    db::Query read(*m_connection);
    read.SetText("select LastValue from DemoCounters where Name = :Name");
    read.SetParam("Name", Variant(name));
    read.Open();
    read.Next();
    const std::int64_t value = read.Value(0).AsInt64();
    read.Close();
    transaction.Commit();
    return value;
}

void DemoState::Journal(int code, int institution, int result, const std::string& note) {
    const std::int64_t serial = NextNumber("Journal");
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char at[32];
    std::strftime(at, sizeof at, "%Y-%m-%d %H:%M:%S", &local);
    db::Query insert(*m_connection);
    insert.SetText("insert into DemoJournal (Serial, Code, IAA01, Result, Note, At) "
                   "values (:Serial, :Code, :IAA01, :Result, :Note, :At)");
    insert.SetParam("Serial", Variant(serial))
        .SetParam("Code", Variant(code))
        .SetParam("IAA01", Variant(institution))
        .SetParam("Result", Variant(result))
        .SetParam("Note", Variant(note))
        .SetParam("At", Variant(std::string(at)));
    insert.ExecSQL();
}

} // namespace vx::demo
