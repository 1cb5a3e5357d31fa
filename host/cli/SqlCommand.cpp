/*
 * Runs one numbered statement from the SQL repository: the first positional argument picks it, and
 * the remaining arguments are formatted into its text by FormatStatement. A missing repository
 * file, or text that the module's check marks as an unknown statement, throws VxError before any
 * query runs. The result prints as a table, as JSON, or, when the statement returns no columns, as
 * a count of affected rows.
 */
#include "app/HostApplication.h"
#include "app/HostDatabase.h"
#include "cli/Commands.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "errors/VxError.h"
#include "hostapi/StatementTexts.h"
#include "sql/RowText.h"
#include "sql/StatementArguments.h"

#include <charconv>
#include <iostream>

namespace vx::host {

namespace {

// Only a whole positive decimal is accepted: "0", "-1", "3x" and "" all throw VxError.
int StatementNumber(const std::string& text) {
    int number = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (ec != std::errc() || end != text.data() + text.size() || number <= 0)
        throw VxError("SQL编号必须是正整数: " + text);
    return number;
}

/// The repository's text, refused as the module refuses it when it marks an unknown number.
std::string RepositoryText(const HostDatabase& database, int number) {
    // The repository path is checked before any text is read, so a missing file gets its own
    // message rather than an unknown-statement one.
    if (database.RepositoryPath().empty())
        throw VxError("找不到SQL脚本库文件 repository.sql");
    const std::string text = database.SqlText(number);
    if (hostapi::ReportsUnknownStatement(text))
        throw VxError(text);
    return text;
}

} // namespace

int RunSqlCommand(HostApplication& host, const CommandLine& line) {
    const std::vector<std::string> positional = line.Positional({});
    if (positional.empty())
        throw VxError("sql 需要SQL编号");
    const int number = StatementNumber(positional[0]);
    // The values after the number, in order; this may be empty, and FormatStatement then receives
    // no values.
    const std::vector<std::string> values(positional.begin() + 1, positional.end());

    HostDatabase database(line.db, host.Settings().HomeDir(), host.Paths().BinPath);
    const std::string statement = FormatStatement(RepositoryText(database, number), values);

    // The values are already literals in the text: it goes to the database as it is.
    db::Query query(*database.Connection(), false);
    query.SetText(statement);
    query.Open();
    const bool json = line.Flag("--json");
    // A statement without a result set has no columns, so only its affected-row count is printed.
    // In JSON it also gets an empty rows array, keeping the same top-level shape as a query.
    if (query.ColumnCount() == 0) {
        if (json)
            std::cout << "{\"rows\":[],\"rowsAffected\":" << query.RowsAffected() << "}"
                      << std::endl;
        else
            std::cout << "(影响 " << query.RowsAffected() << " 行)" << std::endl;
        return 0;
    }
    std::cout << (json ? RowsAsJson(query) + "\n" : RowsAsTable(query)) << std::flush;
    return 0;
}

} // namespace vx::host
