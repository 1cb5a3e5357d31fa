/*
 * The charge item matching logic without widgets: it fills three hospital lists, one per page, and
 * lets the centre items and their ratios follow the cursor. Fill pauses the list's scroll events
 * and raises m_filling during the load, then fires one scroll so the centre rows reload for the
 * new current row. A centre scroll then reloads the ratios. Most commands start with
 * CheckInstitution, which throws VxError when no institution is chosen. The driver batches are
 * delegated to BatchRun. Dialogs and lists go through MatchingUi callbacks, and when a callback is
 * unset its step is skipped.
 */
#include "windows/matching/MatchingLogic.h"

#include "data/RowValues.h"
#include "errors/VxError.h"
#include "text/Format.h"
#include "windows/common/HideBusy.h"
#include "windows/common/Institutions.h"
#include "windows/common/ScopedFlag.h"
#include "windows/inptmanage/InptManageTables.h"
#include "windows/matching/ScrollPause.h"

#include <cstdlib>

namespace vx::matching {

using core::InsuranceCommand;

namespace {

constexpr const char* QueriedText = "查询完毕！";

/// The procedure that matches drugs by their approval number, with the operator who matched;
/// the operator's name is bound like every text.
constexpr const char* MatchByApprovalText = "Exec Insur_MatchByGYZZ :IAA01, :Empid, :EmpName";

/// Hides the busy text however the scope ends.
using windows::HideBusy;

} // namespace

// The column type follows the size: 0 gives an integer, a negative size gives a date-time, and a
// positive size gives a string of that size. For example, {"BBY04", …, 50} becomes a 50-wide
// string and {"IAH46", …, -1} becomes a date-time of size 0.
void CopyColumns(const MemTable& source, MemTable& list,
                 std::initializer_list<ListColumn> columns) {
    // Closing and clearing fields first drops the rows and columns left from a previous list.
    list.Close();
    list.ClearFields();
    for (const ListColumn& c : columns) {
        FieldDef def;
        def.name = c.name;
        def.displayLabel = c.caption;
        def.type = c.size == 0  ? FieldType::Integer
                   : c.size < 0 ? FieldType::DateTime
                                : FieldType::String;
        def.size = c.size > 0 ? c.size : 0;
        list.AddField(std::move(def));
    }
    list.Open();
    // An inactive source leaves the list open with its columns but no rows.
    if (!source.Active())
        return;
    // from[i] is the source index of list column i; a column the source lacks (-1) stays unset in
    // every row.
    std::vector<int> from;
    for (const ListColumn& c : columns)
        from.push_back(source.FieldIndex(c.name));
    for (int row = 0; row < source.RecordCount(); ++row) {
        list.Append();
        for (std::size_t i = 0; i < from.size(); ++i)
            if (from[i] >= 0)
                list.Fields(int(i)).SetValue(source.ValueAt(row, from[i]));
        list.Post();
    }
    // The cursor is left on the first copied row.
    list.First();
}

MatchingLogic::MatchingLogic(windows::ClerkUi clerkUi, MatchingUi ui,
                             std::unique_ptr<windows::InsuranceCentre> centre,
                             std::unique_ptr<data::DataPort> data, BatchRecordMaker makeRecord)
    : m_clerkUi(std::move(clerkUi)), m_ui(std::move(ui)), m_centre(std::move(centre)),
      m_data(std::move(data)), m_context(*m_data, *m_centre, m_clerkUi, Caption),
      m_makeRecord(std::move(makeRecord)) {
    // A failure while following the cursor is shown, never thrown into the grid.
    for (MemTable* list : {&kbmMed, &kbmTar, &kbmMaterial})
        list->Handlers().afterScroll = [this](MemTable&) {
            // All three lists call HospitalScrolled, which works on Hospital(), the list of the
            // active page.
            m_context.Guard([this] { HospitalScrolled(); });
        };
    kbmCenterItem.Handlers().afterScroll = [this](MemTable&) {
        m_context.Guard([this] { CentreScrolled(); });
    };
}

MatchingLogic::~MatchingLogic() = default;

void MatchingLogic::Open() {
    m_data->Rows(SqlInstitutions, {}, kbmIAA1);
    // Sub-institutions go before the first one is chosen, so the choice is one the box offers.
    windows::DropSubInstitutions(kbmIAA1);
    m_institution = data::CurrentInt(kbmIAA1, "IAA01");
    const std::vector<int> institutions = inptmanage::InstitutionIds(kbmIAA1);
    // True when at least one listed institution's driver implements the command. With institutions
    // {3, 5}, where only 5 implements ReportItem, the report is offered.
    const auto any = [&](InsuranceCommand command) {
        for (const int institution : institutions)
            if (m_centre->Implements(command, institution))
                return true;
        return false;
    };
    m_offersReport = any(InsuranceCommand::ReportItem);
    m_offersUndoReport = any(InsuranceCommand::UndoReportItem);
}

void MatchingLogic::SetInstitution(int institution) {
    m_institution = institution;
    // With rows loaded, the centre items reload for the current row at the new institution;
    // otherwise the centre items and ratios are emptied.
    if (data::Loaded(Hospital()))
        HospitalScrolled();
    else
        EmptyCentre();
}

void MatchingLogic::SetPage(ItemType page) {
    m_page = page;
    // Reapplying the institution makes the new page's current row drive the centre list.
    SetInstitution(m_institution);
}

MemTable& MatchingLogic::Hospital() {
    // Drug, and any value outside the switch, fall through to kbmMed.
    switch (m_page) {
    case ItemType::ChargeItem:
        return kbmTar;
    case ItemType::Material:
        return kbmMaterial;
    case ItemType::Drug:
        break;
    }
    return kbmMed;
}

std::string MatchingLogic::HospitalGridName() const {
    switch (m_page) {
    case ItemType::ChargeItem:
        return "GridTarDBV";
    case ItemType::Material:
        return "GridMaterialDBV";
    case ItemType::Drug:
        break;
    }
    return "GridMedDBV";
}

int MatchingLogic::CheckInstitution() {
    // 0 means no institution is chosen. The institution control is focused before throwing, so the
    // user lands on it.
    if (m_institution == 0) {
        m_context.Focus(InstitutionControl);
        throw VxError(NeedInstitutionText);
    }
    return m_institution;
}

void MatchingLogic::Busy(const std::string& text) {
    if (m_ui.busy)
        m_ui.busy(text);
}

// The order matters: ControlsOff and m_filling cover only the load, and both end before
// Restore(true). The fired scroll therefore reaches HospitalScrolled with m_filling false and the
// controls on, and it loads the centre rows.
void MatchingLogic::Fill(const std::function<void(MemTable&)>& load) {
    CheckInstitution();
    MemTable& list = Hospital();
    ScrollPause pause(list);
    {
        ControlsOff off(list);
        const windows::ScopedFlag filling(m_filling);
        load(list);
    }
    pause.Restore(/*fire*/ true);
    // An empty result clears the centre items and ratios directly.
    if (!data::Loaded(list))
        EmptyCentre();
    // m_quiet is raised by OpenWithText, which suppresses this message.
    if (!m_quiet)
        m_context.Inform(QueriedText);
}

void MatchingLogic::FillFormatted(int sqlNumber, std::vector<SqlArg> args) {
    Fill([&](MemTable& list) { m_data->Rows(sqlNumber, args, list); });
}

void MatchingLogic::Search(const std::string& keyword) {
    const int institution = CheckInstitution();
    // The typed text is bound, never written into the statement.
    Fill([&](MemTable& list) {
        // The keyword goes in as TextLike through ContainsPattern, with the page as P1 and the
        // institution as P2.
        m_data->BoundRows(
            SqlSearch,
            {{"TextLike", ContainsPattern(keyword)}, {"P1", int(m_page)}, {"P2", institution}},
            list, "对码查询");
    });
}

void MatchingLogic::OpenWithText(const std::string& text) {
    std::string keyword;
    int page = 0;
    std::size_t start = 0;
    // Using <= reads a last line that has no newline. Text ending in '\n' yields one more, empty
    // line, which matches nothing.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // rfind(prefix, 0) == 0 is a starts-with test, and substr(8) skips "FindKey=". A later
        // line overrides an earlier one, so "Page=2\r\nFindKey=abc" gives page 2 and the keyword
        // "abc".
        if (line.rfind("FindKey=", 0) == 0)
            keyword = line.substr(8);
        else if (line.rfind("Page=", 0) == 0)
            page = std::atoi(line.c_str() + 5);
        start = end + 1;
    }
    // atoi gives 0 for text that is not a number, and any page outside 1–3 leaves the current page
    // unchanged.
    if (page >= 1 && page <= 3)
        SetPage(ItemType(page));
    // With no keyword or no institution, only the page switch happens, so CheckInstitution never
    // throws here.
    if (keyword.empty() || m_institution == 0)
        return;
    const windows::ScopedFlag quiet(m_quiet);
    Search(keyword);
}

