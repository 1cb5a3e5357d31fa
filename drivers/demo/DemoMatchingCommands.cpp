// Charge item matching at the simulated centre: hospital items reported (100201) and withdrawn
// (100202), matches uploaded (100204), withdrawn (100205) and reviewed (100206), and the search
// of the centre's catalogue for the matching editor (100211).
//
// The centre reviews a match when the hospital asks for the result: it passes when the centre
// code names an item of its catalogue that is still valid, and fails with the reason otherwise.
// Its catalogue is the hospital's IAH1 of the institution (what the catalogue download hands
// out), so without the hospital database it has none: the search then refuses and the review
// passes every match that names a code.
//
//   DemoHosItem (IAA01, BBY01, BBY04, BBY05, State 1 reported / 0 withdrawn, At)
//   DemoMatch   (IAA01, BBY01, IAH04, Review 1 waiting / 2 passed / 3 rejected, Reason,
//                Serial, At)
#include "DemoCommands.h"
#include "DemoDriver.h"
#include "DemoExchange.h"

#include "db/Query.h"
#include "errors/VxError.h"
#include "values/DateTime.h"
#include "xml/XmlDocument.h"

#include <pugixml.hpp>

#include <optional>
#include <vector>

namespace vx::demo {

namespace {

// Review states kept in DemoMatch.Review and echoed to the hospital as IAM06: a fresh upload is
// Waiting, and ReviewMatches turns it into Passed or Rejected. WithdrawMatches answers 0, which is
// none of these.
constexpr int Waiting = 1, Passed = 2, Rejected = 3;

// Looks up the institution's state and hands Prepare, under the key "DemoMatch", a step that
// creates both matching tables if they are absent. Every matching command except the catalogue
// search goes through here before touching those tables.
DemoState& MatchingState(DemoCall& call) {
    DemoState& state = call.driver.State(call.institution);
    state.Prepare("DemoMatch", [&state] {
        db::Connection& db = state.Db();
        // The key (IAA01, BBY01) allows one row per hospital item and institution. ReportItems and
        // UploadMatches therefore delete before inserting rather than inserting twice.
        db.Execute(state.Sql("create table if not exists {DemoHosItem} (IAA01 integer not null, "
                             "BBY01 integer not null, BBY04 varchar(20) not null, BBY05 "
                             "varchar(128) not null, State integer not null, At varchar(20), "
                             "primary key (IAA01, BBY01))"));
        db.Execute(state.Sql("create table if not exists {DemoMatch} (IAA01 integer not null, "
                             "BBY01 integer not null, IAH04 varchar(50) not null, Review integer "
                             "not null, Reason varchar(255), Serial varchar(20), At varchar(20), "
                             "primary key (IAA01, BBY01))"));
    });
    return state;
}

/// The rows of a request section; refuses a request without any.
std::vector<pugi::xml_node> RowsOf(const Exchange& request, const char* section, const char* what) {
    // The rows are collected into a vector so callers loop over a fixed list while they edit
    // attributes. A request with no rows throws here, before any write.
    std::vector<pugi::xml_node> rows;
    for (pugi::xml_node row : request.Section(section).children("Ie"))
        rows.push_back(row);
    if (rows.empty())
        throw VxError(std::string("请求中没有") + what);
    return rows;
}

/// The row's institution must be the one the command was sent for.
void CheckInstitution(const pugi::xml_node& row, int institution) {
    // A row without IAA01 is accepted; only a different institution is refused. For example, IAA01
    // 5 on a call for institution 7 throws.
    const std::optional<int> own = OptionalId(row, "IAA01", "保险机构ID(IAA01)");
    if (own && *own != institution)
        throw VxError("对码信息的保险机构(" + std::to_string(*own) + ")与本次请求的保险机构(" +
                      std::to_string(institution) + ")不同");
}

// Falls back to the item code when the name is empty, so error messages still name the item. With
// both empty it yields an empty string.
std::string ItemName(const pugi::xml_node& row) {
    const std::string name = Attr(row, "BBY05");
    return name.empty() ? Attr(row, "BBY04") : name;
}

// --- hospital items

int ReportItems(DemoCall& call) {
    // Every row is written inside one transaction. A row that fails its check throws before Commit
    // is reached.
    Exchange request(call.xml);
    DemoState& state = MatchingState(call);
    db::Transaction transaction(state.Db());
    for (const pugi::xml_node& row : RowsOf(request, "Ie", "医院项目")) {
        const int item = RequiredId(row, "BBY01", "医院项目ID(BBY01)");
        if (Attr(row, "BBY04").empty() || Attr(row, "BBY05").empty())
            throw VxError("医院项目(" + std::to_string(item) + ")缺少编码或名称，中心不接收");
        // Deleting first makes a repeat report replace the earlier row. That includes a withdrawn
        // one (State 0), which comes back as State 1 with a new time.
        db::Query remove(state.Db());
        remove.SetText(state.Sql("delete from {DemoHosItem} where IAA01 = :IAA01 and BBY01 = "
                                 ":BBY01"));
        remove.SetParam("IAA01", Variant(call.institution)).SetParam("BBY01", Variant(item));
        remove.ExecSQL();
        db::Query insert(state.Db());
        insert.SetText(state.Sql("insert into {DemoHosItem} (IAA01, BBY01, BBY04, BBY05, State, "
                                 "At) values (:IAA01, :BBY01, :BBY04, :BBY05, 1, :At)"));
        insert.SetParam("IAA01", Variant(call.institution))
            .SetParam("BBY01", Variant(item))
            .SetParam("BBY04", Variant(Attr(row, "BBY04")))
            .SetParam("BBY05", Variant(Attr(row, "BBY05")))
            .SetParam("At", Variant(NowText()));
        insert.ExecSQL();
    }
    transaction.Commit();
    return hostapi::ExecResult::Done;
}

int WithdrawItems(DemoCall& call) {
    Exchange request(call.xml);
    DemoState& state = MatchingState(call);
    db::Transaction transaction(state.Db());
    for (const pugi::xml_node& row : RowsOf(request, "Ie", "医院项目")) {
        const int item = RequiredId(row, "BBY01", "医院项目ID(BBY01)");
        db::Query update(state.Db());
        // Only a row still in State 1 is updated. An item that was never reported, or was already
        // withdrawn, updates nothing, so the count is not 1 and the call throws.
        update.SetText(state.Sql("update {DemoHosItem} set State = 0, At = :At where IAA01 = "
                                 ":IAA01 and BBY01 = :BBY01 and State = 1"));
        update.SetParam("IAA01", Variant(call.institution))
            .SetParam("BBY01", Variant(item))
            .SetParam("At", Variant(NowText()));
        if (update.ExecSQL() != 1)
            throw VxError("医院项目(" + ItemName(row) + ")未在中心上报，不能撤销");
    }
    transaction.Commit();
    return hostapi::ExecResult::Done;
}

// --- matches

int UploadMatches(DemoCall& call) {
    Exchange request(call.xml);
    DemoState& state = MatchingState(call);
    db::Transaction transaction(state.Db());
    // The rows come from the request's IAM1 section. Each match replaces any earlier one for the
    // item, and the edited request is returned as the answer.
    for (pugi::xml_node row : RowsOf(request, "IAM1", "对码信息")) {
        CheckInstitution(row, call.institution);
        const int item = RequiredId(row, "BBY01", "医院项目ID(BBY01)");
        const std::string code = Attr(row, "IAH04");
        if (code.empty())
            throw VxError("项目(" + ItemName(row) + ")没有对应的中心项目编码，中心不接收");
        db::Query remove(state.Db());
        remove.SetText(state.Sql("delete from {DemoMatch} where IAA01 = :IAA01 and BBY01 = "
                                 ":BBY01"));
        remove.SetParam("IAA01", Variant(call.institution)).SetParam("BBY01", Variant(item));
        remove.ExecSQL();
        db::Query insert(state.Db());
        // Review is reset to Waiting, and Reason and Serial are left unset. A re-uploaded match
        // therefore loses its earlier review and is reviewed again on the next query.
        insert.SetText(state.Sql("insert into {DemoMatch} (IAA01, BBY01, IAH04, Review, At) "
                                 "values (:IAA01, :BBY01, :IAH04, 1, :At)"));
        insert.SetParam("IAA01", Variant(call.institution))
            .SetParam("BBY01", Variant(item))
            .SetParam("IAH04", Variant(code))
            .SetParam("At", Variant(NowText()));
        insert.ExecSQL();
        Set(row, "IAM06", Waiting);
    }
    transaction.Commit();
    call.xml = request.Text();
    return hostapi::ExecResult::Done;
}

// The delete runs whether or not a match is held, so withdrawing an unknown match succeeds. The
// answer clears the review state and serial either way.
int WithdrawMatches(DemoCall& call) {
    Exchange request(call.xml);
    DemoState& state = MatchingState(call);
    db::Transaction transaction(state.Db());
    for (pugi::xml_node row : RowsOf(request, "IAM1", "对码信息")) {
        CheckInstitution(row, call.institution);
        const int item = RequiredId(row, "BBY01", "医院项目ID(BBY01)");
        db::Query remove(state.Db());
        remove.SetText(state.Sql("delete from {DemoMatch} where IAA01 = :IAA01 and BBY01 = "
                                 ":BBY01"));
        remove.SetParam("IAA01", Variant(call.institution)).SetParam("BBY01", Variant(item));
        remove.ExecSQL();
        Set(row, "IAM06", 0);
        Set(row, "IAM08", std::string());
    }
    transaction.Commit();
    call.xml = request.Text();
    return hostapi::ExecResult::Done;
}

/// Why the centre rejects a match to `code`; empty when it passes.
std::string ReviewReason(DemoState& state, int institution, const std::string& code) {
    // Without the hospital database there is no catalogue to check, so every match passes.
    if (!state.ReachesHospital())
        return {};
    db::Query item(state.Db());
    // Rows of the code with no expiry sort first, then the latest expiry. Only the first row is
    // read, so one open-ended row makes the code pass. With rows expiring last month and next
    // year, next year's row decides and the match passes.
    item.SetText("select IAH46 from IAH1 where IAA01 = :IAA01 and IAH04 = :IAH04 "
                 "order by case when IAH46 is null then 0 else 1 end, IAH46 desc");
    item.SetParam("IAA01", Variant(institution)).SetParam("IAH04", Variant(code));
    item.Open();
    if (!item.Next())
        return "中心目录中没有编码为(" + code + ")的项目";
    const Variant expiry = item.Value(0);
    // Only an expiry already past rejects; an expiry later today still passes.
    if (!expiry.IsNull() && expiry.AsDateTime() < DateTime::Now())
        return "中心项目(" + code + ")已于" + expiry.AsDateTime().ToDateText() + "停用";
    return {};
}

int ReviewMatches(DemoCall& call) {
    Exchange request(call.xml);
    DemoState& state = MatchingState(call);
    db::Transaction transaction(state.Db());
    for (pugi::xml_node row : RowsOf(request, "IAM1", "对码信息")) {
        CheckInstitution(row, call.institution);
        const int item = RequiredId(row, "BBY01", "医院项目ID(BBY01)");
        db::Query held(state.Db());
        held.SetText(state.Sql("select IAH04, Review, Reason, Serial from {DemoMatch} where "
                               "IAA01 = :IAA01 and BBY01 = :BBY01"));
        held.SetParam("IAA01", Variant(call.institution)).SetParam("BBY01", Variant(item));
        held.Open();
        // Reviewing needs a stored match. An item that was never uploaded, or was withdrawn,
        // throws.
        if (!held.Next())
            throw VxError("项目(" + ItemName(row) + ")的对码信息尚未上传至中心");
        const std::string code = held.Value(0).AsText();
        int review = held.Value(1).AsInt();
        std::string reason = held.Value(2).AsText();
        std::string serial = held.Value(3).AsText();
        // Only a Waiting match is judged. A match that was already reviewed returns its stored
        // result, reason and serial, so repeated queries give the same answer.
        if (review == Waiting) {
            reason = ReviewReason(state, call.institution, code);
            review = reason.empty() ? Passed : Rejected;
            // The serial is "SH" followed by the state's next "MatchReview" number. It is taken
            // only when a review actually happens.
            serial = "SH" + std::to_string(state.NextNumber("MatchReview"));
            db::Query store(state.Db());
            store.SetText(state.Sql("update {DemoMatch} set Review = :Review, Reason = :Reason, "
                                    "Serial = :Serial, At = :At where IAA01 = :IAA01 and BBY01 = "
                                    ":BBY01"));
            // A passing review stores its empty reason as null.
            store.SetParam("Review", Variant(review))
                .SetParam("Reason", reason.empty() ? Variant() : Variant(reason))
                .SetParam("Serial", Variant(serial))
                .SetParam("At", Variant(NowText()))
                .SetParam("IAA01", Variant(call.institution))
                .SetParam("BBY01", Variant(item));
            store.ExecSQL();
        }
        // IAM06 and IAM08 are written for every row. IAM07 carries the reason only on a rejection.
        Set(row, "IAM06", review);
        Set(row, "IAM08", serial);
        if (review == Rejected)
            Set(row, "IAM07", "审核未通过：" + reason);
    }
    transaction.Commit();
    call.xml = request.Text();
    return hostapi::ExecResult::Done;
}

// --- catalogue search

/// The request's Ie element: the document's root, or under Root.
pugi::xml_node SearchElement(pugi::xml_document& document) {
    // Accepts Ie either as the document element or under Root. Anything else throws.
    pugi::xml_node element = document.child("Ie");
    if (!element)
        element = document.child("Root").child("Ie");
    if (!element)
        throw VxError("中心目录检索的请求缺少Ie结点");
    return element;
}

std::string DateText(const Variant& value) {
    return value.IsNull() ? std::string() : value.AsDateTime().ToDateTimeText();
}

int SearchCatalogue(DemoCall& call) {
    pugi::xml_document document;
    // The request is parsed directly here, not through Exchange, because it may be a bare Ie
    // without Root.
    if (!document.load_string(call.xml.c_str()))
        throw VxError("中心目录检索的请求不是有效的XML文档");
    pugi::xml_node element = SearchElement(document);
    // This uses the driver state directly, without MatchingState. The search needs only the
    // hospital's IAH1, not the centre's own tables.
    DemoState& state = call.driver.State(call.institution);
    if (!state.ReachesHospital())
        throw VxError("演示医保中心未连接医院数据库，没有可检索的中心目录；请检查参数"
                      "“演示接口/中心数据库”");
    // KeyValue is preferred; BBY05 is the fallback. Both empty throws.
    std::string key = Attr(element, "KeyValue");
    if (key.empty())
        key = Attr(element, "BBY05");
    if (key.empty())
        throw VxError("请输入要检索的中心项目编码、名称或拼音码");
    // The code itself first, then names and pinyin initials; valid items before expired ones.
    db::Query find(state.Db());
    // An exact code match sorts first. Then come items with no expiry or an expiry after now, then
    // code and id. For key "ABC", code ABC comes before an item whose name merely contains ABC.
    find.SetText(
        "select IAH01, IAH04, IAH05, IAH06, IAH07, IAF03, IAE03, IAH14, IAH15, IAH16, IAH17, "
        "IAH18, IAH25, IAH32, IAH33, IAH36, IAH41, IAH42, IAH43, IAH44, IAH45, IAH46, IAH48, "
        "IAH49 from IAH1 where IAA01 = :IAA01 and (IAH04 = :Key or IAH05 like :Like or ABBRP "
        "like :Like or IAH06 like :Like) order by case when IAH04 = :Key then 0 else 1 end, "
        "case when IAH46 is null or IAH46 > :Now then 0 else 1 end, IAH04, IAH01");
    // Like wraps the key in % so it matches anywhere in the name, in ABBRP or in IAH06.
    find.SetParam("IAA01", Variant(call.institution))
        .SetParam("Key", Variant(key))
        .SetParam("Like", Variant("%" + key + "%"))
        .SetParam("Now", Variant(DateTime::Now()));
    find.Open();
    // Next has moved onto the best row, and only that one row is answered.
    if (!find.Next())
        throw VxError("中心目录中没有找到(" + key + ")");
    pugi::xml_document answer;
    pugi::xml_node root = answer.append_child("Root");
    pugi::xml_node ie = root.append_child("Ie");
    // Each non-null column becomes an attribute of the same name. IAH25 is renamed IAF25, and
    // IAH45, IAH46 and IAH49 are written as date-time text.
    for (int i = 0; i < find.ColumnCount(); ++i) {
        const std::string name = find.Column(i).name;
        const Variant value = find.Value(i);
        if (value.IsNull())
            continue;
        const std::string attribute = name == "IAH25" ? "IAF25" : name;
        const bool date = name == "IAH45" || name == "IAH46" || name == "IAH49";
        ie.append_attribute(attribute.c_str()) = (date ? DateText(value) : value.AsText()).c_str();
    }
    // The answer keeps the request's form: a bare Ie, or Ie under Root.
    call.xml = document.child("Ie") ? core::XmlText(ie) : core::XmlText(answer);
    return hostapi::ExecResult::Done;
}

} // namespace

// Binds each insurance command number of the matching window to its handler above.
void AddMatchingCommands(CommandTable& table) {
    table.Add(InsuranceCommand::ReportItem, &ReportItems);
    table.Add(InsuranceCommand::UndoReportItem, &WithdrawItems);
    table.Add(InsuranceCommand::UploadMatching, &UploadMatches);
    table.Add(InsuranceCommand::UndoUploadMatching, &WithdrawMatches);
    table.Add(InsuranceCommand::QueryMatching, &ReviewMatches);
    table.Add(InsuranceCommand::SearchCatalogue, &SearchCatalogue);
}

} // namespace vx::demo
