/*
 * Turns parameter values into display text and names the SQL script file. ParamsLogic drives the
 * configuration window. Open fills kbmIAA1 with institutions and picks the first, whose rows the
 * TIAJ1Reader store loads. Edit-mode commands change those rows only in memory, and removed row
 * ids wait in m_deleted. Save posts any pending edit, validates, and runs the queued deletions. It
 * then saves the store and reloads it. Every failure focuses a control through m_context and
 * throws a VxError carrying the text shown to the user.
 */
#include "windows/params/ParamsLogic.h"

#include "data/RowValues.h"
#include "db/ConnectionString.h"
#include "errors/VxError.h"
#include "text/Format.h"
#include "text/Gbk.h"
#include "xml/XmlDocument.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace vx::params {

namespace {

// Shown in place of any secret part of a value. The stored value is never changed.
constexpr const char* Masked = "******";
constexpr const char* ConnectionStringName = "ConnectionString";
constexpr const char* UploadCategory = "计划任务";
constexpr const char* UploadName = "住院费用上传设置";

// Only space, tab, CR and LF count as blanks. A value made of blanks alone trims to an empty
// string.
std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Only the text side is lowered, so `key` must be lowercase. Callers pass `at` below text.size(),
// which keeps the unsigned subtraction from wrapping.
bool StartsWithKey(const std::string& text, std::size_t at, std::string_view key) {
    if (text.size() - at < key.size())
        return false;
    for (std::size_t i = 0; i < key.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[at + i])) != key[i])
            return false;
    return true;
}

std::string Text(const MemTable& table, const char* field) {
    return data::CurrentText(table, field);
}

/// Writes `bytes` beside `path` first and renames it over, so a failed write never leaves half
/// a script.
void WriteFileAtomically(const std::string& path, const std::string& bytes) {
    // The process id in the temporary name keeps two processes writing the same script from
    // sharing one temporary file.
    const std::string temporary = path + ".tmp-" + std::to_string(::getpid());
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        out.close();
        // Tested after close so that a failure while flushing the last buffered bytes also counts
        // as a failed write.
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            throw VxError("写入文件失败: " + path);
        }
    }
    std::error_code error;
    // The rename replaces any existing file at `path`, so the old script stays whole until the new
    // one is fully on disk.
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::filesystem::remove(temporary, error);
        throw VxError("写入文件失败: " + path);
    }
}

} // namespace

// Maps the RONLY values of ParamKind to their labels. Zero and unknown kinds give an empty label.
std::string KindText(int kind) {
    switch (kind) {
    case ReservedParam:
        return "系统保留参数";
    case GlobalParam:
        return "全局参数";
    case MachineParam:
        return "本机参数";
    default:
        return {};
    }
}

// Scans the value one position at a time for "password" or "pwd" in any case, followed by '='.
// "Host=x;Password=abc;Port=5" becomes "Host=x;Password=******;Port=5", and "Pwd = x" becomes "Pwd
// =******".
std::string DisplayValue(const std::string& name, const std::string& value) {
    if (value.empty())
        return value;
    // A secret-named parameter hides its whole value, not just its key parts.
    if (db::IsSecretName(name))
        return Masked;
    std::string shown;
    std::size_t at = 0;
    while (at < value.size()) {
        std::size_t keyLength = 0;
        for (std::string_view key : {std::string_view("password"), std::string_view("pwd")})
            if (StartsWithKey(value, at, key)) {
                keyLength = key.size();
                break;
            }
        std::size_t equals = at + keyLength;
        // Blanks are allowed between the key and '=', as in "Pwd = x".
        while (keyLength > 0 && equals < value.size() && value[equals] == ' ')
            ++equals;
        // Without a key and '=' here, one character is copied and the scan moves on. A bare
        // "Password" or "Passwords" therefore shows as typed.
        if (keyLength == 0 || equals >= value.size() || value[equals] != '=') {
            shown += value[at++];
            continue;
        }
        shown.append(value, at, equals + 1 - at);
        // The secret runs to the next ';' or the end. The ';' is not consumed here, so the next
        // pass copies it as an ordinary character.
        const std::size_t end = std::min(value.find(';', equals + 1), value.size());
        // An empty secret, as in "Pwd=;", stays empty rather than showing a mask.
        if (end > equals + 1)
            shown += Masked;
        at = end;
    }
    return shown;
}

