#include "windows/outcheckout/OutCheckoutLogic.h"

#include "data/TCoreDM.h"
#include "errors/VxError.h"
#include "frame/TVxApplication.h"
#include "insurance/TVXSIAdapter.h"
#include "records/RecordServices.h"
#include "records/TOutptRegParam.h"
#include "records/TPersonalInfo.h"
#include "records/TVXSIPayments.h"
#include "services/TVXDataPicker.h"
#include "tables/TIAR1Helper.h"
#include "text/Format.h"
#include "text/Utf8.h"
#include "windows/outcheckout/OutCheckoutSupport.h"
#include "xml/XmlDocument.h"

#include <algorithm>
#include <cctype>
#include <set>

using vx::VxError;
using namespace outcheckout;

namespace {

constexpr const char* NotProvided = "保险机构不支持该业务！";

class AdapterCentre final : public OutCheckoutCentre {
public:
    int Execute(int code, int institution, std::string& xml) override {
        return SIAdapter().Execute(code, institution, xml);
    }
    std::string LastError() const override { return SIAdapter().LastError(); }
    int DefaultInstitution(vx::MemTable& institutions) override {
        return SIAdapter().DefaultInstitution(&institutions);
    }
};

std::string Trimmed(const std::string& text) {
    return vx::Trim(text);
}

bool Empty(vx::DateTime date) {
    return date.UnixMs() == 0;
}

} // namespace

std::unique_ptr<OutCheckoutCentre> MakeAdapterCentre() {
    return std::make_unique<AdapterCentre>();
}

std::string DetailTablesFor(const std::string& text, int parts) {
    if (parts != 1 && parts != 2)
        return text;
    const std::pair<const char*, const char*> swaps[] = {
        {"V_VAJ_FULL", parts == 1 ? "VAJ1" : "VAJ1_2"},
        {"V_VAI_FULL", parts == 1 ? "VAI1" : "VAI1_2"}};
    std::string result = text;
    for (const auto& [from, to] : swaps) {
        std::string lower = result;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return char(std::tolower(c)); });
        std::string key = from;
        std::transform(key.begin(), key.end(), key.begin(),
                       [](unsigned char c) { return char(std::tolower(c)); });
        std::string out;
        std::size_t start = 0;
        for (std::size_t at = lower.find(key); at != std::string::npos;
             at = lower.find(key, start)) {
            out.append(result, start, at - start).append(to);
            start = at + key.size();
        }
        out.append(result, start, std::string::npos);
        result = std::move(out);
    }
    return result;
}

OutCheckoutLogic::OutCheckoutLogic(OutCheckoutUi ui, std::unique_ptr<OutCheckoutCentre> centre)
    : m_ui(std::move(ui)), m_centre(centre ? std::move(centre) : MakeAdapterCentre()),
      m_regVisit(TVXSIDataSet::Create<TIAR1Helper>()),
      m_setVisit(TVXSIDataSet::Create<TIAR1Helper>()) {
    kbmVAK1.Handlers().afterScroll = [this](vx::MemTable&) {
        if (m_ui.guard)
            m_ui.guard([this] { OnCheckoutScrolled(); });
        else
            OnCheckoutScrolled();
    };
}

OutCheckoutLogic::~OutCheckoutLogic() {
    kbmVAK1.Handlers().afterScroll = nullptr;
}

// --- shared pieces ---------------------------------------------------------------------------

void OutCheckoutLogic::Open(vx::DateTime today) {
    const vx::DateTime day = today.DatePart();
    regDate = day;
    settleStart = day.AddDays(-7);
    settleEnd = day;
    refundStart = day.AddDays(-7);
    refundEnd = day;
    CoreDM().OpenSQLNumberIntoMemTable(kbmIAA1, SqlInstitutions, nullptr, false, true, false);
    kbmIAA1.First();
    const int first = Loaded(kbmIAA1) ? CurrentInt(kbmIAA1, "IAA01") : 0;
    refundInstitution = first;
    for (Page page : {Page::Registration, Page::Settlement})
        ChangeInstitution(page, first);
}

void OutCheckoutLogic::ChangeInstitution(Page page, int institution) {
    OutCheckoutPanel& panel = Panel(page);
    panel.SetValue("IAA01", vx::Variant(institution));
    LoadPanelLists(panel, institution);
}

