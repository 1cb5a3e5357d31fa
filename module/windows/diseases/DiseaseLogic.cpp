/*
 * Backs the disease catalogue window. It reads the institutions into kbmIAA1 and the chosen
 * institution's diseases into kbmIAD1 through the data port, and requires an institution before
 * every command. It opens the edit dialog through the Ui callbacks, rereading the list after a new
 * disease is saved. Delete removes a disease from the database and the list. Download fetches the
 * centre's catalogue and stores it in batches, using KnownCodes to give each downloaded code the
 * id the catalogue already holds.
 */
#include "windows/diseases/DiseaseLogic.h"

#include "data/RowValues.h"
#include "data/SqlArg.h"
#include "errors/VxError.h"
#include "memtable/Field.h"
#include "tables/TIAD1Helper.h"
#include "text/Format.h"
#include "text/Utf8.h"
#include "windows/common/Institutions.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

namespace vx::diseases {

namespace {

// The object name focused when no institution is chosen.
constexpr const char* InstitutionBox = "cmbIAA01";

/// The ids of an institution's diseases by code, so that a downloaded disease changes the
/// one the catalogue has rather than adding it twice (the centre's own ids mean nothing here).
class KnownCodes {
public:
    explicit KnownCodes(data::DataPort& data) : m_data(data) {}

    /// The id of the disease `code` of `institution`; 0 when there is none yet.
    int Find(int institution, const std::string& code) {
        auto& codes = Of(institution);
        const auto found = codes.find(code);
        return found == codes.end() ? 0 : found->second;
    }
    /// Codes sent as new since the institution was read: read again before one repeats.
    void Sent(int institution, const std::string& code) { m_sent[institution].insert(code); }
    bool WasSent(int institution, const std::string& code) const {
        const auto found = m_sent.find(institution);
        return found != m_sent.end() && found->second.contains(code);
    }
    // Both the cached ids and the sent codes go, so the next Find reads the institution again and
    // sees ids stored since.
    void Forget(int institution) {
        m_codes.erase(institution);
        m_sent.erase(institution);
    }

private:
    std::map<std::string, int>& Of(int institution) {
        const auto found = m_codes.find(institution);
        if (found != m_codes.end())
            return found->second;
        MemTable rows;
        m_data.BoundTextRows("select IAD01, IAD03 from IAD1 where IAA01 = :IAA01 order by IAD01",
                             {{"IAA01", Variant(institution)}}, rows, Caption);
        std::map<std::string, int>& codes = m_codes[institution];
        const int id = rows.FieldIndex("IAD01"), code = rows.FieldIndex("IAD03");
        // emplace keeps the first row per code, and rows come ordered by IAD01, so a repeated code
        // maps to its smallest id.
        for (int row = 0; row < rows.RecordCount(); ++row)
            codes.emplace(rows.ValueAt(row, code).AsText(), rows.ValueAt(row, id).AsInt());
        return codes;
    }

