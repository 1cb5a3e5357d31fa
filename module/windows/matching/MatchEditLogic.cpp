/*
 * Drives the match editor without widgets. The hospital list, either the caller's or one loaded
 * for a host opening, supplies the current item, which is re-read into kbmBBY1. That item's stored
 * match, or a preset centre item, fills the one-row kbmIAH1 and the fields struct; picker or
 * driver searches and typed codes then overwrite kbmIAH1. SetInstitution must run once the
 * hospital list is set, because it reloads the institution's dictionaries, then the item and its
 * match. Save checks the fields, builds a MatchRow from kbmBBY1, kbmIAH1 and fields, and passes it
 * to the window's storeMatch callback.
 */
#include "windows/matching/MatchEditLogic.h"

#include "data/RowValues.h"
#include "errors/VxError.h"
#include "tables/TIAE1Helper.h"
#include "tables/TIAF1Helper.h"
#include "tables/TIAG1Helper.h"
#include "text/Format.h"
#include "text/Utf8.h"
#include "windows/common/InsuranceDocuments.h"
#include "windows/matching/ScrollPause.h"
#include "xml/XmlDocument.h"

#include <pugixml.hpp>

#include <sstream>

namespace vx::matching {

using core::InsuranceCommand;

namespace {

// One column of the one-row centre table: its name, its type and, for strings, its width.
struct CentreColumn {
    const char* name;
    FieldType type;
    int size;
};

// The constructor adds kbmIAH1's columns in this order; MatchCentreColumns names the same columns
// for copying and picking.
constexpr CentreColumn CentreColumns[] = {
    {"IAH01", FieldType::Integer, 0},  {"IAG01", FieldType::Integer, 0},
    {"IAH04", FieldType::String, 50},  {"IAH05", FieldType::String, 128},
    {"IAH06", FieldType::String, 128}, {"IAH07", FieldType::String, 128},
    {"IAF03", FieldType::String, 10},  {"IAE03", FieldType::String, 10},
    {"IAH14", FieldType::String, 64},  {"IAH15", FieldType::String, 20},
    {"IAH16", FieldType::String, 30},  {"IAH17", FieldType::Currency, 0},
    {"IAH18", FieldType::Currency, 0}, {"IAH25", FieldType::Currency, 0},
    {"IAH32", FieldType::String, 64},  {"IAH33", FieldType::String, 50},
    {"IAH36", FieldType::String, 50},  {"IAH41", FieldType::String, 255},
    {"IAH42", FieldType::String, 255}, {"IAH43", FieldType::String, 255},
    {"IAH44", FieldType::String, 255}, {"IAH45", FieldType::DateTime, 0},
    {"IAH46", FieldType::DateTime, 0}, {"IAH49", FieldType::DateTime, 0},
    {"IAW03", FieldType::String, 10},  {"IAH48", FieldType::String, 64},
};

/// The centre columns a stored match or a picked row brings along.
constexpr const char* MatchCentreColumns[] = {
    "IAH01", "IAG01", "IAH04", "IAH05", "IAH06", "IAH07", "IAF03", "IAE03", "IAH14",
    "IAH15", "IAH16", "IAH17", "IAH18", "IAH25", "IAH32", "IAH33", "IAH36", "IAH41",
    "IAH42", "IAH43", "IAH44", "IAH45", "IAH46", "IAW03", "IAH48", "IAH49"};

// Returns IntOf of the text after the first '=' on the first line whose name matches
// case-insensitively. A missing name gives 0, which OpenForHost reads as no institution or no
// preset centre item.
int IntValue(const std::string& lines, const char* name) {
    std::istringstream in(lines);
    std::string line;
    while (std::getline(in, line)) {
        // Host text may use CRLF line ends, and the trailing '\r' would otherwise stay in the
        // value.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Lines without '=' are skipped; splitting at the first '=' keeps any later '=' in the
        // value.
        const auto eq = line.find('=');
        if (eq == std::string::npos || !SameTextIgnoringCase(line.substr(0, eq), name))
            continue;
        return windows::IntOf(line.substr(eq + 1));
    }
    return 0;
}

// A null database value stays nullopt, so the box shows empty rather than zero.
std::optional<Currency> CurrencyOf(const Variant& value) {
    if (value.IsNull())
        return std::nullopt;
    return value.AsCurrency();
}

std::optional<DateTime> DateOf(const Variant& value) {
    if (value.IsNull())
        return std::nullopt;
    return value.AsDateTime();
}

} // namespace

// The request carries the search text plus the current hospital row's identifying values, all as
// attributes of one Ie element.
std::string CentreSearchRequest(const std::string& text, const MemTable& item) {
    pugi::xml_document document;
    pugi::xml_node ie = document.append_child("Ie");
    const auto put = [&](const char* name, const std::string& value) {
        ie.append_attribute(name).set_value(value.c_str());
    };
    put("KeyValue", text);
    put("BBY01", std::to_string(data::CurrentInt(item, "BBY01")));
    put("BBY04", data::CurrentText(item, "BBY04"));
    put("BBY05", data::CurrentText(item, "BBY05"));
    put("BBY06", data::CurrentText(item, "BBY06"));
    put("BBY08", data::CurrentText(item, "BBY08"));
    // A missing BBY25 column, an empty table or a null price is sent as 0.
    const int price = item.FieldIndex("BBY25");
    const Variant priceValue =
        data::Loaded(item) && price >= 0 ? item.CurrentValue(price) : Variant();
    put("BBY25", Format("%f", {Variant(priceValue.IsNull() ? 0.0 : priceValue.AsDouble())}));
    put("BAP02", data::CurrentText(item, "BAP02"));
    put("BAG15", data::CurrentText(item, "BAG15"));
    put("BDN01", data::CurrentText(item, "BDN01"));
    return core::XmlText(document);
}

// m_context is built from members that are moved in earlier, so it depends on m_clerkUi, m_centre
// and m_data being declared before it.
MatchEditLogic::MatchEditLogic(windows::ClerkUi clerkUi, MatchEditUi ui,
                               std::unique_ptr<windows::InsuranceCentre> centre,
                               std::unique_ptr<data::DataPort> data)
    : m_clerkUi(std::move(clerkUi)), m_ui(std::move(ui)), m_centre(std::move(centre)),
      m_data(std::move(data)), m_context(*m_data, *m_centre, m_clerkUi, EditCaption) {
    // kbmIAH1 holds exactly one row: it is opened with one blank row appended, and all later code
    // only edits and posts that row.
    for (const CentreColumn& c : CentreColumns)
        kbmIAH1.AddField(c.name, c.type, c.size);
    kbmIAH1.Open();
    kbmIAH1.Append();
    kbmIAH1.Post();
    // Every scroll of the category list reloads that category's rates, run through
    // m_context.Guard.
    kbmIAW1.Handlers().afterScroll = [this](MemTable&) {
        m_context.Guard([this] { RepayKindScrolled(); });
    };
}

MatchEditLogic::~MatchEditLogic() = default;

// kbmAAS1 is filled once; Save's payment-category update looks codes up there and is skipped while
// the table is not active.
void MatchEditLogic::Create() {
    m_data->Rows(SqlPayKinds, {}, kbmAAS1);
}

// Keeps a pointer to the caller's hospital list, so that table must outlive this object or be
// replaced by a later Show or OpenForHost. The institutions argument is not used here.
void MatchEditLogic::Show(int institution, MemTable& hospital, ItemType type, MemTable&) {
    m_hospital = &hospital;
    m_type = type;
    SetInstitution(institution);
}

// A missing or non-positive IAA01 loads nothing. Otherwise the item is loaded into a table this
// object owns, and a non-zero IAH01 makes LoadMatchFields show that centre item instead of the
// stored match.
bool MatchEditLogic::OpenForHost(const std::string& text) {
    const int institution = IntValue(text, "IAA01"), item = IntValue(text, "BBY01"),
              centreItem = IntValue(text, "IAH01"), type = IntValue(text, "ItemType");
    Trace("医保目录对码窗口", text, "打开窗口");
    Trace("医保目录对码窗口",
          Format("IAA01=%d,BBY01=%d,IAH01=%d,ItemType=%d",
                 {Variant(institution), Variant(item), Variant(centreItem), Variant(type)}),
          "打开窗口");
    if (institution <= 0)
        return false;
    m_presetCentre = centreItem;
    m_data->Rows(SqlInstitutions, {}, institutions);
    // The owned table replaces any earlier one, and m_hospital points at it, so OpenedByHost
    // becomes true.
    m_ownHospital = std::make_unique<MemTable>();
    m_data->Rows(SqlHospitalItem, std::vector<SqlArg>{item, type}, *m_ownHospital);
    m_hospital = m_ownHospital.get();
    m_type = ItemType(type);
    SetInstitution(institution);
    return true;
}

// Without a hospital list only the institution is remembered; Show or OpenForHost call this again
// once a list is set.
void MatchEditLogic::SetInstitution(int institution) {
    m_institution = institution;
    if (!m_hospital)
        return;
    LoadLists();
    LoadItem();
    if (Reduced())
        Trace("医保接口", "机构" + std::to_string(institution) + "使用简化对码界面",
              "医保对码窗口");
}

// The category list is filled with scroll events paused; restoring with fire set then lets kbmIAV1
// load the rates of the category under the cursor.
void MatchEditLogic::LoadLists() {
    {
        ScrollPause pause(kbmIAW1);
        m_data->Rows(SqlRepayKinds, std::vector<SqlArg>{m_institution}, kbmIAW1);
        pause.Restore(/*fire*/ true);
    }
    m_data->Rows(SqlPersonKinds, std::vector<SqlArg>{m_institution}, personKinds);
    m_data->Rows(TIAE1Helper::SqlDropDown, std::vector<SqlArg>{m_institution}, payKinds);
    m_data->Rows(TIAF1Helper::SqlDropDown, std::vector<SqlArg>{m_institution}, feeKinds);
    m_data->Rows(TIAG1Helper::SqlDropDown, std::vector<SqlArg>{m_institution}, groups);
}

// Re-reads the hospital list's current item by id and type, so kbmBBY1 holds a one-item copy for
// the match.
void MatchEditLogic::LoadItem() {
    m_data->Rows(SqlHospitalItem,
                 std::vector<SqlArg>{data::CurrentInt(*m_hospital, "BBY01"), int(m_type)}, kbmBBY1);
    LoadMatch();
}

bool MatchEditLogic::Param(const char* name) {
    return ParamIsYes(*m_centre, m_institution, name);
}

void MatchEditLogic::Trace(const std::string& category, const std::string& text,
                           const std::string& title) {
    m_data->WriteLog(0, category, text, title);
}

// Nulls every column of the single centre row, so nothing of the previous item's centre item
// remains.
void MatchEditLogic::ClearCentre() {
    kbmIAH1.Edit();
    for (int i = 0; i < kbmIAH1.FieldCount(); ++i)
        kbmIAH1.Fields(i).SetValue(Variant());
    kbmIAH1.Post();
}

// Columns the source lacks are left as they are. With takeLimitOnlyWhenSet, a null IAH18 also
// keeps the current price limit.
void MatchEditLogic::CopyCentre(const MemTable& source, bool takeLimitOnlyWhenSet) {
    kbmIAH1.Edit();
    for (const char* name : MatchCentreColumns) {
        const int column = source.FieldIndex(name);
        if (column < 0)
            continue;
        const Variant& value = source.CurrentValue(column);
        if (takeLimitOnlyWhenSet && value.IsNull() && SameTextIgnoringCase(name, "IAH18"))
            continue;
        kbmIAH1.FieldByName(name).SetValue(value);
    }
    kbmIAH1.Post();
}

void MatchEditLogic::ShowCentreRepayKind() {
    // The category list stands on the centre item's category, as the category box shows it.
    const std::string code = data::CurrentText(kbmIAH1, "IAW03");
    // An empty category or an empty list leaves the list where it is.
    if (code.empty() || !data::Loaded(kbmIAW1))
        return;
    ScrollPause pause(kbmIAW1);
    kbmIAW1.Locate("IAW03", Variant(code));
    pause.Restore(/*fire*/ true);
}

void MatchEditLogic::LoadMatch() {
    LoadMatchFields();
    ShowCentreRepayKind();
}

// A preset centre item is read instead of the stored match and starts at the server's current
// time. Otherwise the stored match supplies the centre item, the hospital texts, note, conversion,
// price and start date.
void MatchEditLogic::LoadMatchFields() {
    const std::string itemCode = data::CurrentText(kbmBBY1, "BBY04"),
                      itemName = data::CurrentText(kbmBBY1, "BBY05");
    const int item = data::CurrentInt(kbmBBY1, "BBY01");
    fields.ownHospitalTexts = Param(ParamOwnHospitalTexts);
    MemTable match;
    const bool preset = m_presetCentre != 0;
    if (preset)
        m_data->Rows(SqlCentreItem, std::vector<SqlArg>{m_institution, m_presetCentre}, match);
    else
        m_data->Rows(SqlCurrentMatch, std::vector<SqlArg>{m_institution, item}, match);
    // Every field shows this item's own match; nothing of the item shown before stays.
    fields.price.reset();
    fields.unitConversion.reset();
    fields.start.reset();
    fields.note.clear();
    fields.hospitalCode = itemCode;
    fields.hospitalName = itemName;
    // With no match, the centre row is emptied and the fields keep their reset values with the
    // item's own code and name.
    if (!data::Loaded(match)) {
        ClearCentre();
        return;
    }
    Trace("医保对码", "1.复制中心项目信息", "加载中心目录");
    // Clearing first matters because CopyCentre skips columns the query did not return, which
    // would otherwise keep the previous item's values.
    ClearCentre();
    CopyCentre(match, /*takeLimitOnlyWhenSet*/ false);
    if (preset) {
        fields.start = m_data->ServerNow();
        return;
    }
    Trace("医保对码", "2.读取对码信息", "加载中心目录");
    const std::string storedName = data::CurrentText(match, "IAM13"),
                      storedCode = data::CurrentText(match, "IAM12");
    // Stored texts replace the item's own code and name only when they are not empty.
    if (!storedName.empty())
        fields.hospitalName = storedName;
    if (!storedCode.empty())
        fields.hospitalCode = storedCode;
    fields.note = data::CurrentText(match, "IAM07");
    // Columns the query lacks read as null, so their fields become nullopt instead of failing.
    const auto value = [&](const char* name) {
        const int column = match.FieldIndex(name);
        return column < 0 ? Variant() : match.CurrentValue(column);
    };
    fields.unitConversion = CurrencyOf(value("IAM17"));
    fields.price = CurrencyOf(value("IAM05"));
    fields.start = DateOf(value("IAM10"));
    Trace("医保对码", "3.加载完毕", "加载中心目录");
}

// Without the driver-search parameter, the picker runs the centre query with the text wrapped in %
// on both sides. With it, the insurance driver receives an XML request built from kbmBBY1.
void MatchEditLogic::SearchCentre(const std::string& text) {
    Trace("医保接口", "检索中心项目：" + text, "医保对码窗口");
    if (!Param(ParamDriverSearch)) {
        data::PickedRow row;
        data::PickRequest request{
            SqlCentrePicker,
            text,
            {Variant("%" + text + "%"), Variant(m_institution), Variant(int(m_type))},
            {}};
        for (const char* name : MatchCentreColumns)
            request.fields.push_back(name);
        if (!m_data->Pick(request, row))
            return;
        kbmIAH1.Edit();
        for (const char* name : MatchCentreColumns) {
            // Picked values arrive as text and are converted by the centre column's type, with an
            // empty value becoming null. An empty IAH18 keeps the current limit instead.
            const std::string& value = row[name];
            Field& field = kbmIAH1.FieldByName(name);
            if (SameTextIgnoringCase(name, "IAH18") && value.empty())
                continue;
            if (value.empty())
                field.SetValue(Variant());
            else if (field.Type() == FieldType::Currency)
                field.SetValue(Variant(Currency::Parse(value).value_or(Currency())));
            else if (field.Type() == FieldType::DateTime) {
                const auto date = DateTime::Parse(value);
                field.SetValue(date ? Variant(*date) : Variant());
            } else if (field.Type() == FieldType::Integer)
                field.SetAsInteger(windows::IntOf(value));
            else
                field.SetAsString(value);
        }
        kbmIAH1.Post();
        // fields.price follows the picked limit IAH18; an empty or unparsable limit makes it
        // nullopt.
        fields.price = Currency::Parse(row["IAH18"]);
        AfterPick();
        return;
    }
    // The string passed to Execute is afterwards parsed as the driver's answer.
    std::string xml = CentreSearchRequest(text, kbmBBY1);
    // Any result other than Done leaves the centre row and fields untouched.
    if (m_centre->Execute(InsuranceCommand::SearchCatalogue, m_institution, xml) !=
        core::CommandResult::Done)
        return;
    CentreFromAnswer(xml);
    AfterPick();
}

// Invalid XML raises an error; a document with no Ie element anywhere in it leaves the centre row
// unchanged.
void MatchEditLogic::CentreFromAnswer(const std::string& answer) {
    pugi::xml_document document;
    if (!document.load_string(answer.c_str()))
        throw VxError("保险接口返回的数据不是有效的XML文档！");
    const pugi::xml_node ie = document.find_node(
        [](const pugi::xml_node& node) { return std::string_view(node.name()) == "Ie"; });
    if (!ie)
        return;
    const auto text = [&](const char* name) { return std::string(ie.attribute(name).value()); };
    const auto money = [&](const char* name) {
        return Variant(Currency::Parse(text(name)).value_or(Currency()));
    };
    const auto date = [&](const char* name) {
        const auto parsed = DateTime::Parse(text(name));
        return parsed ? Variant(*parsed) : Variant();
    };
    kbmIAH1.Edit();
    const auto set = [&](const char* name, const Variant& value) {
        kbmIAH1.FieldByName(name).SetValue(value);
    };
    set("IAH01", Variant(windows::IntOf(text("IAH01"))));
    for (const char* name :
         {"IAH04", "IAH05", "IAH06", "IAH07", "IAF03", "IAE03", "IAH14", "IAH15", "IAH16", "IAH32",
          "IAH33", "IAH36", "IAH41", "IAH42", "IAH43", "IAH44", "IAH48"})
        set(name, Variant(text(name)));
    set("IAH17", money("IAH17"));
    set("IAH18", money("IAH18"));
    set("IAH25", money("IAF25"));
    set("IAH45", date("IAH45"));
    set("IAH46", date("IAH46"));
    set("IAW03", Variant(std::string()));
    if (ie.attribute("IAH49"))
        set("IAH49", date("IAH49"));
    kbmIAH1.Post();
    // Unlike the picker path, an empty or unparsable limit gives fields.price Currency() rather
    // than nullopt.
    fields.price = Currency::Parse(text("IAH18")).value_or(Currency());
}

// The match starts on the centre item's IAH49 date, or at the server's current time when that date
// is null.
void MatchEditLogic::AfterPick() {
    const Variant start = kbmIAH1.FieldByName("IAH49").Value();
    fields.start = start.IsNull() ? m_data->ServerNow() : start.AsDateTime();
}

void MatchEditLogic::TypeCentreCode(const std::string& code) {
    // Retyping the same code keeps the id of the picked centre item.
    if (code == data::CurrentText(kbmIAH1, "IAH04"))
        return;
    kbmIAH1.Edit();
    kbmIAH1.FieldByName("IAH04").SetAsString(code);
    // A code typed by hand names another centre item than the one picked before.
    kbmIAH1.FieldByName("IAH01").SetValue(Variant());
    kbmIAH1.Post();
}

void MatchEditLogic::TakeRepayKind() {
    if (!data::Loaded(kbmIAW1))
        return;
    kbmIAH1.Edit();
    kbmIAH1.FieldByName("IAW03").SetAsString(data::CurrentText(kbmIAW1, "IAW03"));
    kbmIAH1.Post();
}

// The code is stored even when the list is empty. Otherwise the list cursor moves to it, and
// restoring fires one scroll so the rates follow.
void MatchEditLogic::ShowRepayKind(const std::string& code) {
    kbmIAH1.Edit();
    kbmIAH1.FieldByName("IAW03").SetAsString(code);
    kbmIAH1.Post();
    if (!data::Loaded(kbmIAW1))
        return;
    ScrollPause pause(kbmIAW1);
    kbmIAW1.Locate("IAW03", Variant(code));
    pause.Restore(/*fire*/ true);
}

void MatchEditLogic::RepayKindScrolled() {
    // Nothing loads for an empty list or while its controls are disabled; otherwise kbmIAV1 gets
    // the current category's rates.
    if (!data::Loaded(kbmIAW1) || kbmIAW1.ControlsDisabled())
        return;
    m_data->Rows(SqlKindRates,
                 std::vector<SqlArg>{m_institution, data::CurrentText(kbmIAW1, "IAW03")}, kbmIAV1);
}

// Steps the caller's own hospital table, so its cursor moves too, then reloads the item and its
// match.
void MatchEditLogic::Move(const std::function<void(MemTable&)>& step) {
    if (!m_hospital)
        return;
    step(*m_hospital);
    LoadItem();
}

// At the ends, First and Last do nothing, while Prior and Next raise an error.
void MatchEditLogic::First() {
    if (!m_hospital || m_hospital->RecNo() <= 1)
        return;
    Move([](MemTable& list) { list.First(); });
}

void MatchEditLogic::Last() {
    if (!m_hospital || m_hospital->RecNo() >= m_hospital->RecordCount())
        return;
    Move([](MemTable& list) { list.Last(); });
}

void MatchEditLogic::Prior() {
    if (!m_hospital || m_hospital->RecNo() <= 1)
        throw VxError("当前已是第一条！");
    Move([](MemTable& list) { list.Prior(); });
}

void MatchEditLogic::Next() {
    if (!m_hospital || m_hospital->RecNo() >= m_hospital->RecordCount())
        throw VxError("当前已是最后一条！");
    Move([](MemTable& list) { list.Next(); });
}

// Checks run in order, and the first failure focuses its control and raises. Only the
// administrator refusal returns false without an error. For example, a price of -1 with a start
// date set raises the price message before the conversion and date checks run.
bool MatchEditLogic::Save(bool stepNext) {
    const auto refuse = [this](const char* control, const std::string& text) {
        m_context.Focus(control);
        throw VxError(text);
    };
    if (m_institution == 0)
        refuse("cmbIAA01", NeedInstitutionText);
    const std::string centreCode = data::CurrentText(kbmIAH1, "IAH04");
    if (!Reduced() && centreCode.empty())
        refuse("edtIAH04",
               "中心项目编码不能为空，请先检索对应的保险项目编码，或者直接录入保险项目编码！");
    if (fields.price && *fields.price < Currency())
        refuse("edtIAM05", "医保定价不能小于0！");
    if (fields.unitConversion && *fields.unitConversion < Currency())
        refuse("edtIAM17", "中心单位换算不能小于0！");
    // A start date whose serial is zero or less counts as missing.
    if (!fields.start || fields.start->ToSerial() <= 0)
        refuse("dtIAM10", "对码有效开始日期不能为空，请检查！");
    // With the parameter on, a missing administrator callback counts as a refusal.
    if (Param(ParamAdministrator) && !(m_ui.isAdministrator && m_ui.isAdministrator()))
        return false;
    if (Param(ParamUnitRequired) && !fields.unitConversion)
        refuse("edtIAM17", "中心单位换算不能为空，请输入！");
    if (Param(ParamStartRequired) && !fields.start)
        refuse("dtIAM10", "有效开始日期不能为空，请输入！");

    // With own hospital texts, the edited code and name are stored; otherwise the item's own are
    // stored.
    const bool own = Param(ParamOwnHospitalTexts);
    const auto centre = [this](const char* name) { return kbmIAH1.FieldByName(name).Value(); };
    MatchRow row;
    row["IAA01"] = m_institution;
    row["BBY01"] = data::CurrentInt(kbmBBY1, "BBY01");
    row["BBY05"] = data::CurrentText(kbmBBY1, "BBY05");
    row["IAH01"] = centre("IAH01");
    row["IAM05"] = fields.price ? Variant(*fields.price) : Variant();
    row["IAW03"] = centre("IAW03");
    row["IAM13"] = own ? fields.hospitalName : data::CurrentText(kbmBBY1, "BBY05");
    row["IAM12"] = own ? fields.hospitalCode : data::CurrentText(kbmBBY1, "BBY04");
    // The reduced layout stores fee category, claim type and limit from the centre row, and uses
    // the hospital item's code as the centre code.
    if (Reduced()) {
        row["IAF03"] = centre("IAF03");
        row["IAE03"] = centre("IAE03");
        row["IAH18"] = centre("IAH18");
        row["IAH04"] = data::CurrentText(kbmBBY1, "BBY04");
    } else {
        row["IAH04"] = centreCode;
    }
    // Missing operator callbacks store 0 and an empty name.
    row["BCE01"] = m_ui.operatorId ? m_ui.operatorId() : 0;
    row["BCE03"] = m_ui.operatorName ? m_ui.operatorName() : std::string();
    row["IAM16"] = m_data->ServerNow();
    row["IAM07"] = fields.note;
    row["IAM17"] = fields.unitConversion ? Variant(*fields.unitConversion) : Variant();
    // Dereferencing is sound here because the checks above refuse an empty start.
    row["IAM10"] = *fields.start;
    if (m_ui.storeMatch)
        m_ui.storeMatch(row);

    if (Param(ParamSetPayKind)) {
        // The claim type's name names the hospital's payment category.
        const std::string claimType = data::CurrentText(kbmIAH1, "IAE03");
        const Variant claimName = payKinds.Active() && !claimType.empty()
                                      ? payKinds.Lookup("IAE03", {Variant(claimType)}, "IAE04")
                                      : Variant();
        if (!claimName.IsNull() && kbmAAS1.Active()) {
            const Variant code = kbmAAS1.Lookup("AAS02", {claimName}, "AAS01");
            if (!code.IsNull())
                m_data->Execute(
                    SqlSetPayKind,
                    std::vector<SqlArg>{code.AsText(), data::CurrentInt(kbmBBY1, "BBY01")});
        }
    }
    m_context.Inform("保存对码信息成功！");
    if (!stepNext)
        return true;
    // Stepping on returns false so the dialog stays open; at the last item, Next raises after the
    // match was already stored.
    Next();
    return false;
}

} // namespace vx::matching
