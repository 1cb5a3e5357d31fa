/*
 * Stores the demo centre's data, a table of counters and a journal, either in a SQLite file or in
 * a schema of the hospital's database. ResolveCentreLocation turns the hospital connection and the
 * centre setting into a CentreLocation. The DemoState constructor opens that connection, attaches
 * a separate SQLite file when one is named, and creates the tables through Prepare. Sql puts the
 * schema in front of every braced table name, so each statement reaches the same tables. On
 * PostgreSQL, table creation and column additions take one shared advisory lock and check again
 * after waiting. NextNumber and Journal draw numbers from DemoCounters inside a transaction.
 */
#include "DemoState.h"

#include "db/ConnectionString.h"
#include "db/Query.h"
#include "errors/VxError.h"

#include "values/DateTime.h"

#include <charconv>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

namespace vx::demo {

namespace fs = std::filesystem;

namespace {

/// Any fixed number: every driver that prepares a centre on PostgreSQL queues on it, so that
/// two workstations starting at once never create the same table twice.
constexpr const char* PrepareLock = "select pg_advisory_xact_lock(7210407)";

// Accepts 1 to 63 ASCII letters, digits and underscores that do not begin with a digit: "demo_1"
// passes, while "1demo" and "demo-x" fail. The name is later pasted into SQL unquoted.
bool IsPlainName(const std::string& name) {
    if (name.empty() || name.size() > 63)
        return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
        if (!letter && !(i > 0 && c >= '0' && c <= '9'))
            return false;
    }
    return true;
}

std::string Trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

bool IsLockWait(const db::DbError& error) {
    const std::string& code = error.BackendCode();
    int value = 0;
    // The backend code must be a whole decimal number.
    const auto [end, failed] = std::from_chars(code.data(), code.data() + code.size(), value);
    if (code.empty() || failed != std::errc() || end != code.data() + code.size())
        return false;
    // Its low byte is the primary result code, so an extended code such as 261 (256 + 5) still
    // counts as busy.
    const int primary = value & 0xFF;
    return primary == 5 || primary == 6; // SQLite's busy and locked
}

/// SQLite reads the schema while it opens, before a lock wait is set, so a file that another
/// workstation is writing refuses at once; opening is tried again for as long as a statement
/// would wait for the lock.
std::unique_ptr<db::Connection> OpenWaitingForLocks(const std::string& text) {
    using Clock = std::chrono::steady_clock;
    // The deadline equals the connection's default command timeout. Any error other than a lock
    // wait, and a lock wait that outlasts the deadline, is rethrown unchanged.
    const Clock::time_point deadline =
        Clock::now() + std::chrono::seconds(db::Connection::DefaultCommandTimeout);
    for (;;) {
        try {
            return std::make_unique<db::Connection>(text);
        } catch (const db::DbError& error) {
            if (!IsLockWait(error) || Clock::now() >= deadline)
                throw;
        }
        // Opening is retried every 20 ms until it succeeds or the deadline passes.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

/// The centre holds insured persons' data: a file it starts is its owner's only.
void CreateOwnerOnly(const fs::path& file) {
    std::error_code error;
    // An empty path means there is no file of its own, as on PostgreSQL or when the centre shares
    // the hospital file. Returning on an existing file leaves that file's permissions untouched.
    if (file.empty() || fs::exists(file, error))
        return;
    if (file.has_parent_path())
        fs::create_directories(file.parent_path());
    // Append mode creates an empty file without truncating it; permissions then removes group and
    // other access and reports any failure only into error.
    std::ofstream(file, std::ios::binary | std::ios::app).close();
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write, error);
}

CentreLocation InWorkFolder(const std::string& setting, const std::string& workFolder) {
    // An empty setting uses DemoState::FileName, and an absolute setting replaces the work folder
    // entirely under path's / operator.
    const fs::path file = fs::path(workFolder) / (setting.empty() ? DemoState::FileName : setting);
    return {"sqlite:" + file.string(), "", "", false, file.string()};
}

CentreLocation BesideSqliteHospital(const std::string& hospitalText,
                                    const db::ConnectionString& settings,
                                    const std::string& setting, const std::string& workFolder) {
    // Data Source is the hospital's SQLite file, and a relative centre setting is resolved against
    // that file's folder.
    const fs::path database = Trimmed(settings.Get("Data Source"));
    // An in-memory hospital has no folder: the centre then lives in the work folder.
    const bool inMemory = database.empty() || database.string().starts_with(":memory:");
    const fs::path folder = inMemory ? fs::path(workFolder) : database.parent_path();
    fs::path file = setting.empty() ? fs::path(DemoState::FileName) : fs::path(setting);
    if (file.is_relative())
        file = folder / file;
    std::error_code error;
    // When the setting names the hospital file itself, the centre uses it directly, with no attach
    // and no schema prefix. equivalent gives false on error, for example when the centre file does
    // not exist yet.
    if (!inMemory && fs::equivalent(file, database, error))
        return {hospitalText, "", "", true};
    // The centre file is attached under AttachedName, and that name also serves as the schema that
    // Sql puts in front of table names.
    return {hospitalText, file.string(), DemoState::AttachedName, true, file.string()};
}

} // namespace

CentreLocation ResolveCentreLocation(const HospitalDatabase& hospital, const std::string& setting,
                                     const std::string& workFolder) {
    const std::string value = Trimmed(setting);
    // Without a hospital connection the centre is a SQLite file of its own in the work folder.
    if (hospital.connectionText.empty())
        return InWorkFolder(value, workFolder);
    const db::ConnectionString settings = db::ConnectionString::FromText(hospital.connectionText);
    if (settings.Backend() == db::BackendKind::Sqlite)
        return BesideSqliteHospital(hospital.connectionText, settings, value, workFolder);
    // Any other backend takes the setting as a schema inside the hospital database; an empty
    // setting means the connection's current schema.
    if (!value.empty() && !IsPlainName(value))
        throw VxError("演示接口的中心数据库参数(" + value +
                      ")在PostgreSQL上应为医院数据库中的模式名(字母、数字、下划线)");
    return {hospital.connectionText, "", value, true};
}

DemoState::DemoState(CentreLocation location) : m_location(std::move(location)) {
    // The file is created before the connection opens it, so it starts out readable and writable
    // by its owner only.
    CreateOwnerOnly(m_location.file);
    m_connection = OpenWaitingForLocks(m_location.connectionText);
    // The attach must come before Prepare, because the braced names already point into the
    // attached file.
    if (!m_location.attachFile.empty()) {
        db::Query attach(*m_connection);
        attach.SetText(std::string("attach database :File as ") + AttachedName);
        attach.SetParam("File", Variant(m_location.attachFile));
        attach.ExecSQL();
    }
    // DemoJournal is created last, so finding it tells Prepare that every table exists.
    Prepare("DemoJournal", [this] {
        if (!m_location.schema.empty() && m_connection->Backend() == db::BackendKind::Postgres)
            m_connection->Execute("create schema if not exists " + m_location.schema);
        m_connection->Execute(Sql("create table if not exists {DemoCounters} ("
                                  "Name varchar(64) not null primary key, "
                                  "LastValue bigint not null)"));
        m_connection->Execute(Sql("create table if not exists {DemoJournal} ("
                                  "Serial bigint not null primary key, Code integer not null, "
                                  "IAA01 integer not null, Result integer not null, "
                                  "Note varchar(200), At varchar(32))"));
    });
}

// With schema "demo", "select * from {DemoJournal}" becomes "select * from demo.DemoJournal";
// without a schema the braces are simply dropped. A '{' with no matching '}' throws, while a lone
// '}' is copied unchanged.
std::string DemoState::Sql(const std::string& text) const {
    std::string out;
    out.reserve(text.size() + 32);
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t open = text.find('{', at);
        if (open == std::string::npos) {
            out.append(text, at, std::string::npos);
            break;
        }
        const std::size_t close = text.find('}', open);
        if (close == std::string::npos)
            throw VxError("演示接口的语句缺少“}”: " + text);
        out.append(text, at, open - at);
        if (!m_location.schema.empty())
            out += m_location.schema + ".";
        out.append(text, open + 1, close - open - 1);
        at = close + 1;
    }
    return out;
}

