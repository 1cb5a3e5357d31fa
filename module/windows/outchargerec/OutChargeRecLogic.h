#pragma once
// What the outpatient charge-record window does, without widgets: the outpatient insurance
// settlements of one institution in a date range, filtered by how they stand at the centre and
// in the hospital, and the two repairs through the driver: voiding a settlement the centre
// completed but the hospital did not (refund, or registration refund), and handing a record
// that was never submitted to the driver to finish.
//
// A repair works on the settlement as it is stored now, never on the list's copy: the stored
// row is read again first, and afterwards the list is read again, so a settlement is voided or
// completed once and a second click finds nothing left to do.
//
// Call order: construct with the collaborators, Open, then any operation. The window wires the
// production collaborators; tests pass their own, so every step runs without a display.
#include "memtable/MemTable.h"
#include "values/DateTime.h"
#include "windows/common/ClerkContext.h"

#include <array>
#include <functional>
#include <memory>
#include <string>

class TVXSIPayments;

namespace vx {

namespace outchargerec {

inline constexpr const char* Caption = "医疗保险门诊病人收费记录查询";
inline constexpr int SqlInstitutions = 2154, SqlPatientPicker = 2363;
/// A repair waits until the record is this many whole minutes old by the server's clock, so
/// that a settlement still being completed at a counter is never voided under it.
inline constexpr int WaitMinutes = 3;
/// The control holding the institution.
inline constexpr const char* InstitutionControl = "cbbIAA01";

/// The filter choices, in the order of the window's radio group.
enum class Filter { BothSides = 0, CentreOnly = 1, NotSubmitted = 2, All = 3 };

struct FilterChoice {
    const char* caption;
    int listSql;    ///< arguments: IAA01, start, end
    int patientSql; ///< arguments: IAA01, VAA01, start, end
};
inline constexpr std::array<FilterChoice, 4> FilterChoices{{
    {"0.在本院和中心同时存在的收退费记录(&F2)", 2368, 2369},
    {"1.在中心存在，本院不存在的收退费记录(&F3)", 2366, 2367},
    {"2.未提交的收退费记录(&F4)", 2370, 2371},
    {"3.所有收退费记录(&F5)", 2364, 2365},
}};

/// How a row's text is coloured by its state (IAS31).
enum class RowTone { WindowText, Blue, Red, Maroon };
RowTone ToneOf(int state);

/// 状态 as the list shows it: 0 未提交, 1 结账, 2 红冲, 3 退费; other values as they are.
std::string StateText(const vx::Variant& state);
/// 性别: "1" 男, "2" 女; other values as they are.
std::string SexText(const vx::Variant& code);
/// An amount as ",0.0000;-,0.0000": thousands grouped, four decimals; null shows nothing.
std::string AmountText(const vx::Variant& amount);
/// The list's amount columns.
inline constexpr std::array<const char*, 5> AmountFields{"IAS37", "IAS39", "IAS40", "IAS45",
                                                         "IAS46"};

} // namespace outchargerec

class OutChargeRecLogic {
public:
    static constexpr const char* Caption = outchargerec::Caption;
    using Filter = outchargerec::Filter;

    /// `centre` and `data` must be set; the logic owns them for its lifetime.
    OutChargeRecLogic(windows::ClerkUi ui, std::unique_ptr<windows::InsuranceCentre> centre,
                      std::unique_ptr<data::DataPort> data);
    ~OutChargeRecLogic();
    OutChargeRecLogic(const OutChargeRecLogic&) = delete;
    OutChargeRecLogic& operator=(const OutChargeRecLogic&) = delete;

    void SetUi(windows::ClerkUi ui) { m_ui = std::move(ui); }
    /// The collaborators, for the window's dialogs.
    const windows::ClerkContext& Context() const { return m_context; }
    /// The window's collaborators, for the windows it opens.
    windows::InsuranceCentre& Centre() { return *m_centre; }
    data::DataPort& Data() { return *m_data; }

    /// Opening: the institutions (the first one chosen), both dates `today`, repairs off.
    void Open(vx::DateTime today);
    /// The window's first view: the chosen filter's records of the first institution and day,
    /// without a message when there are none.
    void ShowFirstView();

    /// 查询: the filter's records of the institution between the dates.
    void Query();
    /// 病人检索: picks a patient by `text` (trimmed in place; empty does nothing) and lists
    /// the filter's records of that patient.
    void SearchPatient(std::string& text);

    /// The list's current row changed (also after a load): the repairs follow its state.
    void CurrentRowChanged();
    bool CanVoid() const { return m_canVoid; }
    bool CanComplete() const { return m_canComplete; }
    /// Told when CanVoid or CanComplete may have changed.
    std::function<void()> commandsChanged;

    /// 作废中心已结账，本地未结账的收费记录 of the current row.
    void VoidCentreSettlement();
    /// 未提交收退费记录处理 of the current row.
    void CompleteUnsubmitted();

    // What the clerk set in the window.
    int institution = 0;
    vx::DateTime start, end;
    Filter filter = Filter::All;

    /// Insurance institutions (statement 2154).
    vx::MemTable kbmIAA1;
    /// The record list: structure and rows from the statement of the last search.
    vx::MemTable kbmOutChargeRec;

private:
    void RequireInstitution();
    /// Loads `statement` into the list and remembers it for the reload after a repair.
    void Load(const std::string& statement);
    /// The last search again, the current row kept on the same settlement when it is still
    /// listed.
    void Reload();
    /// The statement of the filter for the institution and dates; `patient` 0: the list one.
    std::string StatementOf(int patient);
    void RequireAge(const char* waitText);
    /// The settlement as stored now, in `payments`; refuses one that is gone.
    void ReadStored(TVXSIPayments& payments, const char* action);
    /// Sends a repair to the centre, then reads the list again whatever the outcome, so the
    /// list shows what the centre's answer left behind.
    core::CommandResult SendAndReload(core::InsuranceCommand command, int settlementInstitution,
                                      std::string& xml);
    /// The clerk's message for the centre's answer: done, not provided, or its refusal.
    void Report(core::CommandResult result, const char* done, const char* notProvided);

    windows::ClerkUi m_ui;
    std::unique_ptr<windows::InsuranceCentre> m_centre;
    std::unique_ptr<data::DataPort> m_data;
    windows::ClerkContext m_context;
    std::string m_lastStatement;
    bool m_canVoid = false, m_canComplete = false;
};

} // namespace vx
