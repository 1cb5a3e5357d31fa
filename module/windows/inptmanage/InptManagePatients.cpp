/*
 * Fills and keeps the window's patient list from SQL statements chosen by database version, and
 * keeps the pay and fee kind lists in step with the current patient's institution. Every load goes
 * through LoadText or Search, which set a loading flag so that CurrentChanged ignores row moves
 * during the load, and then call afterLoad. OpenForStay reads the host's "name=value" text to load
 * a single stay, and QueryByDate turns the dialog's dates into a filter on the statement.
 */
#include "windows/inptmanage/InptManagePatients.h"

#include "data/RowValues.h"
#include "errors/VxError.h"
#include "text/Format.h"
#include "text/Utf8.h"

#include <sstream>

namespace vx::inptmanage {

namespace {

constexpr const char* RangeSeparator = " 至 ";

/// "name=value" lines; a missing or non-numeric value is 0.
int CommandValue(const std::string& commandText, const std::string& name) {
    std::istringstream lines(commandText);
    std::string line;
    while (std::getline(lines, line)) {
        const auto equals = line.find('=');
        if (equals == std::string::npos ||
            !SameTextIgnoringCase(Trim(line.substr(0, equals)), name))
            continue;
        const std::string value = Trim(line.substr(equals + 1));
        try {
            std::size_t used = 0;
            const int number = std::stoi(value, &used);
            return used == value.size() ? number : 0;
        } catch (const std::exception&) {
            return 0;
        }
    }
    return 0;
}

/// The two dates of the 起止日期 row; today for both when the row does not hold them.
void RangeDates(const std::string& text, DateTime& start, DateTime& end) {
    // Each side is parsed on its own, so an unparsable side stays today while the other side still
    // takes its date.
    start = end = DateTime::Now().DatePart();
    const auto separator = text.find(RangeSeparator);
    if (separator == std::string::npos)
        return;
    if (auto first = DateTime::Parse(text.substr(0, separator)))
        start = first->DatePart();
    if (auto second = DateTime::Parse(text.substr(separator + std::string(RangeSeparator).size())))
        end = second->DatePart();
}

} // namespace

Patients::Patients(const windows::ClerkContext& context, const InptManageUi& ui,
                   CurrentPatient& patient, const bool& busy)
    : m_context(context), m_ui(ui), m_patient(patient), m_busy(busy) {}

int Patients::PatientSql() const {
    // Databases older than NewStatementVersion compare below 0 and use the old statement number.
    return m_context.Data().CompareDBVersion(NewStatementVersion) < 0 ? SqlPatientsOld
                                                                      : SqlPatientsNew;
}

int Patients::DischargedSql() const {
    return m_context.Data().CompareDBVersion(NewStatementVersion) < 0 ? SqlDischargedOld
                                                                      : SqlDischargedNew;
}

void Patients::FixStructure() {
    const SqlArg args[] = {-1};
    // Runs the patient statement with -1, so the list takes the statement's columns.
    m_context.Data().Rows(PatientSql(), args, kbmPt);
}

void Patients::NeedList() const {
    if (!data::Loaded(kbmPt))
        throw VxError(NeedPatientsText);
}

void Patients::NeedNotBusy() const {
    if (m_busy)
        throw VxError(BusyText);
}

void Patients::NeedInstitution() const {
    if (m_institution != 0)
        return;
    m_context.Focus(InstitutionControl);
    throw VxError(NeedInstitutionText);
}

void Patients::LoadText(const std::string& text) {
    // The flag makes CurrentChanged ignore the row moves made by the load. It is reset on a throw
    // too, but afterLoad runs only after a successful load.
    m_loading = true;
    try {
        ControlsOff held(kbmPt);
        m_context.Data().TextRows(text, kbmPt);
    } catch (...) {
        m_loading = false;
        throw;
    }
    m_loading = false;
    if (afterLoad)
        afterLoad();
}

void Patients::Refresh() {
    NeedInstitution();
    const SqlArg args[] = {m_institution};
    LoadText(m_context.Data().StatementText(PatientSql(), args));
}

void Patients::Search(const std::string& text) {
    NeedNotBusy();
    const std::string wanted = Trim(text);
    if (wanted.empty())
        return;
    // The picker binds its arguments, so it has a statement of its own beside the list's.
    data::PickRequest request{SqlPatientPicker, wanted, {Variant(0)}, {}};
    // Asks the picker for exactly the list's columns, so each picked name can be looked up with
    // FieldByName below.
    for (int i = 0; i < kbmPt.FieldCount(); ++i)
        request.fields.push_back(kbmPt.Fields(i).Name());
    data::PickedRow picked;
    if (!m_context.Data().Pick(request, picked))
        return;
    m_loading = true;
    try {
        ControlsOff held(kbmPt);
        // The picked patient replaces the whole list as its only row.
        kbmPt.EmptyTable();
        kbmPt.Append();
        for (const auto& [name, value] : picked) {
            Field& field = kbmPt.FieldByName(name);
            if (value.empty())
                field.Clear();
            else
                field.SetAsString(value);
        }
        kbmPt.Post();
    } catch (...) {
        // Cancels the appended row when an error happens before Post, so the list is not left in
        // edit state.
        if (kbmPt.State() != TableState::Browse)
            kbmPt.Cancel();
        m_loading = false;
        throw;
    }
    m_loading = false;
    if (afterLoad)
        afterLoad();
}

void Patients::QueryByDate(DateKind kind) {
    NeedInstitution();
    NeedNotBusy();
    DateTime start, end;
    RangeDates(m_dateRange, start, end);
    const char* title = kind == DateKind::Discharge ? "请输入出院日期" : "请输入病案首页归档日期";
    if (!m_ui.askDates || !m_ui.askDates(title, start, end))
        return;
    // Stored only after the dialog is confirmed, so the next call opens with these dates.
    m_dateRange = start.ToDateText() + RangeSeparator + end.ToDateText();
    const char* column = kind == DateKind::Discharge ? "VAE26" : "VAE85";
    // Made from the dialog's dates only: nothing the clerk typed reaches the text.
    const std::string condition = Format("and VAE1.%s Between '%s' and '%s'",
                                         {Variant(column), Variant(start.ToDateText() + " 0:00:00"),
                                          Variant(end.ToDateText() + " 23:59:59")});
    const SqlArg args[] = {m_institution, SqlArg::Fragment(condition)};
    LoadText(m_context.Data().StatementText(DischargedSql(), args));
}

void Patients::OpenForStay(const std::string& commandText) {
    const int patient = CommandValue(commandText, "VAA01");
    const int stay = CommandValue(commandText, "VAA07");
    m_context.Data().WriteLog(0, "医保住院公共管理窗口",
                              Format("VAA01=%d,VAA07=%d", {Variant(patient), Variant(stay)}),
                              "打开窗口");
    // A missing VAA07 line gives 0, so the window opens without loading any list.
    if (stay <= 0)
        return;
    MemTable insurance;
    const SqlArg stayArg[] = {stay};
    m_context.Data().Rows(SqlStayInsurance, stayArg, insurance);
    if (!data::Loaded(insurance))
        return;
    insurance.First();
    // The list's institution comes from the stay's insurance row, not from the selection panel.
    m_institution = data::CurrentInt(insurance, "IAA01");
    const SqlArg args[] = {m_institution};
    LoadText(m_context.Data().StatementText(PatientSql(), args) +
             Format(" and VAE1.VAE01=%d", {Variant(stay)}));
}

void Patients::ReloadKindLists(int institution) {
    // Reloads only when the institution changes. The -1 start value forces the first load, and the
    // marker is set only after both loads succeed, so a failed load is tried again on the next
    // change.
    if (institution == m_listsInstitution)
        return;
    const SqlArg args[] = {institution};
    m_context.Data().Rows(SqlPayKinds, args, payKinds);
    m_context.Data().Rows(SqlFeeKinds, args, feeKinds);
    m_listsInstitution = institution;
}

bool Patients::CurrentChanged(FeeTimes& times) {
    if (m_loading || !data::Loaded(kbmPt))
        return false;
    auto& data = m_context.Data();
    data.WriteLog(0, "kbmPtAfterScroll", "开始调用", "OnPatientChange");
    ReloadKindLists(data::CurrentInt(kbmPt, "IAA01"));
    const Field* admitted = kbmPt.FindField("VAE11");
    // Without a VAE11 column, the range starts at a default DateTime. The range always ends now.
    times.begin = admitted ? admitted->AsDateTime() : DateTime();
    times.end = DateTime::Now();
    m_patient.Take(kbmPt);
    data.WriteLog(0, "kbmPtAfterScroll", "结束调用", "OnPatientChange");
    return true;
}

} // namespace vx::inptmanage
