// `vxhost reconcile --institution N --date YYYY-MM-DD [--json] [--xlsx FILE]`: the day's
// reconciliation of an institution with its centre. The centre is asked through the loaded
// module, as the module's own window asks it; the journal is read with the module's statement;
// the comparison is the one the window runs.
#include "app/HostApplication.h"
#include "app/HostDatabase.h"
#include "cli/Commands.h"
#include "cli/Json.h"
#include "db/Query.h"
#include "errors/VxError.h"
#include "hostapi/StatementTexts.h"
#include "reconciliation/DailyReconciliation.h"
#include "ui/ModalDismisser.h"

#include <charconv>
#include <iostream>
#include <sstream>
#include <xlsxwriter.h>

namespace vx::host {

namespace {

/// The journal's completed entries of an institution and day (the module's statement).
constexpr int JournalDayStatement = 2791;

// A missing value, non-digits, trailing characters or a value of zero or less all throw
// invalid_argument, which RunReconcileCommand turns into the Usage exit, e.g. "--institution 0"
// exits 64.
int Institution(const CommandLine& line) {
    const std::optional<std::string> text = line.Option("--institution");
    if (!text)
        throw std::invalid_argument("reconcile 需要 --institution N");
    int value = 0;
    const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
    if (ec != std::errc() || end != text->data() + text->size() || value <= 0)
        throw std::invalid_argument("--institution 需要正整数: " + *text);
    return value;
}

std::vector<core::ReconTransaction> ReadJournal(HostApplication& host, const CommandLine& line,
                                                int institution, const std::string& date) {
    // The journal window runs from the parsed day to one day later, passed as DayStart and DayEnd.
    const vx::DateTime day = core::ParseReconDay(date);
    HostDatabase database(line.db, host.Settings().HomeDir(), host.Paths().BinPath);
    const std::string text = database.SqlText(JournalDayStatement);
    // When the repository has no such statement, the returned text is a message; it is thrown as
    // the error instead of being run as SQL.
    if (hostapi::ReportsUnknownStatement(text))
        throw VxError(text);
    db::Query query(*database.Connection());
    query.SetText(text);
    query.SetParam("IAA01", vx::Variant(institution))
        .SetParam("DayStart", vx::Variant(day))
        .SetParam("DayEnd", vx::Variant(day.AddDays(1)));
    query.Open();
    vx::MemTable rows;
    // The rows are loaded into an in-memory table, which ReadJournalEntries turns into the
    // transactions compared with the centre's.
    rows.LoadFromRowSource(query, vx::LoadMode::Rebuild);
    return core::ReadJournalEntries(rows);
}

// Keys are the ReconFields names and the values are MoneyText strings, not JSON numbers.
std::string JsonAmounts(const std::array<Currency, 4>& amounts) {
    std::string json = "{";
    for (std::size_t i = 0; i < amounts.size(); ++i)
        json += std::string(i ? "," : "") + JsonString(core::ReconFields[i]) + ":" +
                JsonString(core::MoneyText(amounts[i]));
    return json + "}";
}

void PrintJson(const core::ReconResult& result) {
    // The whole object is built in a string stream and written at once, so the output is a single
    // JSON line.
    std::ostringstream out;
    out << "{\"institution\":" << result.institution << ",\"date\":" << JsonString(result.date)
        << ",\"clean\":" << (result.Clean() ? "true" : "false") << ",\"differences\":[";
    for (std::size_t i = 0; i < result.differences.size(); ++i) {
        const core::ReconDifference& d = result.differences[i];
        out << (i ? "," : "") << "{\"kind\":" << JsonString(core::ReconKindName(d.kind))
            << ",\"kindText\":" << JsonString(core::ReconKindText(d.kind))
            << ",\"requestId\":" << JsonString(d.requestId) << ",\"command\":" << d.command
            << ",\"serial\":" << JsonString(d.serial) << ",\"field\":" << JsonString(d.field)
            << ",\"centre\":" << JsonString(d.centre) << ",\"local\":" << JsonString(d.local)
            << "}";
    }
    out << "],\"totals\":[";
    for (std::size_t i = 0; i < result.totals.size(); ++i) {
        const core::ReconTotals& t = result.totals[i];
        out << (i ? "," : "") << "{\"command\":" << t.command
            << ",\"centreCount\":" << t.centreCount << ",\"localCount\":" << t.localCount
            << ",\"centre\":" << JsonAmounts(t.centre) << ",\"local\":" << JsonAmounts(t.local)
            << ",\"same\":" << (t.Same() ? "true" : "false") << "}";
    }
    out << "]}";
    std::cout << out.str() << std::endl;
}

/// The caption of an amount field ("Total" → "总金额"); the name itself when unknown.
std::string FieldCaption(const std::string& field) {
    // ReconFields and ReconFieldCaptions are matched by index, so both must keep the same order.
    for (std::size_t i = 0; i < core::ReconFields.size(); ++i)
        if (field == core::ReconFields[i])
            return core::ReconFieldCaptions[i];
    return field;
}

void PrintText(const core::ReconResult& result) {
    std::cout << "对账: 保险机构 " << result.institution << ", 日期 " << result.date << "\n";
    // The agreement line appears only when nothing differs; the totals are printed either way.
    if (result.differences.empty())
        std::cout << "对账完成，本地与中心一致\n";
    for (const core::ReconDifference& d : result.differences) {
        std::cout << core::ReconKindText(d.kind) << "\t" << core::ReconCommandText(d.command);
        if (!d.requestId.empty())
            std::cout << "\t请求号 " << d.requestId;
        if (!d.serial.empty())
            std::cout << "\t流水号 " << d.serial;
        if (!d.field.empty())
            std::cout << "\t" << FieldCaption(d.field);
        // Empty values print as "-" so the tab-separated columns keep their places.
        std::cout << "\t中心 " << (d.centre.empty() ? "-" : d.centre) << "\t本地 "
                  << (d.local.empty() ? "-" : d.local) << "\n";
    }
    std::cout << "合计:\n";
    for (const core::ReconTotals& t : result.totals) {
        std::cout << core::ReconCommandText(t.command) << "\t中心 " << t.centreCount << " 笔";
        for (std::size_t i = 0; i < t.centre.size(); ++i)
            std::cout << " " << core::ReconFieldCaptions[i] << " " << core::MoneyText(t.centre[i]);
        std::cout << "\t本地 " << t.localCount << " 笔";
        for (std::size_t i = 0; i < t.local.size(); ++i)
            std::cout << " " << core::ReconFieldCaptions[i] << " " << core::MoneyText(t.local[i]);
        std::cout << (t.Same() ? "\t一致" : "\t不一致") << "\n";
    }
    std::cout << std::flush;
}

// libxlsxwriter reports failures as codes; any code other than LXW_NO_ERROR becomes a VxError
// carrying the library's message.
void Check(lxw_error error, const std::string& path) {
    if (error != LXW_NO_ERROR)
        throw VxError("导出Excel文件失败: " + path + " (" + lxw_strerror(error) + ")");
}

/// One sheet: the captions in bold, then the rows; numbers as numbers.
void WriteSheet(lxw_workbook* book, const char* name, const std::vector<core::ReconColumn>& columns,
                vx::MemTable& table, lxw_format* bold) {
    // Row 0 holds the bold captions and every column is 14 wide; data rows start at row 1.
    lxw_worksheet* sheet = workbook_add_worksheet(book, name);
    for (std::size_t c = 0; c < columns.size(); ++c) {
        worksheet_write_string(sheet, 0, lxw_col_t(c), columns[c].caption, bold);
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), 14, nullptr);
    }
    for (int r = 0; r < table.RecordCount(); ++r)
        for (std::size_t c = 0; c < columns.size(); ++c) {
            // Each column's value is found by field name, so sheet order follows the column list,
            // not the table. String fields are written as text and every other type as a number
            // through AsDouble.
            const int field = table.FieldIndex(columns[c].field);
            const vx::Variant& value = table.ValueAt(r, field);
            if (table.Def(field).type == FieldType::String)
                worksheet_write_string(sheet, lxw_row_t(r + 1), lxw_col_t(c),
                                       value.AsText().c_str(), nullptr);
            else
                worksheet_write_number(sheet, lxw_row_t(r + 1), lxw_col_t(c), value.AsDouble(),
                                       nullptr);
        }
}