void DemoState::CreateUniqueIndex(const std::string& name, const std::string& table,
                                  const std::string& rest) {
    // SQLite names the schema on the index, PostgreSQL on the table.
    const std::string qualifier = m_location.schema.empty() ? "" : m_location.schema + ".";
    // These statements bypass Sql, so the qualifier is placed by hand.
    if (m_connection->Backend() == db::BackendKind::Sqlite)
        m_connection->Execute("create unique index if not exists " + qualifier + name + " on " +
                              table + " " + rest);
    else
        m_connection->Execute("create unique index if not exists " + name + " on " + qualifier +
                              table + " " + rest);
}

bool DemoState::HasTable(const std::string& table) {
    if (m_connection->Backend() == db::BackendKind::Postgres) {
        // A failing probe would spoil the transaction there: ask the catalogue instead.
        db::Query query(*m_connection);
        // lower() matches the way PostgreSQL folds unquoted names, and an empty schema falls back
        // to current_schema().
        query.SetText("select count(*) from pg_catalog.pg_tables where tablename = lower(:Table) "
                      "and schemaname = coalesce(nullif(lower(:Schema), ''), current_schema())");
        query.SetParam("Table", Variant(table)).SetParam("Schema", Variant(m_location.schema));
        query.Open();
        return query.Next() && query.Value(0).AsInt64() > 0;
    }
    // A query that returns no rows only tests whether the table exists, and any DbError counts as
    // the table being missing.
    try {
        db::Query probe(*m_connection);
        probe.SetText(Sql("select count(*) from {" + table + "} where 1 = 0"));
        probe.Open();
        return true;
    } catch (const db::DbError&) {
        return false;
    }
}

