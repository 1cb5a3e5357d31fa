#pragma once
// Record services for tests: a scripted database version, operator and column check, query
// texts answered from scripted rows, and both logs kept as lines.
#include "records/RecordServices.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vx::test {

class FakeRecordServices final : public core::IRecordServices {
public:
    int versionComparison = 1; ///< the database is newer than any version asked about
    std::vector<std::string> versionsAsked;
    core::RecordUser user{42, "张三"};
    std::vector<std::string> texts;
    std::function<void(const std::string& text, MemTable& rows)> rows;
    /// Answers HasColumn; asked as "TABLE.COLUMN".
    bool hasColumn = true;
    std::vector<std::string> columnsAsked;
    /// "level|source|text|title" per host log line.
    std::vector<std::string> hostLog;
    std::vector<std::string> moduleLog;

    int CompareDBVersion(const std::string& version) override {
        versionsAsked.push_back(version);
        return versionComparison;
    }
    core::RecordUser CurrentUser() override { return user; }
    void OpenText(const std::string& text, MemTable& into) override {
        texts.push_back(text);
        into.Close();
        into.ClearFields();
        if (rows)
            rows(text, into);
        if (!into.Active() && into.FieldCount() > 0)
            into.Open();
    }
    bool HasColumn(const std::string& table, const std::string& column) override {
        columnsAsked.push_back(table + "." + column);
        return hasColumn;
    }
    void WriteLog(int level, const std::string& source, const std::string& text,
                  const std::string& title) override {
        hostLog.push_back(std::to_string(level) + "|" + source + "|" + text + "|" + title);
    }
    void WriteModuleLog(const std::string& message) override { moduleLog.push_back(message); }
};

class FakeServicesScope {
public:
    FakeServicesScope() : services(std::make_shared<FakeRecordServices>()) {
        core::InstallRecordServices(services);
    }
    ~FakeServicesScope() { core::InstallRecordServices(nullptr); }
    std::shared_ptr<FakeRecordServices> services;
};

} // namespace vx::test