    data::DataPort& m_data;
    std::map<int, std::map<std::string, int>> m_codes;
    std::map<int, std::set<std::string>> m_sent;
};

} // namespace

// Prefixes each wildcard and the escape character itself with '!'. For example, "50%_a" becomes
// "%50!%!_a%".
std::string ContainsPattern(const std::string& keyword) {
    std::string pattern = "%";
    for (const char c : keyword) {
        if (c == '%' || c == '_' || c == '!' || c == '[')
            pattern += '!';
        pattern += c;
    }
    return pattern + "%";
}

// m_context is built from *m_data and *m_centre, so both must be non-null. It is declared after
// them and m_clerkUi, so those are initialised first.
DiseaseLogic::DiseaseLogic(windows::ClerkUi clerkUi, Ui ui,
                           std::unique_ptr<windows::InsuranceCentre> centre,
                           std::unique_ptr<data::DataPort> data)
    : m_clerkUi(std::move(clerkUi)), m_ui(std::move(ui)), m_centre(std::move(centre)),
      m_data(std::move(data)), m_context(*m_data, *m_centre, m_clerkUi, Caption) {}

void DiseaseLogic::BusyText(const std::string& text) {
    if (m_ui.busyText)
        m_ui.busyText(text);
}

// The current row of kbmIAA1 after sub-institutions are dropped becomes the chosen institution.
void DiseaseLogic::Open() {
    m_data->Rows(SqlInstitutions, {}, kbmIAA1);
    windows::DropSubInstitutions(kbmIAA1);
    SetInstitution(data::CurrentInt(kbmIAA1, "IAA01"));
}

void DiseaseLogic::SetInstitution(int institution) {
    m_institution = institution;
    // The rows shown belong to the institution they were read for: an edit after the switch
    // would otherwise store one of them under the new institution.
    if (kbmIAD1.Active())
        kbmIAD1.EmptyTable();
}

void DiseaseLogic::CheckInstitution() {
    // Institution 0 means none is chosen.
    if (m_institution != 0)
        return;
    m_context.Focus(InstitutionBox);
    throw VxError("请先选择保险机构！");
}

void DiseaseLogic::CheckCurrent() {
    CheckInstitution();
    if (!data::Loaded(kbmIAD1) || kbmIAD1.IsEmpty())
        throw VxError("当前没有数据可以操作！");
}

void DiseaseLogic::Search(const std::string& pattern) {
    m_data->BoundRows(SqlSearch, {{"P0", Variant(m_institution)}, {"TextLike", Variant(pattern)}},
                      kbmIAD1, Caption);
}

void DiseaseLogic::Refresh() {
    CheckInstitution();
    // "%%" matches any text, the same as an empty keyword.
    Search("%%");
}

void DiseaseLogic::QuickSearch(const std::string& keyword) {
    CheckInstitution();
    // The keyword is trimmed before it becomes a pattern.
    Search(ContainsPattern(Trim(keyword)));
}

void DiseaseLogic::QueryByDate(const std::string& from, const std::string& to) {
    CheckInstitution();
    // `from` is checked before `to`, and the first empty one is focused. Only emptiness is
    // checked.
    for (const auto& [date, box] : {std::pair{&from, "dtpFrom"}, std::pair{&to, "dtpTo"}}) {
        if (!Trim(*date).empty())
            continue;
        m_context.Focus(box);
        throw VxError("请选择保险疾病更新的起止日期");
    }
    const SqlArg args[] = {m_institution, Trim(from), Trim(to)};
    m_data->Rows(SqlByUpdateDate, args, kbmIAD1);
}

bool DiseaseLogic::Editor(EditMode mode) {
    // Without an editDisease callback no dialog opens and the answer is false.
    return m_ui.editDisease && m_ui.editDisease(mode);
}

void DiseaseLogic::Add() {
    CheckInstitution();
    // A list never read has no columns yet: the dialog copies its row from them.
    if (kbmIAD1.FieldCount() == 0) {
        // Both bounds on the same date, only so that the list gets its columns.
        const SqlArg args[] = {m_institution, "1899-01-01", "1899-01-01"};
        m_data->Rows(SqlByUpdateDate, args, kbmIAD1);
    }
    // Only a true answer from the dialog rereads the list.
    if (Editor(EditMode::Add))
        Refresh();
}

void DiseaseLogic::Edit() {
    CheckCurrent();
    // No reread after editing, because DiseaseEditor::WriteBack updates the list row itself.
    Editor(EditMode::Edit);
}

void DiseaseLogic::AddByCopy() {
    CheckCurrent();
    if (Editor(EditMode::AddByCopy))
        Refresh();
}

void DiseaseLogic::Delete() {
    CheckCurrent();
    if (!m_context.Confirm(
            Format("您确定要删除项目(%s)？", {kbmIAD1.FieldByName("IAD04").AsString()})))
        return;
    // The database row is deleted by id, then the list's current row is removed.
    const SqlArg args[] = {kbmIAD1.FieldByName("IAD01").AsInteger()};
    m_data->Execute(SqlDelete, args);
    kbmIAD1.Delete();
    m_context.Inform("删除成功！");
}

windows::DownloadOutcome DiseaseLogic::Download() {
    CheckInstitution();
    const windows::DownloadUi ui{m_ui.busyText, m_ui.progress, m_ui.askTitled};
    const windows::BatchedDownload download(
        m_context, ui,
        {"中心目前尚未提供疾病信息下载接口！",
         "保存下载的疾病目录时出错，已保存%d/%d条，其余未保存：%s"});
    std::string xml;
    // A failed fetch returns a default outcome and stores nothing.
    if (!download.Fetch(core::InsuranceCommand::DownloadDiseases, m_institution, xml))
        return {};
    auto diseases = TVXSIDataSet::Create<TIAD1Helper>();
    diseases->ReadXMLText(xml, TIAD1Helper::NodePath);
    // The text is not needed once parsed.
    xml.clear();
    MemTable& rows = diseases->Table();
    KnownCodes known(*m_data);
    // RecNo counts from 1 while ValueAt takes a 0-based index, hence row - 1. For example, with
    // 250 rows, count 100 and first 201, last is min(250, 300) = 250.
    const auto saveBatch = [&](int count) {
        const int first = rows.RecNo();
        const int last = std::min(rows.RecordCount(), first + count - 1);
        const int idColumn = rows.FieldIndex("IAD01");
        std::set<std::pair<int, std::string>> thisBatch;
        for (int row = first; row <= last; ++row) {
            rows.SetRecNo(row);
            const int institution = data::CurrentInt(rows, "IAA01");
            const std::string code = data::CurrentText(rows, "IAD03");
            // Stored new by an earlier batch: its id is needed now.
            if (thisBatch.emplace(institution, code).second && known.WasSent(institution, code))
                known.Forget(institution);
            // Id 0 leaves the disease to be stored as new, and its code is remembered as sent.
            const int id = known.Find(institution, code);
            if (id == 0)
                known.Sent(institution, code);
            // The row is only rewritten when its id is missing or differs.
            if (rows.ValueAt(row - 1, idColumn).IsNull() ||
                rows.ValueAt(row - 1, idColumn).AsInt() != id) {
                rows.Edit();
                rows.SetFieldValue("IAD01", Variant(id));
                rows.Post();
            }
        }
        // The cursor goes back to the batch's first row before SaveRows writes `count` rows from
        // there.
        rows.SetRecNo(first);
        return diseases->SaveRows(count);
    };
    return download.Store(rows, m_institution, DownloadBatch, saveBatch);
}

} // namespace vx::diseases