void OutCheckoutLogic::LoadPanelLists(OutCheckoutPanel& panel, int institution) {
    if (institution <= 0) {
        if (panel.SubCentres().Active())
            panel.SubCentres().EmptyTable();
        if (panel.Categories().Active())
            panel.Categories().EmptyTable();
        return;
    }
    TCoreDM& dm = CoreDM();
    const SqlArg id(institution);
    dm.OpenFormattedSQLIntoMemTable(panel.SubCentres(), std::span(&id, 1), nullptr, false, true,
                                    false, SqlSubCentres);
    const SqlArg categoryArgs[] = {SqlArg(institution), SqlArg(1)};
    dm.OpenFormattedSQLIntoMemTable(panel.Categories(), categoryArgs, nullptr, false, true, false,
                                    SqlCategories);
}

void OutCheckoutLogic::ClearPanel(Page page) {
    Panel(page).Clear();
    Visit(page).EmptyTable();
}

void OutCheckoutLogic::ShowVisitIn(Page page) {
    OutCheckoutPanel& panel = Panel(page);
    TIAR1Helper& visit = Visit(page);
    if (visit.IsEmpty()) {
        ClearPanel(page);
        return;
    }
    visit.First();
    const int institution = visit.GetIAA01();
    if (institution != panel.Institution())
        ChangeInstitution(page, institution);
    panel.ReadFrom(visit);
}

TIAR1Helper& OutCheckoutLogic::RecordFor(Page page, int visitId) {
    TIAR1Helper& visit = Visit(page);
    int& owner = RecordOwner(page);
    if (owner != visitId) {
        visit.EmptyTable();
        owner = visitId;
    }
    if (!visit.IsEmpty()) {
        visit.First();
        const int held = visit.GetVAA07();
        if (held != 0 && held != visitId)
            visit.EmptyTable();
    }
    return visit;
}

int OutCheckoutLogic::CurrentVisit(Page page) const {
    return page == Page::Registration ? CurrentInt(kbmMZGH, "VAC01") : m_setVisitId;
}

std::vector<OutCheckoutLogic::StoredVisit> OutCheckoutLogic::StoredRecords(int visitId) const {
    vx::MemTable rows;
    CoreDM().OpenSQLTextIntoMemTable(
        rows,
        vx::Format("Select IAR01, ACF01, IAR32 from IAR1 where VAA07=%d order by IAR01 desc",
                   {vx::Variant(visitId)}),
        nullptr, false, true, false);
    std::vector<StoredVisit> records;
    for (rows.First(); !rows.Eof(); rows.Next())
        records.push_back(
            {CurrentInt(rows, "IAR01"), CurrentInt(rows, "ACF01"), CurrentInt(rows, "IAR32")});
    return records;
}

void OutCheckoutLogic::KeepOnlyOpenRecord(TIAR1Helper& visit, int visitId, int kind) {
    if (visit.IsEmpty())
        return;
    visit.First();
    const int held = visit.GetVAA07();
    const bool open =
        visit.GetIAR01() > 0 && visit.GetInt("ACF01") == kind && (held == 0 || held == visitId) &&
        (visit.GetIAR32() == VisitNew || (kind == 1 && visit.GetIAR32() == VisitRegistered));
    if (open)
        return;
    // A cancelled, settled or other kind of record stays as it is stored; this one is new.
    visit.SetValue("IAR01", vx::Variant());
    visit.SetIAR32(VisitNew);
    visit.PostIfEditing();
}

void OutCheckoutLogic::NeedInstitution(Page page, int institution) const {
    if (institution >= 1)
        return;
    if (m_ui.focus)
        m_ui.focus(page == Page::Registration ? "cvg_Insure.IAA01" : "cvg_Insure_MZJS.IAA01");
    throw VxError("请选择保险机构！");
}

bool OutCheckoutLogic::Pick(const OutCheckoutPick& pick, OutCheckoutPicked& row) {
    if (m_ui.pick)
        return m_ui.pick(pick, row);
    TVXDataPicker& picker = VxDataPicker();
    std::vector<TPickArg> args;
    for (const vx::Variant& value : pick.args)
        args.emplace_back(value);
    if (!picker.Pick(nullptr, pick.sqlNumber, pick.text, vx::Variant(), args, {}, {}, 0, {}))
        return false;
    for (const std::string& field : pick.fields)
        row[field] = picker.PickedText(field);
    return true;
}

std::vector<vx::Variant> OutCheckoutLogic::DateRange(vx::DateTime from, vx::DateTime to) const {
    // Day bounds as bound values: the whole first day through the last second of the last.
    const vx::DateTime start = from.DatePart();
    const vx::DateTime end = to.DatePart().AddMs(86400000 - 1000);
    return {vx::Variant(start), vx::Variant(end)};
}

void OutCheckoutLogic::CheckResult(int result) {
    switch (result) {
    case 1:
        return;
    case 2:
        throw vx::VxAbort();
    case 3: {
        const std::string error = m_centre->LastError();
        throw VxError(error.empty() ? "保险接口调用失败！" : error);
    }
    default:
        throw VxError(NotProvided);
    }
}

