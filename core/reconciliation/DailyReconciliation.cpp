/*
 * Compares one day's money transactions between the insurance centre and the hospital journal and
 * turns the outcome into tables. Reconcile validates the day, asks the centre for totals and then
 * details through the caller's ReconCentre, parses both answers, and hands them with the caller's
 * journal rows to CompareDay. CompareDay checks the centre's totals against its own details,
 * matches transactions by request id, and sums both sides per command into ReconTotals.
 * FillDifferenceTable and FillTotalsTable then rebuild a MemTable from a ReconResult, and every
 * failure along the way surfaces as VxError.
 */
#include "reconciliation/DailyReconciliation.h"

#include "errors/VxError.h"
#include "values/DateTime.h"

#include <algorithm>
#include <map>
#include <pugixml.hpp>
#include <set>
#include <sstream>

namespace vx::core {

namespace {

/// The centre's amounts are compared to the cent.
Currency Cents(Currency amount) {
    // Both sides pass through here before any sum or comparison, so sub-cent digits can neither
    // create nor hide a difference.
    return amount.Round(2);
}

// An absent or empty attribute gives a default-constructed Currency rather than an error; only
// text that Currency::Parse rejects throws, which rejects the whole answer.
Currency AmountOf(const pugi::xml_node& row, const char* name) {
    const char* text = row.attribute(name).value();
    if (!*text)
        return {};
    const std::optional<Currency> amount = Currency::Parse(text);
    if (!amount)
        throw VxError(std::string("保险中心对账应答的金额格式错误: ") + name + "=\"" + text + "\"");
    return Cents(*amount);
}

// The whole text must be consumed by stoi. "100407" passes, but "100407x" stops early and "" makes
// stoi throw; both end in the same VxError.
int CommandOf(const pugi::xml_node& row) {
    const std::string text = row.attribute("Command").value();
    try {
        std::size_t used = 0;
        const int command = std::stoi(text, &used);
        if (used == text.size())
            return command;
    } catch (const std::exception&) {
    }
    throw VxError("保险中心对账应答的命令编号格式错误: Command=\"" + text + "\"");
}

/// The rows under /Root/<section> of an answer.
pugi::xpath_node_set Rows(const pugi::xml_document& document, const char* section) {
    return document.select_nodes((std::string("/Root/") + section + "/*").c_str());
}

// A parse failure throws with pugixml's description, so a broken answer never reads as a day
// without rows.
void Load(pugi::xml_document& document, const std::string& answer) {
    const pugi::xml_parse_result parsed = document.load_string(answer.c_str());
    if (!parsed)
        throw VxError(std::string("保险中心对账应答不是有效的XML: ") + parsed.description());
}

// Linear lookup by command that appends a zeroed entry when none exists. The returned reference
// lasts only until the next insertion into `totals`, so callers use it before calling again.
ReconTotals& TotalsOf(std::vector<ReconTotals>& totals, int command) {
    auto it = std::find_if(totals.begin(), totals.end(),
                           [command](const ReconTotals& t) { return t.command == command; });
    if (it != totals.end())
        return *it;
    totals.push_back({});
    totals.back().command = command;
    return totals.back();
}

/// Sums one side's transactions into the totals, per command.
template <typename Count, typename Sums>
void AddUp(std::vector<ReconTotals>& totals, const std::vector<ReconTransaction>& rows, Count count,
           Sums sums) {
    for (const ReconTransaction& row : rows) {
        ReconTotals& t = TotalsOf(totals, row.command);
        ++(t.*count);
        for (std::size_t i = 0; i < row.amounts.size(); ++i)
            (t.*sums)[i] += Cents(row.amounts[i]);
    }
}

// A one-sided difference carries only the Total amount (amounts[0]), written on the side that has
// the transaction; the other side and the field name stay empty.
ReconDifference OneSide(ReconKind kind, const ReconTransaction& row) {
    ReconDifference d{kind, row.requestId, row.command, row.serial, "", "", ""};
    (kind == ReconKind::CentreOnly ? d.centre : d.local) = MoneyText(row.amounts[0]);
    return d;
}

/// Checks that the centre asked for a command answered it.
void Require(const ReconCentre& centre, InsuranceCommand command, CommandResult result) {
    const std::string code = std::to_string(CodeOf(command));
    switch (result) {
    case CommandResult::Done:
        return;
    case CommandResult::NotProvided:
        throw VxError("保险接口不支持对账(" + code + ")");
    case CommandResult::Failed: {
        const std::string error = centre.lastError ? centre.lastError() : std::string();
        throw VxError(error.empty() ? "保险接口调用失败！" : error);
    }
    default:
        throw VxError("保险中心未完成对账请求(" + code + ")，结果 " +
                      std::to_string(static_cast<int>(result)));
    }
}

// The request built for the day is sent in `xml`, and execute leaves the centre's answer in the
// same string, which is returned.
std::string Ask(const ReconCentre& centre, InsuranceCommand command, const std::string& date) {
    std::string xml = ReconRequest(date);
    Require(centre, command, centre.execute(command, xml));
    return xml;
}

} // namespace

const char* ReconKindText(ReconKind kind) {
    switch (kind) {
    case ReconKind::CentreOnly:
        return "中心有、本地无";
    case ReconKind::LocalOnly:
        return "本地有、中心无";
    case ReconKind::AmountDiffers:
        return "金额不符";
    case ReconKind::CentreTotals:
        // CentreTotals falls through to the text after the switch, so any value outside the four
        // cases gets that text too.
        break;
    }
    return "中心合计与明细不符";
}

const char* ReconKindName(ReconKind kind) {
    switch (kind) {
    case ReconKind::CentreOnly:
        return "centre-only";
    case ReconKind::LocalOnly:
        return "local-only";
    case ReconKind::AmountDiffers:
        return "amount";
    case ReconKind::CentreTotals:
        break;
    }
    return "centre-totals";
}

// A result is clean only with no differences and every command's counts and four sums equal on
// both sides.
bool ReconResult::Clean() const {
    return differences.empty() &&
           std::all_of(totals.begin(), totals.end(), [](const ReconTotals& t) { return t.Same(); });
}

std::string ReconCommandText(int command) {
    const std::string_view name = MoneyCommandName(command);
    // A code without a money command name gives just its number, with no trailing space.
    return std::to_string(command) + (name.empty() ? "" : " " + std::string(name));
}

std::string MoneyText(Currency amount) {
    // The scaled value is divided down to whole cents, and the sign is handled apart from the
    // digits. For example, -150 cents gives whole 150, then "1." plus '5' and '0', then "-1.50".
    const std::int64_t cents = Cents(amount).Scaled() / (Currency::Scale / 100);
    const std::int64_t whole = cents < 0 ? -cents : cents;
    std::string text = std::to_string(whole / 100) + ".";
    text += char('0' + whole % 100 / 10);
    text += char('0' + whole % 10);
    return cents < 0 ? "-" + text : text;
}

vx::DateTime ParseReconDay(const std::string& text) {
    // The shape check runs before DateTime::Parse, so only ten characters with dashes at positions
    // 4 and 7 reach it; other layouts Parse might accept are refused.
    const bool shaped = text.size() == 10 && text[4] == '-' && text[7] == '-';
    const std::optional<vx::DateTime> day = shaped ? vx::DateTime::Parse(text) : std::nullopt;
    if (!day)
        throw VxError("对账日期格式错误(应为YYYY-MM-DD): " + text);
    return *day;
}

std::string ReconRequest(const std::string& date) {
    pugi::xml_document document;
    // The request is Root/ReconInfo/Ie with RecordID "1" and the day, saved raw and without an XML
    // declaration.
    pugi::xml_node row = document.append_child("Root").append_child("ReconInfo").append_child("Ie");
    row.append_attribute("RecordID") = "1";
    row.append_attribute("Date") = date.c_str();
    std::ostringstream out;
    document.save(out, "", pugi::format_raw | pugi::format_no_declaration);
    return out.str();
}

std::vector<ReconTransaction> ReadCentreDetails(const std::string& answer) {
    pugi::xml_document document;
    Load(document, answer);
    std::vector<ReconTransaction> rows;
    // Each child of /Root/Details becomes one transaction with its amounts in ReconFields order;
    // one bad Command or amount rejects the whole answer.
    for (const pugi::xpath_node& node : Rows(document, "Details")) {
        const pugi::xml_node row = node.node();
        ReconTransaction t;
        t.requestId = row.attribute("RequestId").value();
        t.command = CommandOf(row);
        t.serial = row.attribute("IAS12").value();
        t.visit = row.attribute("VAC01").value();
        t.at = row.attribute("At").value();
        for (std::size_t i = 0; i < ReconFields.size(); ++i)
            t.amounts[i] = AmountOf(row, ReconFields[i]);
        rows.push_back(std::move(t));
    }
    return rows;
}

std::vector<ReconTotals> ReadCentreTotals(const std::string& answer) {
    pugi::xml_document document;
    Load(document, answer);
    std::vector<ReconTotals> totals;
    for (const pugi::xpath_node& node : Rows(document, "Totals")) {
        const pugi::xml_node row = node.node();
        // Rows with the same Command accumulate into one entry. A missing or non-numeric Count
        // adds 0, as pugixml's as_int does.
        ReconTotals& t = TotalsOf(totals, CommandOf(row));
        t.centreCount += row.attribute("Count").as_int();
        for (std::size_t i = 0; i < ReconFields.size(); ++i)
            t.centre[i] += AmountOf(row, ReconFields[i]);
    }
    return totals;
}

std::vector<ReconTransaction> ReadJournalEntries(vx::MemTable& rows) {
    static constexpr std::array<const char*, 4> amountFields{"IBJ06", "IBJ07", "IBJ08", "IBJ09"};
    // Columns are looked up by name so the statement's column order does not matter; a missing one
    // throws before any row is read.
    const auto column = [&rows](const char* name) {
        const int index = rows.FieldIndex(name);
        if (index < 0)
            throw VxError(std::string("对账的本地记录缺少字段 ") + name);
        return index;
    };
    const int requestId = column("IBJ02"), command = column("IBJ03"), serial = column("IAS12"),
              visit = column("VAA07"), at = column("IBJ10");
    std::vector<ReconTransaction> entries;
    for (int r = 0; r < rows.RecordCount(); ++r) {
        ReconTransaction t;
        t.requestId = rows.ValueAt(r, requestId).AsText();
        t.command = rows.ValueAt(r, command).AsInt();
        t.serial = rows.ValueAt(r, serial).AsText();
        t.visit = rows.ValueAt(r, visit).AsText();
        const vx::Variant& time = rows.ValueAt(r, at);
        // A null time gives an empty text rather than a formatted one.
        t.at = time.IsNull() ? "" : time.AsDateTime().ToDateTimeText();
        for (std::size_t i = 0; i < amountFields.size(); ++i)
            t.amounts[i] = Cents(rows.ValueAt(r, column(amountFields[i])).AsCurrency());
        entries.push_back(std::move(t));
    }
    return entries;
}

ReconResult CompareDay(int institution, const std::string& date,
                       const std::vector<ReconTransaction>& centreDetails,
                       std::vector<ReconTotals> centreTotals,
                       const std::vector<ReconTransaction>& local) {
    ReconResult result;
    result.institution = institution;
    result.date = date;

    // The centre's own totals must be the sums of its details.
    std::vector<ReconTotals> detailSums;
    AddUp(detailSums, centreDetails, &ReconTotals::centreCount, &ReconTotals::centre);
    // Every command in the details gets a stated-totals row, zero if the centre listed none, so
    // details without totals still get compared.
    for (const ReconTotals& sums : detailSums)
        TotalsOf(centreTotals, sums.command);
    for (const ReconTotals& stated : centreTotals) {
        // This is a copy, and a stated command with no details compares against an appended zero
        // row. For example, a stated Total of 10.00 against details summing to 9.50 records
        // "10.00" as centre and "9.50" in the local slot. Counts are not compared here.
        const ReconTotals sums = TotalsOf(detailSums, stated.command);
        for (std::size_t i = 0; i < ReconFields.size(); ++i)
            if (stated.centre[i] != sums.centre[i])
                result.differences.push_back({ReconKind::CentreTotals, "", stated.command, "",
                                              ReconFields[i], MoneyText(stated.centre[i]),
                                              MoneyText(sums.centre[i])});
    }

    // Matched by request id; a row without one (an older module's) never matches.
    std::map<std::string, const ReconTransaction*> byRequest;
    // With duplicate request ids among local rows, emplace keeps the first; the later ones are
    // never matched and come out as local-only.
    for (const ReconTransaction& entry : local)
        if (!entry.requestId.empty())
            byRequest.emplace(entry.requestId, &entry);
    std::set<const ReconTransaction*> matched;
    for (const ReconTransaction& row : centreDetails) {
        const auto found = row.requestId.empty() ? byRequest.end() : byRequest.find(row.requestId);
        if (found == byRequest.end()) {
            result.differences.push_back(OneSide(ReconKind::CentreOnly, row));
            continue;
        }
        const ReconTransaction& entry = *found->second;
        // Several centre rows with one request id all match the same local entry, and each is
        // compared field by field.
        matched.insert(&entry);
        for (std::size_t i = 0; i < ReconFields.size(); ++i)
            if (Cents(row.amounts[i]) != Cents(entry.amounts[i]))
                result.differences.push_back({ReconKind::AmountDiffers, row.requestId, row.command,
                                              row.serial, ReconFields[i], MoneyText(row.amounts[i]),
                                              MoneyText(entry.amounts[i])});
    }
    for (const ReconTransaction& entry : local)
        if (!matched.count(&entry))
            result.differences.push_back(OneSide(ReconKind::LocalOnly, entry));

    // The totals start from the centre's stated rows, now including detail-only commands. Local
    // sums are then added, creating rows for commands only the journal has, and the rows are
    // sorted by code.
    result.totals = std::move(centreTotals);
    AddUp(result.totals, local, &ReconTotals::localCount, &ReconTotals::local);
    std::sort(result.totals.begin(), result.totals.end(),
              [](const ReconTotals& a, const ReconTotals& b) { return a.command < b.command; });
    return result;
}

std::vector<ReconColumn> TotalsColumns() {
    static const std::array<const char*, 4> centre{"CentreTotal", "CentreFund", "CentreAccount",
                                                   "CentreCash"},
        local{"LocalTotal", "LocalFund", "LocalAccount", "LocalCash"};
    // The captions are static because the returned columns keep c_str pointers into them; the
    // pointers must outlive this call.
    static const std::array<std::string, 8> captions = [] {
        std::array<std::string, 8> texts;
        for (std::size_t i = 0; i < 4; ++i) {
            texts[2 * i] = std::string("中心") + ReconFieldCaptions[i];
            texts[2 * i + 1] = std::string("本地") + ReconFieldCaptions[i];
        }
        return texts;
    }();
    // Field order is fixed: Command, both counts, then centre/local pairs per amount, then Same.
    // FillTotalsTable indexes the pairs as 3+2i and 4+2i.
    std::vector<ReconColumn> columns{
        {"Command", "命令"}, {"CentreCount", "中心笔数"}, {"LocalCount", "本地笔数"}};
    for (std::size_t i = 0; i < 4; ++i) {
        columns.push_back({centre[i], captions[2 * i].c_str()});
        columns.push_back({local[i], captions[2 * i + 1].c_str()});
    }
    columns.push_back({"Same", "一致"});
    return columns;
}

void FillDifferenceTable(const ReconResult& result, vx::MemTable& table) {
    // The table is closed and its fields are dropped, so the table is redefined even if it held
    // another layout.
    table.Close();
    table.ClearFields();
    for (const ReconColumn& column : DifferenceColumns)
        table.AddField(column.field, FieldType::String, 100);
    table.Open();
    for (const ReconDifference& d : result.differences) {
        // The stored field name is mapped to its caption by position in ReconFields; one-sided
        // differences have no field and get an empty caption.
        const auto field = std::find(ReconFields.begin(), ReconFields.end(), d.field);
        table.Append();
        table.SetFieldValue("Kind", std::string(ReconKindText(d.kind)));
        table.SetFieldValue("RequestId", d.requestId);
        table.SetFieldValue("Command", ReconCommandText(d.command));
        table.SetFieldValue("IAS12", d.serial);
        table.SetFieldValue("Field",
                            field == ReconFields.end()
                                ? std::string()
                                : std::string(ReconFieldCaptions[field - ReconFields.begin()]));
        table.SetFieldValue("Centre", d.centre);
        table.SetFieldValue("Local", d.local);
        table.Post();
    }
    table.First();
}

void FillTotalsTable(const ReconResult& result, vx::MemTable& table) {
    const std::vector<ReconColumn> columns = TotalsColumns();
    table.Close();
    table.ClearFields();
    for (const ReconColumn& column : columns) {
        const std::string field = column.field;
        // Command and Same are 40-wide strings, any name containing "Count" is an integer, and the
        // rest are currency.
        const bool text = field == "Command" || field == "Same";
        const bool count = field.find("Count") != std::string::npos;
        table.AddField(field,
                       text    ? FieldType::String
                       : count ? FieldType::Integer
                               : FieldType::Currency,
                       text ? 40 : 0);
    }
    table.Open();
    for (const ReconTotals& t : result.totals) {
        table.Append();
        table.SetFieldValue("Command", ReconCommandText(t.command));
        table.SetFieldValue("CentreCount", t.centreCount);
        table.SetFieldValue("LocalCount", t.localCount);
        for (std::size_t i = 0; i < 4; ++i) {
            table.SetFieldValue(columns[3 + 2 * i].field, t.centre[i]);
            table.SetFieldValue(columns[4 + 2 * i].field, t.local[i]);
        }
        table.SetFieldValue("Same", std::string(t.Same() ? "是" : "否"));
        table.Post();
    }
    table.First();
}

ReconResult Reconcile(int institution, const std::string& date, const ReconCentre& centre,
                      const std::vector<ReconTransaction>& local) {
    // The day is validated before either command is sent. Totals are asked before details, and a
    // failure of either throws before any comparison.
    ParseReconDay(date);
    const std::string totals = Ask(centre, InsuranceCommand::DailyTotals, date);
    const std::string details = Ask(centre, InsuranceCommand::DailyDetails, date);
    return CompareDay(institution, date, ReadCentreDetails(details), ReadCentreTotals(totals),
                      local);
}

} // namespace vx::core
