/*
 * Implements the disease matching window's commands over three tables: the institutions in
 * kbmIAA1, the hospital disease list in kbmDiagnose, and the catalogue matches of the current
 * disease in kbmIAD1. Every list command loads kbmDiagnose through Fill. Fill pauses scroll events
 * and sets m_filling, so the afterScroll handler does not reload matches partway through a load;
 * it then fires one scroll so kbmIAD1 follows the new current row. Lists built by FillBase keep
 * their statement text in m_baseQuery, so Filter can narrow the last one. Commands needing an
 * institution call CheckInstitution, which focuses the combo and raises when none is chosen.
 */
#include "windows/diseasematch/DiseaseMatchLogic.h"

#include "data/RowValues.h"
#include "errors/VxError.h"
#include "text/Format.h"
#include "windows/common/HideBusy.h"
#include "windows/common/Institutions.h"
#include "windows/common/ScopedFlag.h"
#include "windows/matching/MatchCondition.h"
#include "windows/matching/MatchingLogic.h"
#include "windows/matching/ScrollPause.h"

namespace vx::diseasematch {

using matching::ScrollPause;

namespace {

// Shown by Fill after each load that is not quiet.
constexpr const char* QueriedText = "查询完毕！";

/// The procedure that pairs the institution's unmatched diseases with its catalogue; the
/// operator's name is bound like every text.
constexpr const char* AutoMatchText = "Exec Insur_AutoMatch_Diag :IAA01, :Empid, :EmpName";

/// The filter over a base list: what the clerk typed is bound as a pattern.
constexpr const char* FilterCondition =
    " and (BAK1.BAK02 like :KeyLike escape '!' or BAK1.BAK05 like :KeyLike escape '!' or "
    "BAK1.ABBRP like :KeyLike escape '!')";

using windows::HideBusy;

} // namespace

// m_context is bound to *m_data and *m_centre here, so both must be non-null; they are declared
// before m_context and are therefore already moved in.
DiseaseMatchLogic::DiseaseMatchLogic(windows::ClerkUi clerkUi, DiseaseMatchUi ui,
                                     std::unique_ptr<windows::InsuranceCentre> centre,
                                     std::unique_ptr<data::DataPort> data)
    : m_clerkUi(std::move(clerkUi)), m_ui(std::move(ui)), m_centre(std::move(centre)),
      m_data(std::move(data)), m_context(*m_data, *m_centre, m_clerkUi, Caption) {
    // A failure while following the cursor is shown, never thrown into the grid.
    kbmDiagnose.Handlers().afterScroll = [this](MemTable&) {
        m_context.Guard([this] { DiseaseScrolled(); });
    };
}

DiseaseMatchLogic::~DiseaseMatchLogic() = default;

void DiseaseMatchLogic::Open() {
    // The institution becomes the IAA01 of the table's current row after the sub-institutions are
    // dropped. Clearing m_baseQuery makes Filter refuse until a new base list is loaded.
    m_data->Rows(SqlInstitutions, {}, kbmIAA1);
    windows::DropSubInstitutions(kbmIAA1);
    m_institution = data::CurrentInt(kbmIAA1, "IAA01");
    m_baseQuery.clear();
}

void DiseaseMatchLogic::SetInstitution(int institution) {
    m_institution = institution;
    DiseaseScrolled();
}

// Zero means no institution is chosen.
int DiseaseMatchLogic::CheckInstitution() {
    if (m_institution == 0) {
        m_context.Focus(InstitutionControl);
        throw VxError(NeedInstitutionText);
    }
    return m_institution;
}

void DiseaseMatchLogic::Busy(const std::string& text) {
    if (m_ui.busy)
        m_ui.busy(text);
}

// ControlsOff and the filling flag are released in the inner scope before Restore fires the
// scroll; otherwise DiseaseScrolled would return early and kbmIAD1 would keep the previous
// disease's match.
void DiseaseMatchLogic::Fill(const std::function<void(MemTable&)>& load, bool quietly) {
    {
        ScrollPause pause(kbmDiagnose);
        {
            ControlsOff off(kbmDiagnose);
            const windows::ScopedFlag filling(m_filling);
            load(kbmDiagnose);
        }
        pause.Restore(/*fire*/ true);
    }
    // On an empty list, DiseaseScrolled empties kbmIAD1 instead of loading a match.
    if (!data::Loaded(kbmDiagnose))
        DiseaseScrolled();
    if (!quietly)
        m_context.Inform(QueriedText);
}

// ListOrder is added only for loading, so m_baseQuery stays orderless and Filter can put its
// condition before the order. m_baseQuery is set only after Fill succeeds, so a failing load keeps
// the previous base.
void DiseaseMatchLogic::FillBase(int sqlNumber, const std::vector<int>& args) {
    std::vector<SqlArg> values(args.begin(), args.end());
    const std::string text = m_data->StatementText(sqlNumber, values);
    Fill([&](MemTable& list) { m_data->TextRows(text + ListOrder, list); });
    m_baseQuery = text;
}

void DiseaseMatchLogic::Search(const std::string& keyword) {
    // The typed text is bound, never written into the statement.
    Fill([&](MemTable& list) {
        m_data->BoundRows(SqlSearch, {{"TextLike", matching::ContainsPattern(keyword)}}, list,
                          "疾病对码查询");
    });
}

// Example: "X=1\r\nFindKey=abc\r\nY=2" gives the keyword "abc". Text without "FindKey=" loads
// nothing.
void DiseaseMatchLogic::OpenWithText(const std::string& text) {
    const std::string key = "FindKey=";
    const std::size_t at = text.find(key);
    if (at == std::string::npos)
        return;
    std::string keyword = text.substr(at + key.size());
    keyword = keyword.substr(0, keyword.find_first_of("\r\n"));
    Fill(
        [&](MemTable& list) {
            m_data->BoundRows(SqlSearch, {{"TextLike", matching::ContainsPattern(keyword)}}, list,
                              "疾病对码查询");
        },
        /*quietly*/ true);
}

// Only this query shows a busy text; HideBusy hides it when the scope ends, including on a throw.
void DiseaseMatchLogic::QueryUnmatched() {
    const int institution = CheckInstitution();
    Busy("正在查询...");
    HideBusy hide{m_ui.busy};
    FillBase(SqlUnmatched, {institution});
}

void DiseaseMatchLogic::QueryMatched() {
    FillBase(SqlMatched, {CheckInstitution()});
}

void DiseaseMatchLogic::QueryNotUploaded() {
    FillBase(SqlInUploadState, {CheckInstitution(), 0});
}

void DiseaseMatchLogic::QueryUploaded() {
    FillBase(SqlUploaded, {CheckInstitution()});
}

void DiseaseMatchLogic::QueryStopped() {
    const int institution = CheckInstitution();
    Fill([&](MemTable& list) { m_data->Rows(SqlStopped, std::vector<SqlArg>{institution}, list); });
}

// Search, OpenWithText and QueryStopped set no base, so only the FillBase queries can be filtered.
void DiseaseMatchLogic::Filter(const std::string& keyword) {
    if (m_baseQuery.empty())
        throw VxError("过滤前请先查询！");
    Fill([&](MemTable& list) {
        m_data->BoundTextRows(m_baseQuery + FilterCondition + ListOrder,
                              {{"KeyLike", matching::ContainsPattern(keyword)}}, list,
                              "疾病对码过滤");
    });
}

// One scroll is fired after the load, so kbmIAD1's own listeners see the new rows once.
void DiseaseMatchLogic::LoadMatchOf(int disease) {
    ScrollPause pause(kbmIAD1);
    m_data->Rows(SqlMatchOf, std::vector<SqlArg>{m_institution, disease}, kbmIAD1);
    pause.Restore(/*fire*/ true);
}

// This returns early during a Fill and while DeleteMatches has the list's controls off, so a match
// is not reloaded for every record moved through.
void DiseaseMatchLogic::DiseaseScrolled() {
    if (m_filling || kbmDiagnose.ControlsDisabled())
        return;
    if (!data::Loaded(kbmDiagnose)) {
        if (kbmIAD1.Active())
            kbmIAD1.EmptyTable();
        return;
    }
    LoadMatchOf(data::CurrentInt(kbmDiagnose, "BAK01"));
}

void DiseaseMatchLogic::Match() {
    const int institution = CheckInstitution();
    if (!data::Loaded(kbmDiagnose))
        throw VxError("请先检索出需要对码的项目！");
    if (m_ui.editMatch)
        m_ui.editMatch(institution, kbmDiagnose, kbmIAA1);
    // The pane shows what the dialog stored, for the disease the dialog ended on.
    DiseaseScrolled();
}

// Rows are record numbers counted from 1. With no selection, the current row is selected and used.
// For three rows, the progress text reads 0/3, 1/3, 2/3 because i counts from 0.
void DiseaseMatchLogic::DeleteMatches() {
    CheckInstitution();
    if (!data::Loaded(kbmDiagnose))
        throw VxError("请先查询出需要删除对码信息的项目！");
    if (!m_context.Confirm("您确定要删除吗？"))
        return;
    std::vector<int> rows = m_ui.selectedRows ? m_ui.selectedRows() : std::vector<int>{};
    if (rows.empty()) {
        if (m_ui.selectCurrent)
            m_ui.selectCurrent();
        rows.push_back(kbmDiagnose.RecNo());
    }
    {
        HideBusy hide{m_ui.busy};
        ScrollPause pause(kbmDiagnose);
        // With controls off, SetRecNo fires no DiseaseScrolled; LoadMatchOf fills kbmIAD1 directly
        // for each row.
        ControlsOff off(kbmDiagnose);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            Busy(Format("%d/%d", {Variant(int(i)), Variant(int(rows.size()))}));
            kbmDiagnose.SetRecNo(rows[i]);
            LoadMatchOf(data::CurrentInt(kbmDiagnose, "BAK01"));
            // Every match the disease has goes; a disease without one runs the delete of none.
            std::vector<int> matches;
            for (int row = 0; data::Loaded(kbmIAD1) && row < kbmIAD1.RecordCount(); ++row)
                matches.push_back(kbmIAD1.RowAt(row).Value("IBO01").AsInt());
            if (matches.empty())
                matches.push_back(0);
            for (const int match : matches)
                m_data->Execute(SqlDeleteMatch, std::vector<SqlArg>{match});
        }
    }
    // The matched pane shows the state after the deletion, for the row the list ends on.
    DiseaseScrolled();
    if (m_ui.clearSelection)
        m_ui.clearSelection();
    m_context.Inform("删除对码成功！");
}