void OutCheckoutLogic::Inform(const std::string& text) {
    if (m_ui.inform)
        m_ui.inform(text, Caption);
}

// --- disease picker and card ------------------------------------------------------------------

void OutCheckoutLogic::PickDisease(Page page, const std::string& text) {
    OutCheckoutPanel& panel = Panel(page);
    NeedInstitution(page, panel.Institution());
    const std::string typed = Trimmed(text);
    if (typed.empty()) {
        if (m_ui.focus)
            m_ui.focus(page == Page::Registration ? "cvg_Insure.IAD04" : "cvg_Insure_MZJS.IAD04");
        return;
    }
    OutCheckoutPicked row;
    if (!Pick({SqlDiseases, typed, {vx::Variant(panel.Institution())}, {"IAD03", "IAD04"}}, row))
        return;
    panel.SetValue("IAD03", vx::Variant(row["IAD03"]));
    panel.SetValue("IAD04", vx::Variant(row["IAD04"]));
}

void OutCheckoutLogic::ReadCard(Page page) {
    OutCheckoutPanel& panel = Panel(page);
    vx::MemTable& source = page == Page::Registration ? kbmMZGH : kbmVAK1;
    if (!Loaded(source))
        throw VxError(page == Page::Registration ? "请检索需要的挂号记录" : "请先检索门诊结算记录");
    if (panel.Institution() <= 0) {
        const int chosen = m_centre->DefaultInstitution(kbmIAA1);
        if (chosen > 0)
            ChangeInstitution(page, chosen);
        NeedInstitution(page, panel.Institution());
    }

    auto person = TVXSIDataSet::Create<TPersonalInfo>();
    person->SetLocation(page == Page::Registration ? TPersonalInfo::OutpatientRegistration
                                                   : TPersonalInfo::OutpatientCheckout);
    const std::string rowName = CurrentText(source, "VAA05");
    person->SetPtName(rowName);
    person->SetIDNumber(CurrentText(source, "VAA15"));
    person->SetPtType(CurrentText(source, "BDP02"));

    TIAR1Helper& visit = RecordFor(page, CurrentVisit(page));
    for (const char* field : {"IAA01", "IAB02", "IAK04", "IAK05", "IAI03"})
        visit.SetValue(field, panel.Value(field));
    visit.PostIfEditing();

    std::string xml = Document(*person, visit);
    const int result = m_centre->Execute(CmdReadCard, panel.Institution(), xml);
    CheckResult(result);

    vx::ComPtr<vx::hostapi::TVXXMLDocument> answer = ParseAnswer(xml);
    person->ReadXML(*answer, TPersonalInfo::NodePath);
    MergeVisitAnswer(visit, *answer);
    const std::string cardName = person->IsEmpty() ? std::string() : person->PtName();
    if (!rowName.empty() && !cardName.empty() && rowName != cardName && m_ui.warn)
        m_ui.warn(vx::Format(
            "当前病人姓名：%s，医保读卡返回姓名为:%s，不一致，请注意是否符合医保报销政策！",
            {vx::Variant(rowName), vx::Variant(cardName)}));
    if (visit.IsEmpty())
        return;
    for (const char* field :
         {"IAB02", "IAK04", "IAK05", "IAI03", "IAR43", "IAR33", "IAR45", "IAR25", "IAD03", "IAD04",
          "IAC02", "IAC03", "IAK22", "IAR27", "IAR29", "IAR30", "IAR31"})
        if (!visit.IsNullValue(field))
            panel.SetValue(field, visit.FieldByName(field).Value());
}

// --- registration page ------------------------------------------------------------------------

void OutCheckoutLogic::SearchRegistration(const std::string& text) {
    if (Empty(regDate))
        throw VxError("挂号日期不能为空！");
    const std::string typed = Trimmed(text);
    if (typed.empty())
        return;
    OutCheckoutPicked row;
    if (!Pick({SqlRegistrations, typed, DateRange(regDate, regDate), {"VAA01", "VAC01"}}, row))
        return;
    const int visitId = IntOf(row["VAC01"]);
    TCoreDM& dm = CoreDM();
    {
        auto query = dm.NewQuery(true);
        query->SetText(dm.GetSQL(SqlRegistrations));
        if (query->FindParam("VAC01"))
            query->SetParam("VAC01", vx::Variant(visitId));
        dm.ExecuteDataSet(*query, true, 4, "挂号信息", true, false, false);
        kbmMZGH.LoadFromRowSource(*query, vx::LoadMode::Rebuild, true);
    }
    RecordFor(Page::Registration, visitId).LoadByVisit(visitId);
    ShowVisitIn(Page::Registration);
}

