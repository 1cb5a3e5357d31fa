/*
 * Runs the code mapping window's work against three tables: the platforms, the categories of the
 * chosen platform, and the records of the current category joined to their mappings. The window
 * reaches it only through CodeMatchUi callbacks. Loading and saving go through the DataPort. While
 * m_loading is set, the records table's afterScroll hook does nothing, so bulk loads and the
 * post-save move do not clear the strip row by row. Every change of category or record ends in
 * ClearStrip, which resets the strip to today and 9999-12-31. Record statements are assembled from
 * the category's names, which SelectList re-checks first.
 */
#include "windows/codematch/CodeMatchLogic.h"

#include "data/RowValues.h"
#include "db/SqlLiteral.h"
#include "errors/VxError.h"
#include "text/Format.h"
#include "windows/common/HideBusy.h"
#include "windows/common/ScopedFlag.h"
#include "windows/matching/MatchCondition.h"
#include "windows/matching/ScrollPause.h"

namespace vx::codematch {

namespace {

// The title of the messages and questions raised here.
constexpr const char* Notice = "提示";

/// The record key as the mapping stores it (ZAM03 is text), whatever the key column's type.
constexpr const char* KeyAsText = "cast(%s as varchar(64))";

std::string Current(const MemTable& table, const char* name) {
    return data::CurrentText(table, name);
}

using windows::HideBusy;

} // namespace

// Only a non-null 1 counts as mapped. NULL, 0 and any other value show as unmapped.
std::string MappingStateText(const Variant& state) {
    return !state.IsNull() && state.AsInt() == 1 ? "已对照" : "未对照";
}

// m_context is built from *m_data and *m_centre. This relies on the members being declared after
// m_centre and m_data, so both are already moved in by then. ClearStrip calls m_data->ServerNow,
// so it needs the data port too.
CodeMatchLogic::CodeMatchLogic(windows::ClerkUi clerkUi, CodeMatchUi ui,
                               std::unique_ptr<windows::InsuranceCentre> centre,
                               std::unique_ptr<data::DataPort> data)
    : m_clerkUi(std::move(clerkUi)), m_ui(std::move(ui)), m_centre(std::move(centre)),
      m_data(std::move(data)), m_context(*m_data, *m_centre, m_clerkUi, Caption) {
    // Every cursor move in the record list resets the strip and focuses the name box, unless a
    // load is running.
    kbmZAM1.Handlers().afterScroll = [this](MemTable&) {
        if (!m_loading)
            m_context.Guard([this] { RecordChanged(); });
    };
    ClearStrip();
}

CodeMatchLogic::~CodeMatchLogic() = default;

void CodeMatchLogic::Tell(const std::string& text, const std::string& title, bool warning) {
    if (m_ui.tell)
        m_ui.tell(text, title, warning);
}

// When no ask callback is set, the answer is Yes, so the confirmed action goes ahead.
bool CodeMatchLogic::Ask(const std::string& text, const std::string& title) {
    return !m_ui.ask || m_ui.ask(text, title);
}

void CodeMatchLogic::Busy(const std::string& text) {
    if (m_ui.busy)
        m_ui.busy(text);
}

void CodeMatchLogic::Focus(const char* control) {
    m_context.Focus(control);
}

// Loads only platforms with EAA01 > 0 and EAA11 = 1, and takes the current row's id. 0 means none
// was found, and then no categories are loaded.
void CodeMatchLogic::Open() {
    m_data->Rows(SqlPlatforms, std::vector<SqlArg>{SqlArg::Fragment("EAA01 > 0 and EAA11 = 1")},
                 kbmEAA1);
    m_platform = data::CurrentInt(kbmEAA1, "EAA01");
    if (m_platform != 0)
        LoadCategories();
}

// Looks up the name of m_platform, which need not be the current row after SetPlatform. It gives
// empty text when the list is closed or the id is unknown.
std::string CodeMatchLogic::PlatformName() const {
    if (!kbmEAA1.Active())
        return {};
    const Variant name = kbmEAA1.Lookup("EAA01", {Variant(m_platform)}, "EAA03");
    return name.IsNull() ? std::string() : name.AsText();
}

void CodeMatchLogic::SetPlatform(int platform) {
    m_platform = platform;
    LoadCategories();
}

// The platform id is formatted into the statement as a number, not bound.
void CodeMatchLogic::LoadCategories() {
    m_data->Rows(SqlCategories,
                 std::vector<SqlArg>{
                     SqlArg::Fragment(Format("EAA01 = %d order by ZAL01", {Variant(m_platform)}))},
                 kbmZAL1);
    CategoryChanged();
}

bool CodeMatchLogic::HasCategory() const {
    return data::Loaded(kbmZAL1);
}

bool CodeMatchLogic::HasRecord() const {
    return data::Loaded(kbmZAM1);
}

// Closing the record list means no records belong to a category that is no longer current.
void CodeMatchLogic::CategoryChanged() {
    if (kbmZAM1.Active())
        kbmZAM1.Close();
    ClearStrip();
}

void CodeMatchLogic::RecordChanged() {
    ClearStrip();
    Focus("edtZAM08");
}

void CodeMatchLogic::ClearStrip() {
    strip = {};
    strip.from = m_data->ServerNow().DatePart();
    strip.until = DateTime::FromParts(9999, 12, 31);
}

// The id is quoted as text, for example "ZAL01 = '5'" for category 5.
std::string CodeMatchLogic::CategoryCondition() const {
    return "ZAL01 = " + db::QuoteText(Current(kbmZAL1, "ZAL01"));
}

// Turns the category's four columns into ID, Code, Name and Explain. An empty explain column
// becomes the literal '' so the grid still has an Explain field.
std::string CodeMatchLogic::SelectList() const {
    const std::string key = Current(kbmZAL1, "ZAL06"), code = Current(kbmZAL1, "ZAL07"),
                      name = Current(kbmZAL1, "ZAL13"), explain = Current(kbmZAL1, "ZAL14");
    // Stored before the names were checked, a category could carry SQL where a name belongs.
    if (!IsSqlName(key, true) || !IsSqlName(code, true) || !IsSqlName(name, true) ||
        (!explain.empty() && !IsSqlName(explain, true)) ||
        !IsSqlName(Current(kbmZAL1, "ZAL02"), false))
        throw VxError("对照分类的表名或列名不是有效的名称，请先编辑该分类！");
    return Format("%s as ID, %s as Code, %s as Name, %s as Explain",
                  {Variant(key), Variant(code), Variant(name),
                   Variant(explain.empty() ? std::string("''") : explain)});
}

// For example, with ZAL15 "select * from Items", ZAL02 "Items", ZAL06 "Items.ID" and ZAL01 5, this
// gives "(select * from Items) Items Left join (select * from ZAM1 where ZAL01 = '5') ZAM1 on
// cast(Items.ID as varchar(64)) = ZAM1.ZAM03".
std::string CodeMatchLogic::JoinedSource() const {
    return Format("(%s) %s Left join (select * from ZAM1 where ZAL01 = %s) ZAM1 on " +
                      std::string(KeyAsText) + " = ZAM1.ZAM03",
                  {Variant(Current(kbmZAL1, "ZAL15")), Variant(Current(kbmZAL1, "ZAL02")),
                   Variant(db::QuoteText(Current(kbmZAL1, "ZAL01"))),
                   Variant(Current(kbmZAL1, "ZAL06"))});
}

void CodeMatchLogic::LoadRecords(const std::string& source, const std::string& condition) {
    // Built before the pause and the flag, so a category with bad names raises before the list is
    // touched.
    const std::string select = SelectList();
    matching::ScrollPause pause(kbmZAM1);
    const windows::ScopedFlag loading(m_loading);
    m_data->Rows(SqlRecords,
                 std::vector<SqlArg>{SqlArg::Fragment(select), SqlArg::Fragment(source),
                                     SqlArg::Fragment(condition)},
                 kbmZAM1);
    ClearStrip();
}

// An inner join limited to this category's rows with ZAM13 = 1, so only mapped records are listed.
void CodeMatchLogic::LoadMatched() {
    const std::string source =
        Format("(%s) %s join ZAM1 on " + std::string(KeyAsText) + " = ZAM1.ZAM03",
               {Variant(Current(kbmZAL1, "ZAL15")), Variant(Current(kbmZAL1, "ZAL02")),
                Variant(Current(kbmZAL1, "ZAL06"))});
    LoadRecords(source, Format("ZAM1.ZAL01 = %s and ZAM1.ZAM13 = 1",
                               {Variant(db::QuoteText(Current(kbmZAL1, "ZAL01")))}));
}

// Keeps the left-join rows that found no mapping row at all.
void CodeMatchLogic::LoadUnmatched() {
    LoadRecords(JoinedSource(), "ZAM1.ZAM03 is null");
}

// Without a current category there is nothing to query, so it returns quietly.
void CodeMatchLogic::QueryMatched() {
    if (!HasCategory())
        return;
    {
        Busy("正在查询...");
        HideBusy hide{m_ui.busy};
        LoadMatched();
    }
    m_context.Inform("查询完成！");
}

void CodeMatchLogic::QueryUnmatched() {
    if (!HasCategory())
        return;
    {
        Busy("正在查询...");
        HideBusy hide{m_ui.busy};
        LoadUnmatched();
    }
    m_context.Inform("查询完成！");
}

// A plain substring test. When both markers appear, Matched wins. Neither marker means no list is
// loaded.
void CodeMatchLogic::OpenWithText(const std::string& text) {
    if (!HasCategory())
        return;
    if (text.find("Query=Matched") != std::string::npos)
        LoadMatched();
    else if (text.find("Query=Unmatched") != std::string::npos)
        LoadUnmatched();
}

void CodeMatchLogic::SearchRecords(const std::string& text) {
    if (!HasCategory())
        return;
    // SelectList raises for bad names before the statement is built.
    const std::string select = SelectList();
    const std::string code = Current(kbmZAL1, "ZAL07"), name = Current(kbmZAL1, "ZAL13");
    // The typed text is bound; the statement holds only the category's checked names.
    const std::string condition =
        Format("(%s like :KeyLike escape '!' or %s like :KeyLike escape '!')",
               {Variant(code), Variant(name)});
    // StatementText gives the finished text, with :KeyLike still open, so the typed text can be
    // bound in afterwards.
    const std::string statement = m_data->StatementText(
        SqlRecords, std::vector<SqlArg>{SqlArg::Fragment(select), SqlArg::Fragment(JoinedSource()),
                                        SqlArg::Fragment(condition)});
    matching::ScrollPause pause(kbmZAM1);
    const windows::ScopedFlag loading(m_loading);
    // The same bound pattern serves both like clauses. escape '!' lets the pattern mark literal
    // wildcard characters.
    m_data->BoundTextRows(statement, {{"KeyLike", matching::ContainsPattern(text)}}, kbmZAM1,
                          "对照记录检索");
    ClearStrip();
}

// The picker is limited by the category id. A cancelled pick leaves the strip as it was.
void CodeMatchLogic::SearchExternal(const std::string& text) {
    if (!HasCategory() || !HasRecord())
        return;
    data::PickRequest request{SqlExternalPicker,
                              text,
                              {Variant(data::CurrentInt(kbmZAL1, "ZAL01"))},
                              {"ZAM04", "ZAM08", "ZAM07"}};
    data::PickedRow row;
    if (!m_data->Pick(request, row))
        return;
    strip.name = row["ZAM08"];
    strip.code = row["ZAM04"];
    strip.explain = row["ZAM07"];
    Focus("edtZAM07");
}

// A record that is already mapped is refused with a warning, not an error. The checks then raise
// in strip order: code, name, start date, end date.
void CodeMatchLogic::SaveMapping() {
    if (!HasCategory() || !HasRecord())
        return;
    if (data::CurrentInt(kbmZAM1, "ZAM13") == 1) {
        Tell(Format("本地编码：%s，名称：%s已有对码信息，请先删除对码信息后再保存！",
                    {Variant(Current(kbmZAM1, "Code")), Variant(Current(kbmZAM1, "Name"))}),
             Notice, /*warning*/ true);
        return;
    }
    if (strip.code.empty())
        throw VxError("第三方项目编码不能为空！");
    if (strip.name.empty())
        throw VxError("第三方项目名称不能为空！");
    if (!strip.from)
        throw VxError("对照启用日期不能为空！");
    if (!strip.until)
        throw VxError("对照有效日期不能为空！");
    // The procedure gets the record key as text from the ID column, which matches how ZAM03 is
    // compared in the joins.
    MemTable answer;
    m_data->BoundTextRows(
        "exec ZAM1_UPDATE :ZAL01, :ZAM03, :ZAM04, :ZAM05, :ZAM06, :ZAM08, :ZAM07, :NewZAM01 output",
        {{"ZAL01", data::CurrentInt(kbmZAL1, "ZAL01")},
         {"ZAM03", Current(kbmZAM1, "ID")},
         {"ZAM04", strip.code},
         {"ZAM05", *strip.from},
         {"ZAM06", *strip.until},
         {"ZAM08", strip.name},
         {"ZAM07", strip.explain},
         {"NewZAM01", Variant()}},
        answer, "保存对照信息");
    {
        // The grid row is updated in place from the procedure's new id and the strip values,
        // rather than by reloading the list. Read-only fields must be writable for Edit and Post
        // to set them.
        ControlsOff off(kbmZAM1);
        kbmZAM1.SetWriteReadOnlyFields(true);
        kbmZAM1.Edit();
        const auto set = [&](const char* name, const Variant& value) {
            kbmZAM1.FieldByName(name).SetValue(value);
        };
        set("ZAM01", Variant(data::CurrentInt(answer, "NewZAM01")));
        set("ZAM04", Variant(strip.code));
        set("ZAM08", Variant(strip.name));
        set("ZAM07", Variant(strip.explain));
        set("ZAM13", Variant(1));
        set("ZAM05", Variant(*strip.from));
        set("ZAM06", Variant(*strip.until));
        kbmZAM1.Post();
        kbmZAM1.SetWriteReadOnlyFields(false);
        // The flag keeps afterScroll from calling RecordChanged as the cursor moves on to the next
        // record. The strip is then cleared once below.
        m_loading = true;
        kbmZAM1.Next();
        m_loading = false;
    }
    ClearStrip();
    m_context.Inform("保存对照信息成功！");
}

// Only rows with a positive ZAM13 have a mapping to delete. Others return without asking.
void CodeMatchLogic::DeleteMapping() {
    if (!HasRecord() || data::CurrentInt(kbmZAM1, "ZAM13") <= 0)
        return;
    if (!Ask(Format("请确定要删除HIS编码：%s，HIS名称：%s的对照信息？",
                    {Variant(Current(kbmZAM1, "Code")), Variant(Current(kbmZAM1, "Name"))}),
             Notice))
        return;
    m_data->Execute(SqlDeleteMappings, std::vector<SqlArg>{SqlArg::Fragment(
                                           "ZAM01 = " + db::QuoteText(Current(kbmZAM1, "ZAM01")))});
    // After the database delete, the row stays in the list and is only marked unmapped, with its
    // mapping columns cleared.
    kbmZAM1.SetWriteReadOnlyFields(true);
    kbmZAM1.Edit();
    kbmZAM1.FieldByName("ZAM13").SetValue(Variant(0));
    for (const char* name : {"ZAM04", "ZAM05", "ZAM06", "ZAM07", "ZAM08"})
        kbmZAM1.FieldByName(name).SetValue(Variant());
    kbmZAM1.Post();
    kbmZAM1.SetWriteReadOnlyFields(false);
    m_context.Inform("删除对照信息成功！");
}

void CodeMatchLogic::NewCategory(bool child) {
    if (child && !HasCategory())
        return;
    // A child takes the current category as its parent. A top-level category gets a NULL parent.
    const Variant parent = child ? Variant(data::CurrentInt(kbmZAL1, "ZAL01")) : Variant();
    CategoryDraft draft;
    // `store` may be called by the dialog. `stored` keeps the id from the last call that
    // succeeded, and 0 means nothing was stored.
    int stored = 0;
    const auto store = [&](const CategoryDraft& d) {
        stored = StoreCategory(*m_data, d, Variant(), parent, m_platform);
        return stored;
    };
    if (!m_ui.editCategory || !m_ui.editCategory(CategoryMode::New, draft, store) || !stored)
        return;
    if (!kbmZAL1.Active())
        LoadCategories();
    kbmZAL1.SetWriteReadOnlyFields(true);
    // The new category is appended to the local list with the dialog's final draft, rather than by
    // reloading from the database.
    kbmZAL1.Append();
    const auto set = [&](const char* name, const Variant& value) {
        if (Field* field = kbmZAL1.FindField(name))
            field->SetValue(value);
    };
    set("ZAL01", Variant(stored));
    set("EAA01", Variant(m_platform));
    set("ZAL01A", parent);
    set("ZAL03", Variant(draft.ZAL03));
    set("ZAL02", Variant(draft.ZAL02));
    set("ZAL06", Variant(draft.ZAL06));
    set("ZAL07", Variant(draft.ZAL07));
    set("ZAL13", Variant(draft.ZAL13));
    set("ZAL14", draft.ZAL14.empty() ? Variant() : Variant(draft.ZAL14));
    set("ZAL15", Variant(draft.ZAL15));
    kbmZAL1.Post();
    kbmZAL1.SetWriteReadOnlyFields(false);
    CategoryChanged();
}

void CodeMatchLogic::EditCategory() {
    if (!HasCategory())
        return;
    // The order of the initializers follows CategoryDraft's field order: ZAL03, ZAL02, ZAL06,
    // ZAL07, ZAL13, ZAL14, ZAL15.
    CategoryDraft draft{Current(kbmZAL1, "ZAL03"), Current(kbmZAL1, "ZAL02"),
                        Current(kbmZAL1, "ZAL06"), Current(kbmZAL1, "ZAL07"),
                        Current(kbmZAL1, "ZAL13"), Current(kbmZAL1, "ZAL14"),
                        Current(kbmZAL1, "ZAL15")};
    const Variant id(data::CurrentInt(kbmZAL1, "ZAL01"));
    const int parentId = data::CurrentInt(kbmZAL1, "ZAL01A");
    // A parent id of 0 or less is passed on as NULL, which keeps the category at the top.
    const Variant parent = parentId > 0 ? Variant(parentId) : Variant();
    const auto store = [&](const CategoryDraft& d) {
        return StoreCategory(*m_data, d, id, parent, m_platform);
    };
    // The local row is rewritten only when the dialog closes with OK. The database was already
    // changed by `store`.
    if (!m_ui.editCategory || !m_ui.editCategory(CategoryMode::Edit, draft, store))
        return;
    kbmZAL1.SetWriteReadOnlyFields(true);
    kbmZAL1.Edit();
    kbmZAL1.FieldByName("ZAL03").SetValue(Variant(draft.ZAL03));
    kbmZAL1.FieldByName("ZAL02").SetValue(Variant(draft.ZAL02));
    kbmZAL1.FieldByName("ZAL06").SetValue(Variant(draft.ZAL06));
    kbmZAL1.FieldByName("ZAL07").SetValue(Variant(draft.ZAL07));
    kbmZAL1.FieldByName("ZAL13").SetValue(Variant(draft.ZAL13));
    kbmZAL1.FieldByName("ZAL14").SetValue(draft.ZAL14.empty() ? Variant() : Variant(draft.ZAL14));
    kbmZAL1.FieldByName("ZAL15").SetValue(Variant(draft.ZAL15));
    kbmZAL1.Post();
    kbmZAL1.SetWriteReadOnlyFields(false);
    CategoryChanged();
}

void CodeMatchLogic::DeleteCategory() {
    if (!HasCategory())
        return;
    const std::string name = Current(kbmZAL1, "ZAL03");
    if (!Ask(Format("请确定要删除对照分类(%s)", {Variant(name)}), Notice))
        return;
    MemTable use;
    // SqlCategoryUse gets the id as an argument, not as a fragment. A positive Children count
    // stops the delete.
    m_data->Rows(SqlCategoryUse, std::vector<SqlArg>{data::CurrentInt(kbmZAL1, "ZAL01")}, use);
    // Sub-categories would be left without their parent: they go first, by the clerk's hand.
    if (data::CurrentInt(use, "Children") > 0)
        throw VxError(Format("对照分类(%s)下还有子分类，请先删除子分类！", {Variant(name)}));
    const std::string condition = CategoryCondition();
    // The category and its mappings go together or not at all.
    m_data->RunInTransaction([&] {
        m_data->Execute(SqlDeleteMappings, std::vector<SqlArg>{SqlArg::Fragment(condition)});
        m_data->Execute(SqlDeleteCategories, std::vector<SqlArg>{SqlArg::Fragment(condition)});
    });
    // The local row goes only after the transaction has returned.
    kbmZAL1.Delete();
    CategoryChanged();
}

void CodeMatchLogic::ExportCategories() {
    // Builds the script first, so an empty list raises before the file dialog opens.
    const std::string script = CategoryScript(kbmZAL1);
    // Without a savePath callback, or when it is cancelled, the path is empty and nothing is
    // written or reported.
    const std::string path = m_ui.savePath ? m_ui.savePath(PlatformName() + "(对照分类)") : "";
    if (path.empty())
        return;
    if (m_ui.writeFile)
        m_ui.writeFile(path, script);
    Tell("导出完成.", Notice, /*warning*/ false);
}

} // namespace vx::codematch