// The procedure runs with the long statement timeout while the busy text is shown. An empty result
// only informs the clerk and leaves the pane as it was.
void DiseaseMatchLogic::AutoMatch() {
    const int institution = CheckInstitution();
    MemTable result;
    {
        Busy("系统正在生成对码信息，此操作需要耗费较长时间，请耐心等待...");
        HideBusy hide{m_ui.busy};
        m_data->LongBoundTextRows(
            AutoMatchText,
            {{"IAA01", institution},
             {"Empid", m_ui.operatorId ? m_ui.operatorId() : 0},
             {"EmpName", m_ui.operatorName ? m_ui.operatorName() : std::string()}},
            result, "疾病自动对码", matching::LongStatementTimeout);
    }
    if (!data::Loaded(result)) {
        m_context.Inform("自动对码完毕，本次未找到可以匹配的项目！");
        return;
    }
    m_context.Inform("自动对码完毕，请再人工核对自动匹配成功的项目！");
    // Five result columns are copied into autoMatched with their captions and widths before the
    // list is shown.
    matching::CopyColumns(result, autoMatched,
                          {{"BAK02", "医院疾病编码", 32},
                           {"BAK04", "医院疾病附码", 32},
                           {"BAK05", "医院疾病名称", 128},
                           {"IAD03", "中心疾病编码", 128},
                           {"IAD04", "中心疾病名称", 128}});
    if (m_ui.showList)
        m_ui.showList(autoMatched, "自动匹配成功项目");
    // New matches may include the disease under the cursor.
    DiseaseScrolled();
}

} // namespace vx::diseasematch
