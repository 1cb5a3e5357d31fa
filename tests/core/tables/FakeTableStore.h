#pragma once
// A table store that records what the helpers send and answers from scripted rows.
#include "com/ComPtr.h"
#include "errors/VxError.h"
#include "tables/TableStore.h"
#include "xml/XmlDocument.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vx::test {

struct StoreCall {
    std::string kind; ///< "execute", "open", "named"
    int sqlNumber = 0;
    std::vector<Variant> args;
    std::vector<core::TStoreParam> params;
    std::string caption;

    /// The value of a named parameter; null when absent.
    Variant Param(const std::string& name) const {
        for (const auto& p : params)
            if (p.name == name)
                return p.value;
        return {};
    }
};

class FakeTableStore final : public core::ITableStore {
public:
    std::vector<StoreCall> calls;
    /// Fills the rows of an opened statement (or of a named statement's result).
    std::function<void(int sqlNumber, MemTable& rows)> rows;
    /// Makes every statement fail with this text when not empty.
    std::string failWith;

    std::string StatementText(int sqlNumber) override {
        return "text " + std::to_string(sqlNumber);
    }
    void Execute(int sqlNumber, const std::vector<Variant>& args) override {
        calls.push_back({"execute", sqlNumber, args, {}, {}});
        Fail();
    }
    void Open(int sqlNumber, const std::vector<Variant>& args, MemTable& into) override {
        calls.push_back({"open", sqlNumber, args, {}, {}});
        Fail();
        Fill(sqlNumber, into);
    }
    void ExecuteNamed(int sqlNumber, const std::vector<core::TStoreParam>& params, MemTable* result,
                      const std::string& caption) override {
        calls.push_back({"named", sqlNumber, {}, params, caption});
        Fail();
        if (result)
            Fill(sqlNumber, *result);
    }
    ComPtr<hostapi::TVXXMLDocument> CreateXmlDocument() override {
        return core::CreateXmlDocument();
    }

private:
    void Fail() {
        if (!failWith.empty())
            throw VxError(failWith);
    }
    void Fill(int sqlNumber, MemTable& table) {
        table.Close();
        table.ClearFields();
        if (rows)
            rows(sqlNumber, table);
        if (!table.Active() && table.FieldCount() > 0)
            table.Open();
    }
};

/// Installs a fresh fake store for one test and removes it afterwards.
class FakeStoreScope {
public:
    FakeStoreScope() : store(std::make_shared<FakeTableStore>()) { core::InstallTableStore(store); }
    ~FakeStoreScope() { core::InstallTableStore(nullptr); }
    std::shared_ptr<FakeTableStore> store;
};

} // namespace vx::test