void MatchingLogic::QueryUnmatched() {
    FillFormatted(SqlUnmatched, {CheckInstitution(), int(m_page)});
}

void MatchingLogic::QueryMatched() {
    FillFormatted(SqlMatched, {CheckInstitution(), int(m_page)});
}

void MatchingLogic::QueryInState(MatchState state) {
    FillFormatted(SqlMatchedInState, {CheckInstitution(), int(m_page), int(state)});
}

void MatchingLogic::QueryUploaded() {
    FillFormatted(SqlUploaded, {CheckInstitution(), int(m_page)});
}

void MatchingLogic::QueryWrong() {
    const int institution = CheckInstitution();
    const std::vector<SqlArg> args{institution, int(m_page)};
    // SqlPrepareWrong runs with the same institution and page before the list is filled.
    m_data->Execute(SqlPrepareWrong, args);
    FillFormatted(SqlWrong, args);
}

void MatchingLogic::QueryStopped() {
    FillFormatted(SqlStopped, {CheckInstitution(), int(m_page)});
}

void MatchingLogic::QueryByCentreItem() {
    const int institution = CheckInstitution();
    CentreItemFind find;
    // An unset askFind or a cancelled dialog returns without a query.
    if (!m_ui.askFind || !m_ui.askFind(institution, find))
        return;
    std::map<std::string, Variant> params = CentreItemCondition(find);
    // P0 and P1 are set after CentreItemCondition, so they override any keys of the same name it
    // returned.
    params["P0"] = institution;
    params["P1"] = int(m_page);
    Fill([&](MemTable& list) {
        m_data->BoundRows(SqlByCentreItem, params, list, "根据中心项目查找医院项目");
    });
}

