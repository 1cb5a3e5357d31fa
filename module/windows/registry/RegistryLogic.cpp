/*
 * Implements the institution window's logic over two in-memory tables: kbmIAA1 holds every
 * institution and kbmIAB1 holds the sub-centres of the selected one. Loads go through the data
 * port's numbered statements. After each institution load the parent column is turned into m_tree,
 * and a scroll handler on kbmIAA1 reloads kbmIAB1 when the user moves to another row. m_loading
 * silences that handler while the code moves the cursor itself, so each load or selection fetches
 * the sub-centres once. Edits pass through drafts: the New and Edit methods fill them, and the
 * Save methods check them, write them and reload.
 */
#include "windows/registry/RegistryLogic.h"

#include "data/RowValues.h"
#include "errors/VxError.h"
#include "text/Format.h"
#include "text/Utf8.h"

#include <charconv>
#include <map>

using vx::data::CurrentInt;
using vx::data::CurrentText;
using vx::data::Loaded;

namespace vx {

namespace registry {

// Compares the whole name without regard to letter case, so "vantorix_dev" matches but a name that
// merely contains the development name does not.
bool IsDevelopmentDatabase(const std::string& name) {
    return SameTextIgnoringCase(name, DevelopmentDatabase);
}

namespace {

/// The whole text as an integer, as the dialog's ID box reads it.
std::optional<long long> WholeNumber(std::string_view text) {
    // Surrounding blanks are dropped and one leading '+' is accepted, so " +42 " reads as 42;
    // from_chars takes a leading '-' by itself but not a '+'.
    text = TrimView(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Anything from_chars did not consume refuses the text: "12a" stops at 'a' and
    // "99999999999999999999" overflows long long. Both give nullopt, as does text that was only
    // blanks or only '+'.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace

// With no dash, substr(0, npos) is the whole answer. Examples: "12" gives {12, 12} and "12-15"
// gives {12, 15}. "12-x" and "12--3" give {12, 12}, because their second part is no positive int.
// "-5" throws, because the part before the dash is empty.
std::pair<int, int> ParseImportRange(const std::string& answer) {
    const std::size_t dash = answer.find('-');
    const auto first = WholeNumber(answer.substr(0, dash));
    if (!first || *first <= 0 || *first > INT32_MAX)
        throw VxError("输入错误！ ");
    int last = int(*first);
    if (dash != std::string::npos) {
        const auto second = WholeNumber(answer.substr(dash + 1));
        if (second && *second > 0 && *second <= INT32_MAX)
            last = int(*second);
    }
    return {int(*first), last};
}

// Empty text is refused, and so is any "/", "\" or "..", even inside a name such as "drv..dll".
bool IsBareFileName(const std::string& file) {
    return !file.empty() && file.find_first_of("/\\") == std::string::npos &&
           file.find("..") == std::string::npos;
}

} // namespace registry

namespace {

using registry::InstitutionDraft;
using registry::SubCentreDraft;

constexpr const char* NothingToEdit = "当前没有数据可以编辑！";
constexpr const char* NothingToDelete = "当前没有数据可以删除！";
constexpr const char* Saved = "保存数据完毕！";
constexpr const char* Refreshed = "刷新完毕！";
/// The import runs in the host as one procedure: it checks and inserts in one transaction.
constexpr const char* ImportStatement = "exec Insur_IAA1_Import :ComponentID1, :ComponentID2";

/// The window sends no insurance commands; this centre refuses any that would reach it.
class NoCentre final : public windows::InsuranceCentre {
public:
    // Each method answers as if no command exists: Execute throws, Implements says no, Params has
    // none, DefaultInstitution is 0 and LastError is empty.
    core::CommandResult Execute(core::InsuranceCommand, int, std::string&) override {
        throw VxError("保险机构窗口不发送医保命令");
    }
    std::string LastError() const override { return {}; }
    int DefaultInstitution(vx::MemTable&) override { return 0; }
    bool Implements(core::InsuranceCommand, int) override { return false; }
    TIAJ1Reader* Params(int) override { return nullptr; }
};

/// Text columns of IAA1 with their sizes, in the dialog's order.
struct TextColumn {
    const char* field;
    const char* caption;
    // Limit in characters as Utf8Length counts them; the refusal text also prints it.
    int size;
    // Member pointer into the draft, so loading, length checks and saving all walk this one table
    // instead of naming each field.
    std::string InstitutionDraft::*value;
};
// SaveInstitution checks lengths in this order, so the first over-long field in the list gets the
// focus.
constexpr TextColumn TextColumns[] = {
    {"IAA02", "编码", 20, &InstitutionDraft::code},
    {"IAA03", "名称", 64, &InstitutionDraft::name},
    {"IAA04", "定点医院编码", 64, &InstitutionDraft::hospitalCode},
    {"IAA06", "接口驱动", 64, &InstitutionDraft::driver},
    {"IAA07", "版本", 20, &InstitutionDraft::version},
    {"IAA08", "医保开发商", 64, &InstitutionDraft::developer},
    {"IAA09", "说明", 4092, &InstitutionDraft::description},
};

// A null parent becomes nullopt, which BuildInstitutionTree treats like 0 or -1, as no parent.
std::optional<int> ParentOf(const vx::Variant& value) {
    if (value.IsNull())
        return std::nullopt;
    return value.AsInt();
}

} // namespace

// A null centre is replaced by NoCentre before m_context is built, because m_context takes
// *m_centre. Members are initialised in declaration order (m_ui, m_data, m_centre, m_context), so
// both pointers are set by then.
RegistryLogic::RegistryLogic(windows::ClerkUi ui, std::unique_ptr<data::DataPort> data,
                             std::unique_ptr<windows::InsuranceCentre> centre)
    : m_ui(std::move(ui)), m_data(std::move(data)),
      m_centre(centre ? std::move(centre) : std::make_unique<NoCentre>()),
      m_context(*m_data, *m_centre, m_ui, Caption) {
    // When the user scrolls to another institution, its sub-centres are reloaded. m_loading and
    // disabled controls mark moves made by the code itself, which load sub-centres on their own.
    // Errors pass through m_context.Guard instead of leaving the table's event.
    kbmIAA1.Handlers().afterScroll = [this](MemTable& table) {
        if (!m_loading && !table.ControlsDisabled())
            m_context.Guard([this] { LoadSubCentres(); });
    };
}

RegistryLogic::~RegistryLogic() = default;

void RegistryLogic::Open() {
    // Checked once here; Development() reports the result afterwards.
    m_development = registry::IsDevelopmentDatabase(m_data->DatabaseName());
    // 0 asks for no selection, so the first row of the tree stays current.
    Reload(0);
}

void RegistryLogic::Refresh() {
    // Passing the current id keeps the selection across the reload if that institution is still
    // listed.
    Reload(CurrentInstitution());
    m_context.Inform(Refreshed);
}

// Order matters: the list first, then the selection, then the sub-centres of whichever row ended
// up current. With institution 0, or an id no longer listed, the row LoadInstitutions picked stays
// current.
void RegistryLogic::Reload(int institution) {
    LoadInstitutions();
    if (institution != 0 && Loaded(kbmIAA1))
        SelectInstitution(institution);
    LoadSubCentres();
}

void RegistryLogic::LoadInstitutions() {
    // The sub-centres follow once the list stands, not each row of the load.
    m_loading = true;
    try {
        m_data->Rows(registry::SqlInstitutions, {}, kbmIAA1);
        // The tree is rebuilt from the new rows before any row is chosen, since the choice comes
        // from the tree; tree rows are 0-based and RecNo is 1-based, so node row 3 becomes RecNo
        // 4.
        RebuildTree();
        // The first row of the tree is the one shown first.
        if (!m_tree.empty())
            kbmIAA1.SetRecNo(m_tree.front().row + 1);
    } catch (...) {
        // The flag is cleared before rethrowing; otherwise the scroll handler would stay silent
        // after a failed load.
        m_loading = false;
        throw;
    }
    m_loading = false;
}

void RegistryLogic::RebuildTree() {
    std::vector<registry::TreeRow> rows;
    if (Loaded(kbmIAA1)) {
        // FieldIndex is negative when a column is missing; without IAA01A every row gets nullopt
        // and shows as a root.
        const int id = kbmIAA1.FieldIndex("IAA01"), parent = kbmIAA1.FieldIndex("IAA01A");
        for (int i = 0; i < kbmIAA1.RecordCount(); ++i)
            rows.push_back({kbmIAA1.ValueAt(i, id).AsInt(),
                            parent < 0 ? std::nullopt : ParentOf(kbmIAA1.ValueAt(i, parent))});
    }
    m_tree = registry::BuildInstitutionTree(rows);
    // Increased on every rebuild, so a caller comparing TreeVersion() can tell that Tree() was
    // replaced even when its size did not change.
    ++m_treeVersion;
}

void RegistryLogic::LoadSubCentres() {
    // With an empty list this is 0, and the statement runs with 0 as its argument.
    const int institution = CurrentInstitution();
    const SqlArg args[] = {institution};
    m_data->Rows(registry::SqlSubCentres, args, kbmIAB1);
    // Puts the cursor on the first sub-centre, which EditSubCentre and DeleteSubCentre act on
    // until the user moves.
    kbmIAB1.First();
}

void RegistryLogic::RefreshSubCentres() {
    // Does nothing, not even the message, when no institution is selected.
    if (CurrentInstitution() == 0)
        return;
    LoadSubCentres();
    m_context.Inform(Refreshed);
}

void RegistryLogic::SelectInstitution(int institution) {
    // If the institution is already current, nothing reloads here, so a repeated selection does
    // not fetch again.
    if (institution == 0 || !Loaded(kbmIAA1) || CurrentInstitution() == institution)
        return;
    m_loading = true;
    // Locate may move the cursor and fire afterScroll. The flag stops that handler, so the
    // sub-centres load once below, and only when the id was found.
    const bool found = kbmIAA1.Locate("IAA01", vx::Variant(institution));
    m_loading = false;
    if (found)
        LoadSubCentres();
}

int RegistryLogic::CurrentInstitution() const {
    return Loaded(kbmIAA1) ? CurrentInt(kbmIAA1, "IAA01") : 0;
}

// Guards the edit path with the caller's own text as the thrown message.
void RegistryLogic::RequireInstitutionRow(const char* emptyText) const {
    if (!Loaded(kbmIAA1))
        throw VxError(emptyText);
}

InstitutionDraft RegistryLogic::NewInstitution() const {
    InstitutionDraft draft;
    draft.parent = registry::NoParent;
    return draft;
}

InstitutionDraft RegistryLogic::EditInstitution() const {
    RequireInstitutionRow(NothingToEdit);
    InstitutionDraft draft;
    // The ID enters the draft as text, as the dialog's ID box holds it; SaveInstitution parses it
    // back.
    draft.id = CurrentText(kbmIAA1, "IAA01");
    for (const TextColumn& column : TextColumns)
        draft.*column.value = CurrentText(kbmIAA1, column.field);
    draft.useInterface = CurrentInt(kbmIAA1, "IAA05") != 0;
    draft.order = CurrentInt(kbmIAA1, "ROWNR");
    draft.parent = CurrentInt(kbmIAA1, "IAA01A");
    draft.enabled = CurrentInt(kbmIAA1, "ENABL") != 0;
    draft.readOnly = CurrentInt(kbmIAA1, "RONLY") != 0;
    return draft;
}

void RegistryLogic::SaveInstitution(const InstitutionDraft& draft, bool adding) {
    // Each refusal focuses the dialog field and throws, so at most one check fails per call and
    // nothing is written.
    const auto refuse = [this](const char* control, const std::string& text) {
        m_context.Focus(control);
        throw VxError(text);
    };
    // Parsed as long long first, so an out-of-range number fails differently from a non-number:
    // "3000000000" passes WholeNumber but fails the INT32_MAX test.
    const auto id = registry::WholeNumber(draft.id);
    if (!id || *id > INT32_MAX || *id < INT32_MIN)
        refuse("edtIAA01", "ID必须录入数值，请输入合法的ID值！");
    // 0 and -1 mean "no parent", so no institution may carry them.
    if (*id <= 0)
        refuse("edtIAA01", "ID必须大于0，请输入合法的ID值！");
    if (Trim(draft.code).empty())
        refuse("edtIAA02", "请录入保险机构编码！");
    if (Trim(draft.name).empty())
        refuse("edtIAA03", "请录入保险机构名称！");
    if (Trim(draft.driver).empty())
        refuse("edtIAA06", "请录入保险机构对应的接口驱动名称！");
    // Checked on the trimmed name, which is the text that gets saved.
    if (!registry::IsBareFileName(Trim(draft.driver)))
        refuse("edtIAA06", "接口驱动只能是驱动文件名，不能含有路径(/、\\或..)！");
    // Control names follow the field: an IAA09 text over 4092 characters focuses "edtIAA09" and
    // reports the caption 说明 with 4092.
    for (const TextColumn& column : TextColumns)
        if (Utf8Length(draft.*column.value) > std::size_t(column.size))
            refuse((std::string("edt") + column.field).c_str(),
                   vx::Format("%s不能超过%d个字符！", {column.caption, column.size}));

    const int institution = int(*id);
    // Only add mode refuses an ID that already has a row; edit mode writes without this lookup.
    if (adding) {
        vx::MemTable existing;
        const SqlArg args[] = {institution};
        m_data->Rows(registry::SqlReadInstitution, args, existing);
        if (Loaded(existing)) {
            // First() puts the cursor on the found row, so CurrentText reads its name for the
            // message.
            existing.First();
            refuse("edtIAA01", vx::Format("ID(%d)对应的保险机构(%s)已存在，请重新设置ID值！",
                                          {institution, CurrentText(existing, "IAA03")}));
        }
    }
    // A parent equal to the institution's own id is stored as NoParent, so a save never writes a
    // row that is its own parent. Longer cycles are left to the tree, which shows one member of
    // the cycle as a root.
    std::map<std::string, vx::Variant> params{
        {"IAA01", institution},
        {"IAA05", draft.useInterface ? 1 : 0},
        {"ROWNR", draft.order},
        {"ENABL", draft.enabled ? 1 : 0},
        {"RONLY", draft.readOnly ? 1 : 0},
        {"IAA01A", draft.parent == institution ? registry::NoParent : draft.parent},
    };
    // Text columns are saved trimmed, the same form the emptiness and driver checks looked at.
    for (const TextColumn& column : TextColumns)
        params[column.field] = vx::Variant(Trim(draft.*column.value));
    m_data->BoundExecute(registry::SqlSaveInstitution, params, "编辑或新增保险机构");
    m_context.Inform(Saved);
    // Reloading with the saved id selects that row, whether it was new or edited.
    Reload(institution);
}

void RegistryLogic::DeleteInstitution() {
    // Warns and returns instead of throwing, unlike the edit path.
    if (!Loaded(kbmIAA1)) {
        m_context.Warn(NothingToDelete);
        return;
    }
    const int institution = CurrentInstitution();
    const std::string name = CurrentText(kbmIAA1, "IAA03");
    // The ids come from kbmIAB1, which holds the current institution's sub-centres because every
    // selection change reloads it. They are gathered before the question, so whether any exist
    // decides its wording.
    std::vector<int> subCentres;
    if (Loaded(kbmIAB1))
        for (int i = 0; i < kbmIAB1.RecordCount(); ++i)
            subCentres.push_back(kbmIAB1.RowAt(i).Value("IAB01").AsInt());
    std::string question;
    if (!subCentres.empty())
        question = vx::Format("已为保险机构(%s)定义了分中心列表，", {name});
    // With sub-centres, the question first says a sub-centre list exists and then asks; without
    // them, only the second sentence is asked.
    question += vx::Format("您确定要删除保险机构(%s)？", {name});
    if (!m_context.Confirm(question))
        return;
    // All or nothing: an institution never loses only some of its sub-centres.
    m_data->RunInTransaction([&] {
        for (int subCentre : subCentres) {
            const SqlArg args[] = {subCentre};
            m_data->Execute(registry::SqlDeleteSubCentre, args);
        }
        const SqlArg args[] = {institution};
        m_data->Execute(registry::SqlDeleteInstitution, args);
    });
    // The deleted row is gone, so the selection falls back to the tree's first row.
    Reload(0);
}

SubCentreDraft RegistryLogic::NewSubCentre() const {
    if (!Loaded(kbmIAA1))
        throw VxError("请先新建保险机构，然后再为保险机构建立相应的分中心列表！");
    SubCentreDraft draft;
    // The new sub-centre belongs to the selected institution unless the dialog changes it.
    draft.institution = CurrentInstitution();
    return draft;
}

SubCentreDraft RegistryLogic::EditSubCentre() const {
    if (!Loaded(kbmIAB1))
        throw VxError(NothingToEdit);
    SubCentreDraft draft;
    draft.id = CurrentInt(kbmIAB1, "IAB01");
    draft.code = CurrentText(kbmIAB1, "IAB02");
    draft.name = CurrentText(kbmIAB1, "IAB03");
    // The sub-centre's own IAA01, which the dialog may change to move the sub-centre to another
    // institution.
    draft.institution = CurrentInt(kbmIAB1, "IAA01");
    return draft;
}

// Taken by value, so trimming does not touch the caller's draft.
void RegistryLogic::SaveSubCentre(SubCentreDraft draft) {
    draft.code = Trim(draft.code);
    draft.name = Trim(draft.name);
    if (draft.code.empty()) {
        m_context.Focus("edtIAB02");
        throw VxError("请输入分中心编码！");
    }
    if (draft.name.empty()) {
        m_context.Focus("edtIAB03");
        throw VxError("请输入分中心名称！");
    }
    // 0 means no institution was chosen; it is also what CurrentInstitution gives for an empty
    // list.
    if (draft.institution == 0) {
        m_context.Focus("cbbIAA01");
        throw VxError("请选择保险机构！");
    }
    // id 0 marks a new sub-centre, as SubCentreDraft defines; the save statement receives it as
    // IAB01 either way.
    m_data->BoundExecute(registry::SqlSaveSubCentre,
                         {{"Operation", 1},
                          {"IAB01", draft.id},
                          {"IAB02", draft.code},
                          {"IAB03", draft.name},
                          {"IAA01", draft.institution}},
                         "编辑或新增保险分中心");
    m_context.Inform(Saved);
    // Only the sub-centre list reloads; the institution tree is unchanged.
    LoadSubCentres();
}

void RegistryLogic::DeleteSubCentre() {
    if (!Loaded(kbmIAB1)) {
        m_context.Warn(NothingToDelete);
        return;
    }
    if (!m_context.Confirm(vx::Format("您确定要删除分中心(%s)？", {CurrentText(kbmIAB1, "IAB03")})))
        return;
    const SqlArg args[] = {CurrentInt(kbmIAB1, "IAB01")};
    m_data->Execute(registry::SqlDeleteSubCentre, args);
    LoadSubCentres();
}

void RegistryLogic::Inform(const std::string& text, const std::string& title) const {
    // Does nothing when the UI supplied no inform callback.
    if (m_ui.inform)
        m_ui.inform(text, title);
}

void RegistryLogic::Import(const std::string& answer) {
    // Throws for a bad answer before anything reaches the database.
    const auto [first, last] = registry::ParseImportRange(answer);
    vx::MemTable result;
    // The host procedure does the checks and inserts in one transaction; any rows it returns land
    // in result.
    m_data->BoundTextRows(ImportStatement, {{"ComponentID1", first}, {"ComponentID2", last}},
                          result, "从产品列表中导入保险机构");
    // Imported institutions appear in the tree, and the selection stays on the current institution
    // when it is still listed.
    Reload(CurrentInstitution());
    m_context.Inform("生成完毕！");
}

} // namespace vx