// Replaces '/', '\\' and control bytes with '_', so "A/B" gives "A_B(保险参数配置).sql". Bytes from 0x80
// up are kept, so multibyte institution names survive.
std::string ScriptFileName(const std::string& institutionText) {
    std::string name = institutionText + "(保险参数配置)";
    for (char& c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F)
            c = '_';
    }
    // A name made only of dots would name a folder.
    if (name.find_first_not_of('.') == std::string::npos)
        name = "保险参数配置";
    return name + ".sql";
}

// m_context dereferences m_data and m_centre, so both must be non-null. Those members are declared
// before m_context, so they are already moved in when it is built.
ParamsLogic::ParamsLogic(windows::ClerkUi clerkUi, ParamsUi ui,
                         std::unique_ptr<windows::InsuranceCentre> centre,
                         std::unique_ptr<data::DataPort> data)
    : m_clerkUi(std::move(clerkUi)), m_ui(std::move(ui)), m_centre(std::move(centre)),
      m_data(std::move(data)), m_context(*m_data, *m_centre, m_clerkUi, Caption) {
    // Every row posted belongs to the chosen institution.
    m_store.Rows().Handlers().beforePost = [this](MemTable& rows) {
        // Runs on every post to the rows, including AppendRow and EditValue, so nothing can be
        // posted before an institution is chosen.
        if (m_institution == 0) {
            m_context.Focus("cmbIAA01");
            throw VxError("请选择保险机构！");
        }
        rows.FieldByName("IAA01").SetAsInteger(m_institution);
    };
}

void ParamsLogic::Open(const std::string& connectionText) {
    // A plain substring test: edit mode is offered only when the host's text contains exactly
    // DevelopmentCatalog.
    m_editOffered = connectionText.find(DevelopmentCatalog) != std::string::npos;
    m_editMode = false;
    m_data->Rows(SqlInstitutions, {}, kbmIAA1);
    // With no institutions, no institution is chosen and the previous choice stays (0 at first).
    if (data::Loaded(kbmIAA1)) {
        kbmIAA1.First();
        ChooseInstitution(data::CurrentInt(kbmIAA1, "IAA01"));
    }
}

std::string ParamsLogic::InstitutionText() const {
    // The reserved institution is named without a lookup, because it is a row in kbmIAA1 only
    // after SetEditMode adds it.
    if (m_institution == ReservedInstitution)
        return ReservedName;
    if (!kbmIAA1.Active())
        return {};
    const Variant name = kbmIAA1.Lookup("IAA01", {Variant(m_institution)}, "IAA03");
    return name.IsNull() ? std::string() : name.AsText();
}

void ParamsLogic::ChooseInstitution(int institution) {
    // Zero means that no institution is chosen.
    if (institution == 0) {
        m_context.Focus("cmbIAA01");
        throw VxError("请先选择保险机构！");
    }
    m_institution = institution;
    // Pending deletions belong to the old rows, so they are dropped and never run against the new
    // institution.
    m_deleted.clear();
    m_failedField.clear();
    // Choosing the same institution again reloads it, which discards unsaved edits just as
    // switching would.
    if (m_store.Institution() == institution)
        m_store.Reload();
    else
        m_store.SetInstitution(institution);
}

bool ParamsLogic::SetEditMode(bool on) {
    // Switching off always succeeds. A refused switch on leaves the mode unchanged and returns it.
    if (!on) {
        m_editMode = false;
        return false;
    }
    if (!m_editOffered)
        return m_editMode;
    const bool admin =
        m_ui.isAdministrator && (m_ui.isAdministrator(false) || m_ui.isAdministrator(true));
    if (!admin)
        return m_editMode;
    // Adds the reserved pseudo-institution to the list in memory so it can be chosen. The Locate
    // check keeps repeated switches from adding it twice.
    if (kbmIAA1.Active() && !kbmIAA1.Locate("IAA01", ReservedInstitution)) {
        kbmIAA1.Append();
        kbmIAA1.FieldByName("IAA01").SetAsInteger(ReservedInstitution);
        kbmIAA1.FieldByName("IAA03").SetAsString(ReservedName);
        kbmIAA1.Post();
    }
    m_editMode = true;
    return true;
}