void WriteXlsx(const core::ReconResult& result, const std::string& path) {
    // workbook_new only prepares the workbook; the file is written by workbook_close, whose error
    // Check turns into an exception.
    lxw_workbook* book = workbook_new(path.c_str());
    if (!book)
        throw VxError("无法写入文件: " + path);
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    vx::MemTable differences, totals;
    core::FillDifferenceTable(result, differences);
    core::FillTotalsTable(result, totals);
    WriteSheet(book, "对账差异", {core::DifferenceColumns.begin(), core::DifferenceColumns.end()},
               differences, bold);
    WriteSheet(book, "合计", core::TotalsColumns(), totals, bold);
    Check(workbook_close(book), path);
}

} // namespace

int RunReconcileCommand(HostApplication& host, const CommandLine& line) {
    int institution = 0;
    const std::string date = line.Option("--date").value_or("");
    // Both checks run before the module is loaded, so a bad command line exits 64 without starting
    // the module; the parsed day is discarded here and parsed again in ReadJournal.
    try {
        institution = Institution(line);
        core::ParseReconDay(date);
    } catch (const std::exception& e) {
        // Exit 1 means differences: a mistyped command line must not look like them.
        std::cerr << e.what() << "\n" << UsageText();
        return ReconcileExit::Usage;
    }

    ComPtr<hostapi::IVXExtention> module = host.LoadModule();
    VxBool16 initialized = 0;
    module->Initialized(initialized);
    // An uninitialised module exits 2 and prints its own error text.
    if (!initialized) {
        std::string error;
        module->LastError(error);
        std::cerr << "模块未初始化: " << error << std::endl;
        return ReconcileExit::NotInitialized;
    }
    // A box or window the driver raises is cancelled rather than waited for.
    ModalDismisser dismisser([](QWidget& modal) {
        std::cerr << "取消模态窗口: " << modal.windowTitle().toStdString() << std::endl;
    });
    core::ReconCentre centre{
        [&](core::InsuranceCommand command, std::string& xml) {
            int result = hostapi::ExecResult::NotHandled;
            if (Failed(module->Execute(core::CodeOf(command), institution, xml, result)))
                return core::CommandResult::Failed;
            return core::ResultOf(result);
        },
        [&] {
            std::string error;
            module->LastError(error);
            return error;
        }};
    core::ReconResult result;
    try {
        // The journal is read first, as an argument to Reconcile; a journal or centre failure
        // exits 3 with nothing on stdout.
        result =
            core::Reconcile(institution, date, centre, ReadJournal(host, line, institution, date));
    } catch (const std::exception& e) {
        std::cerr << "对账失败: " << e.what() << std::endl;
        return ReconcileExit::Failed;
    }
    // The lambdas in centre capture module by reference, so it is released only after Reconcile
    // has finished with it.
    module.Reset();
    if (line.Flag("--json"))
        PrintJson(result);
    else
        PrintText(result);
    // The report is already printed when the workbook is written, so a failing --xlsx leaves the
    // printed result on stdout but exits 3 instead of 0 or 1.
    if (const std::optional<std::string> xlsx = line.Option("--xlsx")) {
        try {
            WriteXlsx(result, *xlsx);
        } catch (const std::exception& e) {
            std::cerr << e.what() << std::endl;
            return ReconcileExit::Failed;
        }
    }
    // Exit 1 is reserved for differences found, which is why command-line errors exit 64 instead.
    return result.Clean() ? ReconcileExit::Clean : ReconcileExit::Differences;
}

} // namespace vx::host
