#pragma once
// Record services for tests: a scripted database version and operator, and query texts
// answered from scripted rows.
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