void DemoState::Prepare(const std::string& lastTable, const std::function<void()>& create) {
    // Table and index statements lock whole tables on PostgreSQL even when there is nothing
    // to create, so a centre that is complete is left alone while others settle in it.
    if (HasTable(lastTable))
        return;
    // pg_advisory_xact_lock holds its lock until the transaction ends, so the lock covers both the
    // second check and create.
    db::Transaction transaction(*m_connection);
    if (m_connection->Backend() == db::BackendKind::Postgres) {
        db::Query lock(*m_connection);
        lock.SetText(PrepareLock);
        lock.ExecSQL();
    }
    // Another workstation may have created it while this one waited for the lock.
    if (!HasTable(lastTable))
        create();
    // The commit happens even when nothing was created, which releases the advisory lock.
    transaction.Commit();
}

bool DemoState::HasColumn(const std::string& table, const std::string& column) {
    if (m_connection->Backend() == db::BackendKind::Postgres) {
        db::Query query(*m_connection);
        query.SetText("select count(*) from information_schema.columns where table_name = "
                      "lower(:Table) and column_name = lower(:Column) and table_schema = "
                      "coalesce(nullif(lower(:Schema), ''), current_schema())");
        query.SetParam("Table", Variant(table))
            .SetParam("Column", Variant(column))
            .SetParam("Schema", Variant(m_location.schema));
        query.Open();
        return query.Next() && query.Value(0).AsInt64() > 0;
    }
    try {
        db::Query probe(*m_connection);
        // As in HasTable, any DbError from the probe counts as the column being missing.
        probe.SetText(Sql("select " + column + " from {" + table + "} where 1 = 0"));
        probe.Open();
        return true;
    } catch (const db::DbError&) {
        return false;
    }
}

