#pragma once
// Stand-ins for the matching windows' database: statements answered from tables the test
// writes, every call kept; and a small match record with the columns the operations read.
#include "data/DataPort.h"
#include "errors/VxError.h"
#include "insurance/TIAJ1Reader.h"
#include "xml/TVXSIDataSet.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace vx::test {

/// A table's rows for a fake answer: column names, then one vector of values per row.
struct TableRows {
    std::vector<std::string> columns;
    std::vector<std::vector<Variant>> values;
};
/// `into` becomes `rows` (open, on its first row).
void FillTable(MemTable& into, const TableRows& rows);

class FakeMatchingData final : public data::DataPort {
public:
    struct Call {
        int sql = 0; ///< 0 for a module-made text
        std::vector<Variant> args;
        std::map<std::string, Variant> params;
        std::string text;
        bool execute = false;
        int timeout = -1;
    };
    /// The answer of a statement by number; missing: no rows.
    std::map<int, std::function<TableRows(const Call&)>> answers;
    /// The answer of module-made texts (and of numbered statements run as text).
    std::function<TableRows(const Call&)> textAnswer;
    /// Statement texts as StatementText gives them; missing: "SQL<number>" and the arguments.
    std::map<int, std::string> texts;
    std::vector<Call> calls;
    std::vector<std::string> logged; ///< "title|text"
    DateTime now = DateTime::FromParts(2026, 12, 13, 9, 30, 0);

    void Rows(int sqlNumber, std::span<const SqlArg> args, MemTable& into) override;
    void BoundRows(int sqlNumber, const std::map<std::string, Variant>& params, MemTable& into,
                   const std::string&) override;
    void BoundTextRows(const std::string& text, const std::map<std::string, Variant>& params,
                       MemTable& into, const std::string&) override;
    void LongBoundTextRows(const std::string& text, const std::map<std::string, Variant>& params,
                           MemTable& into, const std::string&, int timeoutSeconds) override;
    void Execute(int sqlNumber, std::span<const SqlArg> args) override;
    void BoundExecute(int sqlNumber, const std::map<std::string, Variant>& params,
                      const std::string&) override;
    std::string StatementText(int sqlNumber, std::span<const SqlArg> args) override;
    void TextRows(const std::string& text, MemTable& into) override;
    bool Pick(const data::PickRequest& request, data::PickedRow& row) override;
    void WriteLog(int, const std::string&, const std::string& text,
                  const std::string& title) override {
        logged.push_back(title + "|" + text);
    }
    std::string DatabaseName() override { return "fake"; }
    int CompareDBVersion(const std::string&) override { return 1; }
    DateTime ServerNow() override { return now; }

    /// What the picker answers; unset: nothing picked.
    std::function<bool(const data::PickRequest&, data::PickedRow&)> pick;

    /// The calls of statement `sql`.
    std::vector<Call> CallsOf(int sql) const;

private:
    void Answer(const Call& call, MemTable& into);
};

/// The reader's rows become the matching section's parameters `values` (name to value).
void SetMatchingParams(TIAJ1Reader& reader, const std::map<std::string, std::string>& values);

/// A match record with the columns the driver operations read and write, at /Root/IAM1.
class TestMatchRecord final : public TVXSIDataSet {
public:
    TestMatchRecord() : TVXSIDataSet("/Root/IAM1") {}

protected:
    void CreateFields() override;
};

} // namespace vx::test
