/*
 * Fake data port for the matching tests: each statement call is stored as a Call, then answered by
 * filling the caller's table from rows the test supplies, with numbered answers tried first and
 * the text answer as the fallback. Executes are only recorded. Picks are recorded and then
 * answered by an optional callback. FillTable turns plain rows into an open table, and
 * SetMatchingParams and TestMatchRecord shape the reader's rows and a match record's columns in
 * the same way.
 */
#include "module/windows/matching/MatchingFakes.h"

namespace vx::test {

// Closes and rebuilds `into` from scratch, so earlier fields and rows are dropped. Every row must
// hold at least as many values as there are columns, because type detection reads row.at(c) for
// each column.
void FillTable(MemTable& into, const TableRows& rows) {
    into.Close();
    into.ClearFields();
    for (std::size_t c = 0; c < rows.columns.size(); ++c) {
        // The first non-null value of a column decides its type.
        FieldType type = FieldType::String;
        for (const auto& row : rows.values) {
            const Variant& v = row.at(c);
            if (v.IsNull())
                continue;
            // Int and Int64 both become Integer; any other type, such as text, falls to String.
            type = v.Type() == VariantType::Int || v.Type() == VariantType::Int64
                       ? FieldType::Integer
                   : v.Type() == VariantType::Currency ? FieldType::Currency
                   : v.Type() == VariantType::DateTime ? FieldType::DateTime
                                                       : FieldType::String;
            break;
        }
        into.AddField(rows.columns[c], type);
    }
    into.Open();
    for (const auto& row : rows.values) {
        into.Append();
        // Values are set by position, so a shorter row leaves its last fields unset.
        for (std::size_t c = 0; c < row.size(); ++c)
            into.Fields(int(c)).SetValue(row[c]);
        into.Post();
    }
    // Leaves the cursor on the first row, so a current-row read sees that row.
    into.First();
}

// The call is stored before it is answered, and the answer function receives the stored copy. A
// numbered call with no entry in `answers` falls to `textAnswer`, as does every text call (sql 0).
// With no `textAnswer` set, the table gets one column named Nothing and no rows.
void FakeMatchingData::Answer(const Call& call, MemTable& into) {
    calls.push_back(call);
    const auto found = call.sql != 0 ? answers.find(call.sql) : answers.end();
    if (found != answers.end()) {
        FillTable(into, found->second(calls.back()));
        return;
    }
    FillTable(into, textAnswer ? textAnswer(calls.back()) : test::TableRows{{"Nothing"}, {}});
}

// Positional arguments go through FormatValues, so a recorded call's args hold the same formatted
// values that StatementText prints.
void FakeMatchingData::Rows(int sqlNumber, std::span<const SqlArg> args, MemTable& into) {
    Call call;
    call.sql = sqlNumber;
    call.args = FormatValues(args);
    Answer(call, into);
}

void FakeMatchingData::BoundRows(int sqlNumber, const std::map<std::string, Variant>& params,
                                 MemTable& into, const std::string&) {
    Call call;
    call.sql = sqlNumber;
    call.params = params;
    Answer(call, into);
}

void FakeMatchingData::BoundTextRows(const std::string& text,
                                     const std::map<std::string, Variant>& params, MemTable& into,
                                     const std::string&) {
    Call call;
    call.text = text;
    call.params = params;
    Answer(call, into);
}

// Only this entry records a timeout; every other call keeps -1.
void FakeMatchingData::LongBoundTextRows(const std::string& text,
                                         const std::map<std::string, Variant>& params,
                                         MemTable& into, const std::string&, int timeoutSeconds) {
    Call call;
    call.text = text;
    call.params = params;
    call.timeout = timeoutSeconds;
    Answer(call, into);
}

// Executes are recorded with `execute` set and never touch a table or `answers`, so tests see them
// only through `calls`.
void FakeMatchingData::Execute(int sqlNumber, std::span<const SqlArg> args) {
    Call call;
    call.sql = sqlNumber;
    call.args = FormatValues(args);
    call.execute = true;
    calls.push_back(call);
}

void FakeMatchingData::BoundExecute(int sqlNumber, const std::map<std::string, Variant>& params,
                                    const std::string&) {
    Call call;
    call.sql = sqlNumber;
    call.params = params;
    call.execute = true;
    calls.push_back(call);
}

// Example: statement 7 with no `texts` entry and the arguments 1 and "a" gives "SQL7 1 a".
std::string FakeMatchingData::StatementText(int sqlNumber, std::span<const SqlArg> args) {
    const auto found = texts.find(sqlNumber);
    std::string text = found != texts.end() ? found->second : "SQL" + std::to_string(sqlNumber);
    for (const Variant& value : FormatValues(args))
        text += " " + value.AsText();
    return text;
}

// Recorded as a text call with no parameters, so `textAnswer` answers it.
void FakeMatchingData::TextRows(const std::string& text, MemTable& into) {
    BoundTextRows(text, {}, into, {});
}

// Recorded like a statement call with the request's number, args and text. Without a `pick`
// callback nothing is picked and `row` is left as it was.
bool FakeMatchingData::Pick(const data::PickRequest& request, data::PickedRow& row) {
    Call call;
    call.sql = request.sqlNumber;
    call.args = request.args;
    call.text = request.text;
    calls.push_back(call);
    return pick && pick(request, row);
}

// Text calls carry sql 0, so CallsOf(0) returns them.
std::vector<FakeMatchingData::Call> FakeMatchingData::CallsOf(int sql) const {
    std::vector<Call> found;
    for (const Call& call : calls)
        if (call.sql == sql)
            found.push_back(call);
    return found;
}

// Replaces every row of the reader with one row per map entry, all in the fixed section 保险收费项目对应,
// in the map's name order.
void SetMatchingParams(TIAJ1Reader& reader, const std::map<std::string, std::string>& values) {
    MemTable& rows = reader.Rows();
    rows.Close();
    rows.ClearFields();
    for (const char* name : {"IAJ03", "IAJ04", "IAJ05"})
        rows.AddField(name, FieldType::String, 100);
    rows.Open();
    for (const auto& [name, value] : values) {
        rows.Append();
        rows.FieldByName("IAJ03").SetAsString("保险收费项目对应");
        rows.FieldByName("IAJ04").SetAsString(name);
        rows.FieldByName("IAJ05").SetAsString(value);
        rows.Post();
    }
}

// Declares seven integer columns and then six strings 50 wide; no rows are added here.
void TestMatchRecord::CreateFields() {
    MemTable& table = Table();
    for (const char* name :
         {"IAA01", "IAM01", "BBY01", "IAH01", "IAM06", "SelectedRowCount", "SelectedRowNo"})
        table.AddField(name, FieldType::Integer);
    for (const char* name : {"BBY04", "BBY05", "IAH04", "IAM08", "Center_ItemName", "Hos_Unit"})
        table.AddField(name, FieldType::String, 50);
}

} // namespace vx::test