bool ParamsLogic::RowReadOnly(int recNo) {
    const MemTable& rows = m_store.Rows();
    // Everything is editable in edit mode. A closed table or an out-of-range recNo (counted from
    // 1) also counts as editable.
    if (m_editMode || !rows.Active() || recNo < 1 || recNo > rows.RecordCount())
        return false;
    return rows.ValueAt(recNo - 1, rows.FieldIndex("RONLY")).AsInt() == ReservedParam;
}

void ParamsLogic::EditValue() {
    MemTable& rows = Rows();
    if (!data::Loaded(rows) || rows.RecNo() < 1)
        return;
    // A row that keeps its value opens no editor: nothing it shows could be taken.
    if (RowReadOnly(rows.RecNo()))
        return;
    // A value is taken from an editor only when the editor confirms. Otherwise, and for every
    // other parameter, the trimmed current text is written back, so even a cancelled edit trims
    // the stored value.
    std::string text = Trim(Text(rows, "IAJ05"));
    const std::string name = Text(rows, "IAJ04");
    if (name == ConnectionStringName) {
        std::string edited = text;
        if (m_ui.editConnectionString && m_ui.editConnectionString(edited))
            text = edited;
    } else if (Text(rows, "IAJ03") == UploadCategory && name == UploadName) {
        std::string edited = text;
        if (m_ui.editUploadSettings && m_ui.editUploadSettings(m_institution, edited))
            text = edited;
    }
    // The post fires beforePost, which also stamps the row's IAA01.
    rows.Edit();
    rows.FieldByName("IAJ05").SetAsString(text);
    rows.Post();
}

void ParamsLogic::RequireInstitution(const char* message) {
    if (m_institution == 0) {
        m_context.Focus("cmbIAA01");
        throw VxError(message);
    }
}

void ParamsLogic::RequireEditMode() const {
    if (!m_editMode)
        throw VxError("请先切换成编辑模式！");
}

// One past the highest ROWNR; a table with no rows or no ROWNR column gives 1. ROWNR values 3, 7
// and 5 give 8.
int ParamsLogic::NextOrder() {
    const MemTable& rows = m_store.Rows();
    int order = 0;
    const int column = rows.FieldIndex("ROWNR");
    for (int row = 0; column >= 0 && row < rows.RecordCount(); ++row)
        order = std::max(order, rows.ValueAt(row, column).AsInt());
    return order + 1;
}

void ParamsLogic::AppendRow(const std::string& category, const std::string& name, int kind,
                            const std::string& description) {
    MemTable& rows = Rows();
    // Computed before Append, so the new blank row is not counted in the maximum.
    const int order = NextOrder();
    rows.Append();
    rows.FieldByName("IAJ03").SetAsString(category);
    rows.FieldByName("IAJ04").SetAsString(name);
    rows.FieldByName("RONLY").SetAsInteger(kind);
    rows.FieldByName("ROWNR").SetAsInteger(order);
    if (!description.empty())
        rows.FieldByName("IAJ08").SetAsString(description);
    rows.Post();
}

void ParamsLogic::AddParam() {
    RequireEditMode();
    RequireInstitution("请选择保险机构！");
    // New rows under the reserved pseudo-institution are reserved definitions; under any other
    // institution they start as global parameters.
    AppendRow({}, {}, m_institution == ReservedInstitution ? ReservedParam : GlobalParam, {});
}

void ParamsLogic::DeleteParam() {
    RequireEditMode();
    MemTable& rows = Rows();
    if (!data::Loaded(rows))
        throw VxError("当前没有配置参数可以删除！");
    const std::string name = Text(rows, "IAJ04");
    if (!m_context.Confirm(Format("您确定要删除参数(%s)吗？", {name})))
        return;
    // Only a positive IAJ01 is queued for deletion on save. A row without one is just dropped from
    // memory.
    const int id = data::CurrentInt(rows, "IAJ01");
    rows.Delete();
    if (id > 0)
        m_deleted.push_back(id);
}

void ParamsLogic::ToggleMachine() {
    RequireEditMode();
    MemTable& rows = Rows();
    if (!data::Loaded(rows))
        return;
    const int kind = data::CurrentInt(rows, "RONLY");
    // Reserved rows cannot be toggled; only global and machine parameters swap with each other.
    if (kind != GlobalParam && kind != MachineParam)
        throw VxError("只有全局参数和本机参数可以相互切换！");
    rows.Edit();
    rows.FieldByName("RONLY").SetAsInteger(kind == GlobalParam ? MachineParam : GlobalParam);
    rows.Post();
}