void MatchingLogic::EmptyCentre() {
    if (kbmCenterItem.Active())
        kbmCenterItem.EmptyTable();
    // With the centre list emptied, CentreScrolled empties the ratios, unless a fill or disabled
    // controls make it return early.
    CentreScrolled();
}

void MatchingLogic::HospitalScrolled() {
    MemTable& list = Hospital();
    // Skipped during bulk loads and batch loops, which load the centre rows themselves through
    // LoadItem.
    if (m_filling || list.ControlsDisabled())
        return;
    if (!data::Loaded(list) || m_institution == 0) {
        EmptyCentre();
        return;
    }
    ScrollPause pause(kbmCenterItem);
    m_data->Rows(SqlCentreItems,
                 std::vector<SqlArg>{m_institution, data::CurrentInt(list, "BBY01")},
                 kbmCenterItem);
    // Firing the centre list's scroll makes CentreScrolled load the ratios of its current row.
    pause.Restore(/*fire*/ true);
}

void MatchingLogic::CentreScrolled() {
    if (m_filling || kbmCenterItem.ControlsDisabled())
        return;
    if (!data::Loaded(kbmCenterItem)) {
        if (kbmRate.Active())
            kbmRate.EmptyTable();
        return;
    }
    ScrollPause pause(kbmRate);
    m_data->Rows(SqlRates, std::vector<SqlArg>{data::CurrentInt(kbmCenterItem, "IAH01")}, kbmRate);
    // The ratios list is restored without firing, since nothing follows its cursor.
    pause.Restore(/*fire*/ false);
}

// Unlike HospitalScrolled, this neither checks m_filling nor calls Restore, so it can run inside
// the paused loops of DeleteMatches and BatchRun.
void MatchingLogic::LoadItem(int recNo) {
    MemTable& list = Hospital();
    list.SetRecNo(recNo);
    ScrollPause pause(kbmCenterItem);
    m_data->Rows(SqlCentreItems,
                 std::vector<SqlArg>{m_institution, data::CurrentInt(list, "BBY01")},
                 kbmCenterItem);
}

std::vector<int> MatchingLogic::ChosenRows() {
    std::vector<int> rows = m_ui.selectedRows ? m_ui.selectedRows() : std::vector<int>{};
    // With no selection, the current row is selected and used alone: a cursor on record 7 gives
    // {7}.
    if (rows.empty()) {
        if (m_ui.selectCurrent)
            m_ui.selectCurrent();
        rows.push_back(Hospital().RecNo());
    }
    return rows;
}