void OutCheckoutLogic::Register() {
    OutCheckoutPanel& panel = m_regPanel;
    if (!Loaded(kbmMZGH))
        throw VxError("请检索需要的挂号记录");
    if (!panel.HasInsuranceNumber())
        throw VxError("请先医保刷卡");
    NeedInstitution(Page::Registration, panel.Institution());
    const int visitId = CurrentInt(kbmMZGH, "VAC01");
    for (const StoredVisit& stored : StoredRecords(visitId)) {
        if (stored.state == VisitSettled)
            throw VxError("当前就诊已医保结算，不能再医保挂号！");
        if (stored.kind == 0 && stored.state == VisitRegistered)
            throw VxError("当前挂号已医保挂号，不能重复医保挂号！");
    }

    TIAR1Helper& visit = RecordFor(Page::Registration, visitId);
    if (panel.RegistrationId() > 0)
        visit.LoadByRegistration(panel.RegistrationId());
    KeepOnlyOpenRecord(visit, visitId, 0);
    visit.SetValue("VAA01", vx::Variant(CurrentInt(kbmMZGH, "VAA01")));
    visit.SetValue("VAA07", vx::Variant(visitId));
    visit.SetValue("ACF01", vx::Variant(0));
    panel.WriteTo(visit, true);
    visit.PostIfEditing();

    vx::MemTable bill;
    CoreDM().OpenSQLTextIntoMemTable(
        bill,
        vx::Format("Select VAI01, VAI22 from VAI1 with(nolock) where VAA07 = %d and VAI16=2 and "
                   "VAI18=1",
                   {vx::Variant(visitId)}),
        nullptr, false, true, false);
    bill.First();
    const int billId = Loaded(bill) ? CurrentInt(bill, "VAI01") : 0;
    const vx::Currency amount =
        Loaded(bill) ? bill.FieldByName("VAI22").AsCurrency() : vx::Currency();

    visit.Save();

    TVXSIPayments& pay = StartPaymentRow(visit, billId, 0, amount, std::to_string(billId));
    pay.SetIAS32(visit.GetIAR33());
    pay.SetIAS33(visit.GetIAR33());
    pay.Post();

    auto reg = TVXSIDataSet::Create<TOutptRegParam>();
    reg->SetVAC01(visitId);
    reg->SetBillNo("");
    reg->SetAloneCall(1);

    std::string xml = Document(*reg, pay, visit);
    const int result = m_centre->Execute(CmdRegister, visit.GetIAA01(), xml);
    CheckResult(result);
    vx::ComPtr<vx::hostapi::TVXXMLDocument> answer = ParseAnswer(xml);
    MergeVisitAnswer(visit, *answer);
    visit.SetIAR32(VisitRegistered);
    visit.Save();

    Inform("医保挂号成功！");
    ClearPanel(Page::Registration);
    if (kbmMZGH.Active())
        kbmMZGH.EmptyTable();
}

void OutCheckoutLogic::CancelRegistration() {
    OutCheckoutPanel& panel = m_regPanel;
    if (!Loaded(kbmMZGH))
        throw VxError("请检索需要的退号记录");
    if (!panel.HasInsuranceNumber())
        throw VxError("请先医保刷卡");
    if (panel.RegistrationId() < 1)
        throw VxError("当前挂号记录无医保挂号，无需医保退号！");

    const int visitId = CurrentInt(kbmMZGH, "VAC01");
    TIAR1Helper& visit = RecordFor(Page::Registration, visitId);
    visit.LoadByRegistration(panel.RegistrationId());
    visit.First();
    if (visit.GetVAA07() != visitId || visit.GetInt("ACF01") != 0)
        throw VxError("当前医保登记不是该挂号的医保挂号记录，不能医保退号！");
    switch (visit.GetIAR32()) {
    case VisitRegistered:
        break;
    case VisitCancelled:
        throw VxError("当前挂号记录已医保退号！");
    case VisitSettled:
        throw VxError("当前就诊已医保结算，不能医保退号！");
    default:
        throw VxError("当前挂号记录未完成医保挂号，无需医保退号！");
    }
    auto reg = TVXSIDataSet::Create<TOutptRegParam>();
    reg->SetVAC01(visitId);
    reg->SetAloneCall(1);
    std::string xml = Document(*reg, visit);
    const int result = m_centre->Execute(CmdCancel, visit.GetIAA01(), xml);
    CheckResult(result);
    visit.SetIAR32(VisitCancelled);
    visit.Save();

    Inform("医保退号成功！");
    ClearPanel(Page::Registration);
    if (kbmMZGH.Active())
        kbmMZGH.EmptyTable();
}