void ParamsLogic::ImportReserved() {
    RequireEditMode();
    RequireInstitution("请选择保险机构！");
    MemTable reserved;
    const SqlArg args[] = {SqlArg(ReservedInstitution)};
    // Reads the definitions kept under the reserved pseudo-institution. The chooser leaves the
    // chosen one as the current row of `reserved`.
    m_data->Rows(SqlReserved, args, reserved);
    if (!m_ui.chooseReserved || !m_ui.chooseReserved(reserved) || !data::Loaded(reserved))
        return;
    const std::string category = Text(reserved, "IAJ03");
    const std::string name = Text(reserved, "IAJ04");
    MemTable& rows = Rows();
    // A definition already present under the same category and name is skipped without a message.
    if (rows.Locate("IAJ03;IAJ04", {Variant(category), Variant(name)}))
        return;
    AppendRow(category, name, GlobalParam, Text(reserved, "IAJ08"));
}

void ParamsLogic::ExportScript() {
    RequireEditMode();
    if (!data::Loaded(Rows()))
        throw VxError("保险参数列表为空，不能生成SQL脚本！");
    std::string path = ScriptFileName(InstitutionText());
    if (!m_ui.chooseScriptFile || !m_ui.chooseScriptFile(path))
        return;
    // The script is converted from UTF-8 to GBK before writing.
    WriteFileAtomically(path, Utf8ToGbk(m_store.BuildSQLScript()));
    if (m_clerkUi.inform)
        m_clerkUi.inform("导出完成.", "提示");
}

// Throwing stops Validate at the first failing check. The rows' cursor stays on the offending row,
// and its column is focused in grdIAJ1.
void ParamsLogic::Fail(const std::string& field, const std::string& message) {
    m_failedField = field;
    m_context.Focus("grdIAJ1." + field);
    throw VxError(message);
}

void ParamsLogic::Validate() {
    MemTable& rows = Rows();
    for (rows.First(); !rows.Eof(); rows.Next()) {
        const int kind = data::CurrentInt(rows, "RONLY");
        const std::string category = Trim(Text(rows, "IAJ03"));
        const std::string name = Trim(Text(rows, "IAJ04"));
        // Checks run in a fixed order: kind, category, name, value, then the XML names. Only the
        // first failing check is reported.
        if (kind == 0)
            Fail("RONLY", "参数类型不能为空！");
        if (category.empty())
            Fail("IAJ03", "参数分类不能为空！");
        if (name.empty())
            Fail("IAJ04", "参数名称不能为空！");
        // A value is required only outside edit mode, so definitions can be saved before their
        // values are set.
        if (!m_editMode && Trim(Text(rows, "IAJ05")).empty())
            Fail("IAJ05", Format("请设置参数(%s)的参数值！", {name}));
        // Machine parameters become element and attribute names of the workstation file.
        if (kind == MachineParam && !core::IsValidXmlName(category))
            Fail("IAJ03", Format("本机参数的分类(%s)不能用作工作站参数文件中的名称，请以字母或汉字"
                                 "开头，不含空格和符号！",
                                 {category}));
        if (kind == MachineParam && !core::IsValidXmlName(name))
            Fail("IAJ04", Format("本机参数的名称(%s)不能用作工作站参数文件中的名称，请以字母或汉字"
                                 "开头，不含空格和符号！",
                                 {name}));
    }
}

void ParamsLogic::Save() {
    m_failedField.clear();
    RequireInstitution("请选择保险机构！");
    MemTable& rows = Rows();
    if (!data::Loaded(rows))
        throw VxError("当前没有配置参数可以保存！");
    // An edit still in progress is posted first, so Validate sees what was typed and beforePost
    // stamps the institution.
    if (rows.State() == TableState::Edit || rows.State() == TableState::Insert)
        rows.Post();
    Validate();
    // Queued deletions run after validation succeeds and before the store writes the remaining
    // rows.
    for (const int id : m_deleted) {
        const SqlArg args[] = {SqlArg(id)};
        m_data->Execute(SqlDeleteParam, args);
    }
    m_deleted.clear();
    // A failure leaves the rows as typed, so the administrator can correct and save again.
    m_store.Save();
    m_store.Reload();
    m_context.Inform("保存成功！");
}

} // namespace vx::params