void MatchingLogic::Match() {
    const int institution = CheckInstitution();
    MemTable& list = Hospital();
    if (!data::Loaded(list))
        throw VxError("请先检索出需要对码的项目！");
    if (m_ui.editMatch)
        m_ui.editMatch(institution, list, m_page, kbmIAA1);
    // The centre rows are reloaded after the editor closes, so they show any match it made.
    HospitalScrolled();
}

void MatchingLogic::AutoMatch() {
    const int institution = CheckInstitution();
    MemTable result;
    {
        // HideBusy clears the busy text at the end of the scope, including when the statement
        // throws.
        Busy(MatchingWaitText);
        HideBusy hide{m_ui.busy};
        const std::string text =
            m_data->StatementText(SqlAutoMatch, std::vector<SqlArg>{institution});
        // The statement text is built with the institution already in it, so nothing is bound; it
        // runs under the long timeout.
        m_data->LongBoundTextRows(text, {}, result, "自动对码", LongStatementTimeout);
    }
    if (!data::Loaded(result)) {
        m_context.Inform("自动对码完毕，本次未找到可以匹配的项目！");
        return;
    }
    m_context.Inform("自动对码完毕，请再人工核对自动匹配成功的项目！");
    CopyColumns(result, autoMatched,
                {{"BBY04", "项目编码", 50},
                 {"BBY05", "项目名称", 128},
                 {"IAH04", "中心项目编码", 50},
                 {"IAH05", "中心项目名称", 128},
                 {"IAH06", "中心商品名", 128}});
    if (m_ui.showList)
        m_ui.showList(autoMatched, "自动匹配成功项目");
}

void MatchingLogic::MatchByApproval() {
    const int institution = CheckInstitution();
    const auto ask = [this](const char* text, const char* title) {
        // An unset askTitled counts as Yes, so both questions pass.
        return !m_ui.askTitled || m_ui.askTitled(text, title);
    };
    if (!ask("本功能以医保中心药品目录的国药准字号为对码依据，自动匹配未对码的药品目录，继续请点是."
             "..",
             "对码提示..."))
        return;
    MemTable repeated;
    m_data->Rows(SqlApprovalRepeated, std::vector<SqlArg>{institution}, repeated);
    // Only an isRepeated of 1 asks the second question, and No there stops before any matching.
    if (data::CurrentInt(repeated, "isRepeated") == 1 &&
        !ask("中心药品目录有重复的国药准字号，点是继续对码默认取第一个中心目录，点否终止对码？",
             "请选择是否继续对码"))
        return;
    MemTable result;
    {
        Busy(MatchingWaitText);
        HideBusy hide{m_ui.busy};
        m_data->LongBoundTextRows(
            MatchByApprovalText,
            {{"IAA01", institution},
             {"Empid", m_ui.operatorId ? m_ui.operatorId() : 0},
             {"EmpName", m_ui.operatorName ? m_ui.operatorName() : std::string()}},
            result, "国药准字对码", LongStatementTimeout);
    }
    if (!data::Loaded(result)) {
        m_context.Inform("对码完毕，本次未找到可以匹配的项目！");
        return;
    }
    m_context.Inform("国药准字自动匹配完毕，请再人工核对自动匹配成功的项目！");
    CopyColumns(result, approvalMatched,
                {{"BBY04", "项目编码", 50},
                 {"BBY05", "项目名称", 128},
                 {"BAG15", "国药准字号", 128},
                 {"IAH04", "中心项目编码", 50},
                 {"IAH05", "中心项目名称", 128},
                 {"IAH06", "中心商品名", 128}});
    if (m_ui.showList)
        m_ui.showList(approvalMatched, "国药准字自动匹配成功项目");
}

void MatchingLogic::UndoCentreSide(int institution) {
    MemTable& list = Hospital();
    // The undo request is built from the current hospital row and current centre row as a batch of
    // one (count 1, no 0).
    std::unique_ptr<BatchRecord> record = m_makeRecord(BatchKind::UndoUpload);
    record->Fill(list, &kbmCenterItem, institution, 1, 0);
    std::string xml = record->Request();
    // Only Failed throws, naming the item's BBY05 and the centre's last error; any other result
    // lets the local delete go ahead.
    if (m_centre->Execute(InsuranceCommand::UndoUploadMatching, institution, xml) ==
        core::CommandResult::Failed)
        throw VxError(
            Format("撤销项目（%s）中心端对码信息失败，出错信息：%s",
                   {Variant(data::CurrentText(list, "BBY05")), Variant(m_centre->LastError())}));
}