void DemoState::AddMissingColumns(const std::string& table, std::initializer_list<Column> columns) {
    // m_completeTables records tables already checked, so later calls run no catalogue queries for
    // them.
    if (m_completeTables.contains(table))
        return;
    // Inside a caller's transaction the columns count only once it commits.
    const bool remember = !m_connection->InTransaction();
    auto missing = [&] {
        std::vector<Column> lacking;
        for (const Column& column : columns)
            if (!HasColumn(table, column.name))
                lacking.push_back(column);
        return lacking;
    };
    // missing() runs twice: once to decide whether locking is needed at all, and again under the
    // lock.
    if (!missing().empty()) {
        db::InTransaction(*m_connection, [&] {
            if (m_connection->Backend() == db::BackendKind::Postgres) {
                db::Query lock(*m_connection);
                // This is the same advisory lock as in Prepare, so preparation and column
                // additions from different workstations queue behind one another.
                lock.SetText(PrepareLock);
                lock.ExecSQL();
            }
            // Another workstation may have added them while this one waited for the lock.
            for (const Column& column : missing())
                m_connection->Execute(Sql("alter table {" + table + "} add column " + column.name +
                                          " " + column.declaration));
        });
    }
    if (remember)
        m_completeTables.insert(table);
}

// Expects an open transaction, so the row lock lasts until commit; NextNumber and Journal supply
// one.
std::int64_t DemoState::AdvanceCounter(const std::string& name) {
    db::Query ensure(*m_connection);
    // The first draw inserts the row at 0, so the first number returned for a name is 1.
    ensure.SetText(Sql("insert into {DemoCounters} (Name, LastValue) values (:Name, 0) "
                       "on conflict (Name) do nothing"));
    ensure.SetParam("Name", Variant(name));
    ensure.ExecSQL();
    // A relative update: the row stays locked until the transaction ends, so two
    // workstations never draw the same number.
    db::Query advance(*m_connection);
    advance.SetText(Sql("update {DemoCounters} set LastValue = LastValue + 1 where Name = :Name"));
    advance.SetParam("Name", Variant(name));
    advance.ExecSQL();
    db::Query read(*m_connection);
    read.SetText(Sql("select LastValue from {DemoCounters} where Name = :Name"));
    read.SetParam("Name", Variant(name));
    read.Open();
    if (!read.Next())
        throw VxError("演示接口无法读取流水号计数(" + name + ")");
    return read.Value(0).AsInt64();
}

std::int64_t DemoState::NextNumber(const std::string& name) {
    // Inside a caller's transaction the number becomes final only when that transaction commits.
    if (m_connection->InTransaction())
        return AdvanceCounter(name);
    db::Transaction transaction(*m_connection);
    const std::int64_t value = AdvanceCounter(name);
    transaction.Commit();
    return value;
}

void DemoState::Journal(int code, int institution, int result, const std::string& note) {
    db::Transaction transaction(*m_connection);
    // The serial and the journal row are written in the same transaction.
    const std::int64_t serial = AdvanceCounter("Journal");
    db::Query insert(*m_connection);
    insert.SetText(Sql("insert into {DemoJournal} (Serial, Code, IAA01, Result, Note, At) "
                       "values (:Serial, :Code, :IAA01, :Result, :Note, :At)"));
    insert.SetParam("Serial", Variant(serial))
        .SetParam("Code", Variant(code))
        .SetParam("IAA01", Variant(institution))
        .SetParam("Result", Variant(result))
        .SetParam("Note", Variant(note))
        .SetParam("At", Variant(NowText()));
    insert.ExecSQL();
    transaction.Commit();
}

std::string NowText() {
    // The time is stored as text in the At column.
    return DateTime::Now().ToDateTimeText();
}

} // namespace vx::demo
