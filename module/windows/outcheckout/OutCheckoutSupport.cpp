#include "windows/outcheckout/OutCheckoutSupport.h"

#include "errors/VxError.h"
#include "records/TVXSIPayments.h"
#include "tables/TIAR1Helper.h"
#include "text/Utf8.h"

namespace vx::outcheckout {

int IntOf(const std::string& text) {
    try {
        return text.empty() ? 0 : std::stoi(text);
    } catch (const std::exception&) {
        return 0;
    }
}

vx::ComPtr<vx::hostapi::TVXXMLDocument> ParseAnswer(const std::string& xml) {
    vx::ComPtr<vx::hostapi::TVXXMLDocument> document = vx::core::CreateXmlDocument();
    if (vx::Failed(document->LoadXML(xml)))
        throw vx::VxError("保险接口返回的数据不是有效的XML文档！");
    return document;
}

bool IsWindowOwned(std::string_view field) {
    for (const char* owned : {"IAR01", "ACF01", "VAA01", "VAA07", "IAA01", "IAR32"})
        if (vx::SameTextIgnoringCase(field, owned))
            return true;
    return false;
}

bool MergeVisitAnswer(TIAR1Helper& visit, vx::hostapi::TVXXMLDocument& answer) {
    vx::ComPtr<vx::hostapi::TVXXMLNode> node;
    if (vx::Failed(answer.SelectNode(TIAR1Helper::NodePath, node.Put())) || !node)
        return false;
    auto answered = TVXSIDataSet::Create<TIAR1Helper>();
    answered->ReadXML(answer, TIAR1Helper::NodePath);
    if (answered->IsEmpty())
        return false;
    answered->First();
    visit.PostIfEditing();
    if (visit.IsEmpty())
        visit.Append();
    else
        visit.First();
    for (int i = 0; i < answered->Table().FieldCount(); ++i) {
        const vx::Field& field = answered->Fields(i);
        if (field.IsNull() || IsWindowOwned(field.Name()))
            continue;
        visit.SetValue(field.Name(), field.Value());
    }
    visit.PostIfEditing();
    return true;
}

std::vector<vx::Variant> DateRange(vx::DateTime from, vx::DateTime to) {
    const vx::DateTime start = from.DatePart();
    const vx::DateTime end = to.DatePart().AddMs(86400000 - 1000);
    return {vx::Variant(start), vx::Variant(end)};
}

std::unique_ptr<TVXSIPayments> NewPayments(int institution) {
    auto payments = std::make_unique<TVXSIPayments>();
    payments->AfterConstruction();
    payments->SetInstitution(institution);
    return payments;
}

void StartPaymentRow(TVXSIPayments& pay, const TIAR1Helper& visit, int billId, int kind,
                     vx::Currency amount, const std::string& billIds) {
    pay.EmptyTable();
    pay.Append();
    pay.SetVAI01(billId);
    pay.SetACF01(kind);
    PaymentsHelper().FillFromRegistration(pay, visit);
    pay.SetIAS26(0);
    pay.SetIAS31(0);
    for (auto setter :
         {&TVXSIPayments::SetIAS37, &TVXSIPayments::SetIAS38, &TVXSIPayments::SetIAS39,
          &TVXSIPayments::SetIAS40, &TVXSIPayments::SetIAS41, &TVXSIPayments::SetIAS42,
          &TVXSIPayments::SetIAQ13})
        (pay.*setter)(amount);
    pay.SetVAI01C(billIds);
    pay.SetIsSuccess(0);
}

std::string MoneyText(const vx::Variant& value) {
    if (value.IsNull())
        return {};
    if (value.IsText() && vx::Trim(value.AsText()).empty())
        return {};
    const std::int64_t scaled = value.AsCurrency().Scaled();
    const std::int64_t magnitude = scaled < 0 ? -scaled : scaled;
    std::string fraction = std::to_string(magnitude % vx::Currency::Scale);
    fraction.insert(0, 4 - fraction.size(), '0');
    while (fraction.size() > 2 && fraction.back() == '0')
        fraction.pop_back();
    return (scaled < 0 ? "-" : "") + std::to_string(magnitude / vx::Currency::Scale) + "." +
           fraction;
}

} // namespace vx::outcheckout