void MatchingLogic::DeleteMatches() {
    const int institution = CheckInstitution();
    MemTable& list = Hospital();
    if (!data::Loaded(list))
        throw VxError("请先查询出需要删除对码信息的项目！");
    if (!m_context.Confirm("您确定要删除吗？"))
        return;
    // The rows are chosen only after the confirmation, so answering No selects nothing.
    const std::vector<int> rows = ChosenRows();
    {
        HideBusy hide{m_ui.busy};
        // The pause and ControlsOff keep LoadItem's moves from reaching HospitalScrolled.
        // Restore(true) then fires once, after ControlsOff ends.
        ScrollPause pause(list);
        {
            ControlsOff off(list);
            for (std::size_t i = 0; i < rows.size(); ++i) {
                // The counter starts at 0, so the first of three rows shows "0/3".
                Busy(Format("%d/%d", {Variant(int(i)), Variant(int(rows.size()))}));
                LoadItem(rows[i]);
                const int matches = data::Loaded(kbmCenterItem) ? kbmCenterItem.RecordCount() : 0;
                if (matches > 1) {
                    CopyColumns(kbmCenterItem, duplicates,
                                {{"IAM01", "IAM01", 0},
                                 {"BBY01", "医院项目ID", 0},
                                 {"IAM12", "医院项目编码", 50},
                                 {"IAM13", "医院项目名称", 128},
                                 {"IAH04", "医保项目编码", 50},
                                 {"IAH05", "医保项目名称", 128},
                                 {"IAH14", "医保项目规格", 1024},
                                 {"IAH16", "医保项目单位", 64},
                                 {"IAH15", "医保项目剂型", 128},
                                 {"IAH32", "医保项目厂家", 128},
                                 {"IAH36", "批准文号", 64},
                                 {"IAH46", "医保项目截止时间", -1},
                                 {"IAM16", "对码时间", -1}});
                    // An unset chooser or no choice throws and ends the loop; the deletes already
                    // executed for earlier rows stay.
                    if (!m_ui.chooseFromList ||
                        !m_ui.chooseFromList(duplicates, "重复对码信息",
                                             "请点击选择需要删除的重复对码记录！", "MatchInfoRe"))
                        throw VxError("删除对码终止");
                    // The cursor moves to the chosen IAM01, so the delete below removes that
                    // match.
                    kbmCenterItem.Locate("IAM01", Variant(data::CurrentInt(duplicates, "IAM01")));
                } else if (matches == 1 && data::CurrentInt(kbmCenterItem, "IAM06") != 0) {
                    UndoCentreSide(institution);
                }
                m_data->Execute(SqlDeleteMatch,
                                std::vector<SqlArg>{data::CurrentInt(kbmCenterItem, "IAM01")});
            }
        }
        pause.Restore(/*fire*/ true);
    }
    if (m_ui.clearSelection)
        m_ui.clearSelection();
    m_context.Inform("删除对码成功！");
}

BatchOutcome MatchingLogic::RunBatch(BatchKind kind) {
    const int institution = CheckInstitution();
    // Unmatched items are uploaded only for an Upload batch whose institution has the parameter
    // set to yes.
    const bool uploadUnmatched =
        kind == BatchKind::Upload && ParamIsYes(*m_centre, institution, ParamUploadUnmatched);
    BatchUi ui;
    ui.selectedRows = m_ui.selectedRows;
    ui.selectCurrent = m_ui.selectCurrent;
    ui.selectAll = m_ui.selectAll;
    ui.clearSelection = m_ui.clearSelection;
    ui.ask3 = m_ui.ask3;
    ui.busy = m_ui.busy;
    ui.showList = m_ui.showList;
    // BatchRun gets the active list, the centre list, LoadItem to move between rows and the grid
    // name; it copies only the callbacks it needs.
    BatchRun run(
        m_context, std::move(ui),
        {Hospital(), kbmCenterItem, [this](int recNo) { LoadItem(recNo); }, HospitalGridName()},
        m_makeRecord);
    return run.Run(kind, institution, uploadUnmatched);
}

void MatchingLogic::ShowHistory() {
    const int institution = CheckInstitution();
    MemTable& list = Hospital();
    if (!data::Loaded(list))
        throw VxError("请先检索出需要查看历史对码信息的项目！");
    // The history may be deleted only when historyDeletable is set and returns true.
    if (m_ui.showHistory)
        m_ui.showHistory(institution, data::CurrentInt(list, "BBY01"),
                         data::CurrentText(list, "BBY05"),
                         m_ui.historyDeletable && m_ui.historyDeletable());
}

} // namespace vx::matching
