/*
 * Turns raw list columns into the list's texts and colours, and carries the charge-record window's
 * logic. Open reads the institutions and sets both dates to today. A search builds a statement
 * from the chosen filter's SQL pair, loads it into kbmOutChargeRec with controls off, remembers it
 * and recomputes which repairs are allowed. Each repair checks the list row, then re-reads the
 * stored settlement and its visit. It builds an XML document from parameter records filled from
 * the list row and sends it through SendAndReload, which reloads the list before the answer is
 * reported. Refusals reach the clerk as thrown VxError.
 */
#include "windows/outchargerec/OutChargeRecLogic.h"

#include "data/RowValues.h"
#include "errors/VxError.h"
#include "records/TOutRefundParam.h"
#include "records/TOutptRegParam.h"
#include "records/TVXSIPayments.h"
#include "tables/TIAR1Helper.h"
#include "text/Format.h"
#include "text/Utf8.h"
#include "windows/common/InsuranceDocuments.h"

using vx::data::CurrentInt;
using vx::data::CurrentText;
using vx::data::Loaded;

namespace vx {

namespace outchargerec {

// Any state not named here, settled included, keeps the window's normal text colour.
RowTone ToneOf(int state) {
    switch (state) {
    case TVXSIPayments::Reversed:
        return RowTone::Blue;
    case TVXSIPayments::Refunded:
        return RowTone::Red;
    case TVXSIPayments::NotSubmitted:
        return RowTone::Maroon;
    default:
        return RowTone::WindowText;
    }
}

std::string StateText(const vx::Variant& state) {
    // Indexed by the state value, so 0 to 3 map to these texts in order.
    static constexpr const char* texts[] = {"未提交", "结账", "红冲", "退费"};
    if (state.IsNull())
        return {};
    const int value = state.AsInt();
    // For example 2 gives 红冲, while 7 or -1 come back as their own text.
    return value >= 0 && value < 4 ? texts[value] : state.AsText();
}

std::string SexText(const vx::Variant& code) {
    const std::string text = code.AsText();
    // The comparison is on text, so "0" or an empty code passes through unchanged.
    return text == "1" ? "男" : text == "2" ? "女" : text;
}

std::string AmountText(const vx::Variant& amount) {
    if (amount.IsNull())
        return {};
    // The currency is held scaled by 10000 (four decimals): 12345.6789 is 123456789 here.
    const std::int64_t scaled = amount.AsCurrency().Scaled();
    // Negating in unsigned arithmetic keeps the most negative int64 from overflowing.
    const std::uint64_t magnitude =
        scaled < 0 ? 0 - static_cast<std::uint64_t>(scaled) : static_cast<std::uint64_t>(scaled);
    std::string whole = std::to_string(magnitude / 10000);
    // Commas go in from the right every three digits: "1234567" gets one at 4, then at 1, giving
    // "1,234,567".
    for (int at = int(whole.size()) - 3; at > 0; at -= 3)
        whole.insert(std::size_t(at), ",");
    std::string fraction = std::to_string(magnitude % 10000);
    // The fraction is padded to four digits, so remainder 50 becomes "0050". Traced through:
    // scaled -123456789 gives "-12,345.6789".
    fraction.insert(0, 4 - fraction.size(), '0');
    return (scaled < 0 ? "-" : "") + whole + "." + fraction;
}

} // namespace outchargerec

namespace {

using core::CommandResult;
using core::InsuranceCommand;
using outchargerec::FilterChoices;

// The ACF01 value of a registration charge; any other value is voided as an outpatient refund.
constexpr int KindRegistration = 0;

// Both wait texts take WaitMinutes first, then the minutes still to wait, as RequireAge fills
// them.
constexpr const char* VoidWaitText =
    "该结账记录发生时间距当前时间未超过%d分钟（可能当前业务尚未完全完成），为了防止作废尚未结账完的"
    "医保收费记录，请在%d分钟后重新查询刷新数据再作废！";
constexpr const char* CompleteWaitText =
    "该记录发生时间距当前时间未超过%d分钟（可能当前业务尚未完全完成），为了防止不正确处理医保收退费"
    "记录，请在%d分钟后重新查询刷新数据再处理！";
constexpr const char* AlreadyVoidedText = "该结账记录已退费或红冲，不能重复作废！";

/// "yyyy-mm-dd 00:00:00" of the date's day.
std::string DayStart(vx::DateTime date) {
    // Any time of day is dropped: a date at 14:30 becomes the same day at 00:00:00.
    return date.DatePart().ToDateTimeText();
}

int StoredInt(const TVXSIPayments& payments, const char* field) {
    return payments.FieldByName(field).AsInteger();
}

/// The settlement's own visit record; refuses one whose record is gone.
std::unique_ptr<TIAR1Helper> StoredVisit(int registration, const char* action) {
    auto visit = TVXSIDataSet::Create<TIAR1Helper>();
    visit->LoadByRegistration(registration);
    // Checking IAR01 as well as emptiness also refuses a row that loaded but belongs to another
    // registration.
    visit->First();
    // A registration that is gone loads as an empty row.
    if (visit->IsEmpty() || visit->FieldByName("IAR01").AsInteger() != registration)
        throw VxError(vx::Format("该记录的医保登记(IAR01=%d)已不存在，不能%s！",
                                 {vx::Variant(registration), vx::Variant(action)}));
    return visit;
}

} // namespace

OutChargeRecLogic::OutChargeRecLogic(windows::ClerkUi ui,
                                     std::unique_ptr<windows::InsuranceCentre> centre,
                                     std::unique_ptr<data::DataPort> data)
    : m_ui(std::move(ui)), m_centre(std::move(centre)), m_data(std::move(data)),
      m_context(*m_data, *m_centre, m_ui, Caption) {
    // Every scroll of the list re-derives the repair flags. Scrolls during a load are ignored by
    // CurrentRowChanged, so Load and Reload call it themselves afterwards.
    kbmOutChargeRec.Handlers().afterScroll = [this](MemTable&) { CurrentRowChanged(); };
}

OutChargeRecLogic::~OutChargeRecLogic() = default;

void OutChargeRecLogic::Open(vx::DateTime today) {
    // SqlInstitutions takes no arguments. The first institution listed becomes the chosen one, and
    // a value below 1 means none: ShowFirstView then loads nothing and RequireInstitution refuses
    // searches.
    m_data->Rows(outchargerec::SqlInstitutions, {}, kbmIAA1);
    kbmIAA1.First();
    institution = CurrentInt(kbmIAA1, "IAA01");
    // Both dates are today's date part; StatementOf adds a day to end, so the range covers today
    // whole.
    start = end = today.DatePart();
    m_canVoid = m_canComplete = false;
}

void OutChargeRecLogic::ShowFirstView() {
    // Unlike Query, this gives no message when nothing is found.
    if (institution >= 1)
        Load(StatementOf(0));
}

void OutChargeRecLogic::RequireInstitution() {
    if (institution < 1) {
        // Focus moves to the institution control before the refusal is thrown.
        m_context.Focus(outchargerec::InstitutionControl);
        throw VxError("请先选择保险机构！");
    }
}

std::string OutChargeRecLogic::StatementOf(int patient) {
    // The enum value indexes FilterChoices, so Filter's numbering must keep the array's order.
    const outchargerec::FilterChoice& choice = FilterChoices[static_cast<int>(filter)];
    // The upper bound is the start of the day after end: start = end = the 5th gives the 5th
    // 00:00:00 to the 6th 00:00:00.
    const std::string from = DayStart(start), to = DayStart(end.AddDays(1));
    // Patient 0 picks the list statement (institution, from, to). Otherwise the patient statement
    // takes the patient id between institution and dates, in the order FilterChoice documents.
    if (patient == 0) {
        const vx::SqlArg args[] = {institution, from, to};
        return m_data->StatementText(choice.listSql, args);
    }
    const vx::SqlArg args[] = {institution, patient, from, to};
    return m_data->StatementText(choice.patientSql, args);
}

void OutChargeRecLogic::Load(const std::string& statement) {
    {
        // With controls off, the load and First cause no scroll handling. The scope closes before
        // CurrentRowChanged, so that call sees the new rows.
        const ControlsOff suspended(kbmOutChargeRec);
        m_data->TextRows(statement, kbmOutChargeRec);
        kbmOutChargeRec.First();
    }
    // Reload re-runs this exact text after each repair.
    m_lastStatement = statement;
    CurrentRowChanged();
}

void OutChargeRecLogic::Query() {
    RequireInstitution();
    Load(StatementOf(0));
    // The list is already replaced when this refuses, so the window shows the empty result.
    if (!Loaded(kbmOutChargeRec))
        throw VxError("未查找到收费记录，请确认查询起止日期范围是否正确！");
    m_context.Inform("查询完毕！");
}

void OutChargeRecLogic::SearchPatient(std::string& text) {
    // Trimmed in place, so the caller's field holds the text that was searched.
    text = vx::Trim(text);
    if (text.empty())
        return;
    RequireInstitution();
    data::PickedRow row;
    // When Pick returns false the current list stays as it was and no message is shown.
    if (!m_data->Pick({outchargerec::SqlPatientPicker,
                       text,
                       {vx::Variant(institution)},
                       {"VAA01", "VAA05", "VAA03"}},
                      row))
        return;
    // The picked VAA01 selects the patient statement; VAA05 and VAA03 only fill the refusal text.
    Load(StatementOf(windows::IntOf(row["VAA01"])));
    if (!Loaded(kbmOutChargeRec))
        throw VxError(vx::Format(
            "未查找到病人(姓名：%s, 门诊号：%s)收费记录，请确认查询起止日期范围是否正确！",
            {vx::Variant(row["VAA05"]), vx::Variant(row["VAA03"])}));
    m_context.Inform("查询完毕！");
}

void OutChargeRecLogic::CurrentRowChanged() {
    // Skipped during Load and Reload, which call it once their rows are in place.
    if (kbmOutChargeRec.ControlsDisabled())
        return;
    const bool listed = Loaded(kbmOutChargeRec);
    const int state = CurrentInt(kbmOutChargeRec, "IAS31");
    const bool stored = CurrentInt(kbmOutChargeRec, "IAS01") > 0;
    // Only a settlement still standing at the centre can be voided; refunded and reversed ones
    // are done.
    m_canVoid = listed && stored && CurrentInt(kbmOutChargeRec, "VAK01") == 0 &&
                state == TVXSIPayments::Settled;
    // Completing needs only a stored, not-submitted record; VAK01 plays no part here.
    m_canComplete = listed && stored && state == TVXSIPayments::NotSubmitted;
    // commandsChanged is optional; when unset, the flags are still updated.
    if (commandsChanged)
        commandsChanged();
}

void OutChargeRecLogic::Reload() {
    // Nothing has been searched yet, so there is nothing to reload.
    if (m_lastStatement.empty())
        return;
    // The settlement id is taken before the reload so that Locate can return to it; when it is no
    // longer listed, the row stays on the first.
    const int current = CurrentInt(kbmOutChargeRec, "IAS01");
    {
        const ControlsOff suspended(kbmOutChargeRec);
        m_data->TextRows(m_lastStatement, kbmOutChargeRec);
        kbmOutChargeRec.First();
        if (current > 0 && Loaded(kbmOutChargeRec))
            kbmOutChargeRec.Locate("IAS01", current);
    }
    CurrentRowChanged();
}

void OutChargeRecLogic::RequireAge(const char* waitText) {
    const vx::DateTime settledAt = kbmOutChargeRec.FieldByName("IAS28").AsDateTime();
    // Whole minutes by the server's clock, truncated: 179 seconds gives 2, still under a wait of
    // 3, and the message asks for 1 more minute.
    const std::int64_t minutes = (m_data->ServerNow().UnixMs() - settledAt.UnixMs()) / 60000;
    if (minutes < outchargerec::WaitMinutes)
        throw VxError(
            vx::Format(waitText, {vx::Variant(outchargerec::WaitMinutes),
                                  vx::Variant(outchargerec::WaitMinutes - int(minutes))}));
}

void OutChargeRecLogic::ReadStored(TVXSIPayments& payments, const char* action) {
    const int settlement = CurrentInt(kbmOutChargeRec, "IAS01");
    // Reads by the list row's IAS01, so the checks that follow use the stored state, not the
    // list's copy.
    payments.LoadStored(settlement);
    payments.First();
    if (payments.IsEmpty())
        throw VxError(vx::Format("该记录(IAS01=%d)在本院已不存在，不能%s，请重新查询！",
                                 {vx::Variant(settlement), vx::Variant(action)}));
}

CommandResult OutChargeRecLogic::SendAndReload(InsuranceCommand command, int settlementInstitution,
                                               std::string& xml) {
    CommandResult result;
    try {
        // Even when Execute throws, the list is reloaded before the exception goes on, so it shows
        // what the centre left behind either way.
        result = m_centre->Execute(command, settlementInstitution, xml);
    } catch (...) {
        Reload();
        throw;
    }
    Reload();
    return result;
}

void OutChargeRecLogic::Report(CommandResult result, const char* done, const char* notProvided) {
    // Any other result goes to CheckResult.
    if (result == CommandResult::Done)
        m_context.Inform(done);
    else if (result == CommandResult::NotProvided)
        m_context.Inform(notProvided);
    else
        m_context.CheckResult(result);
}

void OutChargeRecLogic::VoidCentreSettlement() {
    if (!Loaded(kbmOutChargeRec))
        throw VxError("请先查找出需要作废的结账记录！");
    const int state = CurrentInt(kbmOutChargeRec, "IAS31");
    // Rows with no stored settlement, rows already settled locally (VAK01 set) and not-submitted
    // rows are outside this repair. Any other state that is not settled has already been voided.
    if (CurrentInt(kbmOutChargeRec, "IAS01") <= 0 || CurrentInt(kbmOutChargeRec, "VAK01") != 0 ||
        state == TVXSIPayments::NotSubmitted)
        throw VxError("本功能只用来作废中心已结账，本地未结账的收费记录！");
    if (state != TVXSIPayments::Settled)
        throw VxError(AlreadyVoidedText);
    // Checked on the list row's IAS28 before anything stored is read.
    RequireAge(VoidWaitText);

    // The payments and the command both use the row's own IAA01.
    const int settlementInstitution = CurrentInt(kbmOutChargeRec, "IAA01");
    const std::unique_ptr<TVXSIPayments> payments = windows::NewPayments(settlementInstitution);
    ReadStored(*payments, "作废");
    // The list's checks are repeated on the stored row, since the settlement may have changed
    // since the search.
    if (StoredInt(*payments, "VAK01") != 0)
        throw VxError("该结账记录已完成本地结账，不能作废！");
    if (StoredInt(*payments, "IAS31") != TVXSIPayments::Settled)
        throw VxError(AlreadyVoidedText);
    const std::unique_ptr<TIAR1Helper> visit =
        StoredVisit(CurrentInt(kbmOutChargeRec, "IAR01"), "作废");

    const auto text = [this](const char* field) { return CurrentText(kbmOutChargeRec, field); };
    const auto number = [this](const char* field) { return CurrentInt(kbmOutChargeRec, field); };
    // ACF01 decides the command: a registration charge (0) becomes a registration cancellation,
    // any other charge an outpatient refund.
    if (number("ACF01") != KindRegistration) {
        auto refund = TVXSIDataSet::Create<TOutRefundParam>();
        // VAK01 0 matches the checks above: the settlement has no local settlement.
        refund->SetVAK01(0);
        refund->SetVAA01(number("VAA01"));
        refund->SetVAA03(text("VAA03"));
        refund->SetVAC01(number("VAC01"));
        refund->SetVAC02(text("VAC02"));
        refund->SetVAA05(text("VAA05"));
        refund->SetBCK01B(number("BCK01"));
        refund->SetBDP02(text("BDP02"));
        refund->SetBCK02B(text("BCK02"));
        refund->SetBCK03B(text("BCK03"));
        refund->SetBCE01A(number("BCE01"));
        refund->SetBCE02A(text("BCE02A"));
        refund->SetBCE03A(text("BCE03A"));
        // Document combines the visit, the stored payments and the refund parameters into the XML
        // that is sent.
        std::string xml = windows::Document(*visit, *payments, *refund);
        Report(SendAndReload(InsuranceCommand::OutpatientRefund, settlementInstitution, xml),
               "退费成功！", "未提供门诊退费接口！");
        // Returning here keeps the registration branch below for registration charges only.
        return;
    }
    auto registration = TVXSIDataSet::Create<TOutptRegParam>();
    registration->SetVAA01(number("VAA01"));
    registration->SetVAA03(text("VAA03"));
    registration->SetVAC01Value(number("VAC01"));
    registration->SetVAC02(text("VAC02"));
    registration->SetVAA05(text("VAA05"));
    registration->SetBDP02(text("BDP02"));
    registration->SetABW01(text("ABW01"));
    registration->SetBCE01A(number("BCE01"));
    registration->SetBCE02A(text("BCE02A"));
    registration->SetBCE03A(text("BCE03A"));
    std::string xml = windows::Document(*visit, *payments, *registration);
    Report(
        SendAndReload(InsuranceCommand::OutpatientCancelRegistration, settlementInstitution, xml),
        "挂号退费成功！", "未提供门诊挂号退费接口！");
}

void OutChargeRecLogic::CompleteUnsubmitted() {
    if (!Loaded(kbmOutChargeRec))
        throw VxError("请先查找出未提交收退费记录！");
    // Only not-submitted rows qualify. The list row's IAS01 is not checked here; ReadStored
    // refuses an id with no stored row.
    if (CurrentInt(kbmOutChargeRec, "IAS31") != TVXSIPayments::NotSubmitted)
        throw VxError("本功能只用来处理未提交收退费记录！");
    RequireAge(CompleteWaitText);

    const int settlementInstitution = CurrentInt(kbmOutChargeRec, "IAA01");
    const std::unique_ptr<TVXSIPayments> payments = windows::NewPayments(settlementInstitution);
    ReadStored(*payments, "处理");
    // Re-checked on the stored row, so a record submitted since the search is refused.
    if (StoredInt(*payments, "IAS31") != TVXSIPayments::NotSubmitted)
        throw VxError("该结账记录已提交！");
    const std::unique_ptr<TIAR1Helper> visit =
        StoredVisit(CurrentInt(kbmOutChargeRec, "IAR01"), "处理");

    auto registration = TVXSIDataSet::Create<TOutptRegParam>();
    registration->SetVAA01(CurrentInt(kbmOutChargeRec, "VAA01"));
    registration->SetVAA03(CurrentText(kbmOutChargeRec, "VAA03"));
    registration->SetVAC01Value(CurrentInt(kbmOutChargeRec, "VAC01"));
    registration->SetVAA05(CurrentText(kbmOutChargeRec, "VAA05"));
    registration->SetBDP02(CurrentText(kbmOutChargeRec, "BDP02"));
    registration->SetABW01(CurrentText(kbmOutChargeRec, "ABW01"));
    // VAA10 is filled for this command, while VAC02 is not.
    registration->SetVAA10(CurrentInt(kbmOutChargeRec, "VAA10"));
    registration->SetBCE01A(CurrentInt(kbmOutChargeRec, "BCE01"));
    registration->SetBCE02A(CurrentText(kbmOutChargeRec, "BCE02A"));
    registration->SetBCE03A(CurrentText(kbmOutChargeRec, "BCE03A"));
    // Here the registration parameters come first in Document, ahead of the visit and the
    // payments.
    std::string xml = windows::Document(*registration, *visit, *payments);
    Report(SendAndReload(InsuranceCommand::OutpatientUnsubmitted, settlementInstitution, xml),
           "处理成功！", "未提供处理未提交收退费记录的接口！");
}

} // namespace vx
