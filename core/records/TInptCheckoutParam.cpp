/*
 * The checkout request owns a registration record that is written and read alongside its own
 * single row of amounts. The registration is handled first and always at its own node, so its
 * element comes before CheckoutInfo. Getters give a default amount on an empty table. Setters
 * follow the shared rule of appending a row when none exists.
 */
#include "records/TInptCheckoutParam.h"

#include "records/RecordFields.h"
#include "records/RecordServices.h"
#include "records/TInptRegInfo.h"
#include "text/Format.h"

using vx::FieldType;
using vx::core::FieldSpec;
using vx::core::SetRowValue;

namespace {

// The four text fields are the only ones with a size; every other field is added without one.
constexpr FieldSpec kFields[] = {
    {"IAS37_Amount", FieldType::Currency},
    {"IAS38_Amount", FieldType::Currency},
    {"IAS39_Amount", FieldType::Currency},
    {"SettleAmount", FieldType::Currency},
    {"SettleCount", FieldType::Integer},
    {"MidCheckout", FieldType::Integer},
    {"CheckoutDate", FieldType::DateTime},
    {"StartBillNo", FieldType::String, 128},
    {"StartReceiptNo", FieldType::String, 128},
    {"AloneCall", FieldType::Integer},
    {"VBL13", FieldType::Currency},
    {"VBL14", FieldType::String, 128},
    {"VBL15", FieldType::String, 32},
};

} // namespace

TInptCheckoutParam::TInptCheckoutParam()
    : TVXSIDataSet(NodePath), m_regInfo(TVXSIDataSet::Create<TInptRegInfo>()) {}

TInptCheckoutParam::~TInptCheckoutParam() = default;

void TInptCheckoutParam::CreateFields() {
    vx::core::AddFields(Table(), kFields);
    // A driver that uses the record without the module's services keeps no log.
    if (vx::core::IRecordServices* services = vx::core::RecordServicesPtr())
        services->WriteModuleLog(
            vx::Format("TInptCheckoutParam创建表结束 FieldCount=%d", {Table().FieldCount()}));
}

void TInptCheckoutParam::WriteXML(vx::hostapi::TVXXMLDocument& document, const std::string& path) {
    // An empty path makes the registration use its own node path rather than this record's.
    m_regInfo->WriteXML(document, "");
    TVXSIDataSet::WriteXML(document, path);
}

void TInptCheckoutParam::ReadXML(vx::hostapi::TVXXMLDocument& document, const std::string& path) {
    m_regInfo->ReadXML(document, "");
    TVXSIDataSet::ReadXML(document, path);
}

vx::Currency TInptCheckoutParam::IAS37_Amount() const {
    // An empty table reads as a default Currency instead of failing on a missing row.
    return IsEmpty() ? vx::Currency() : FieldByName("IAS37_Amount").AsCurrency();
}
vx::Currency TInptCheckoutParam::IAS39_Amount() const {
    return IsEmpty() ? vx::Currency() : FieldByName("IAS39_Amount").AsCurrency();
}

void TInptCheckoutParam::SetAloneCall(int v) {
    SetRowValue(*this, "AloneCall", v);
}
void TInptCheckoutParam::SetCheckoutDate(const vx::DateTime& v) {
    SetRowValue(*this, "CheckoutDate", v);
}
void TInptCheckoutParam::SetIAS37_Amount(vx::Currency v) {
    SetRowValue(*this, "IAS37_Amount", v);
}
void TInptCheckoutParam::SetIAS39_Amount(vx::Currency v) {
    SetRowValue(*this, "IAS39_Amount", v);
}
void TInptCheckoutParam::SetSettleAmount(vx::Currency v) {
    SetRowValue(*this, "SettleAmount", v);
}
void TInptCheckoutParam::SetSettleCount(int v) {
    SetRowValue(*this, "SettleCount", v);
}
void TInptCheckoutParam::SetMidCheckout(bool v) {
    // The flag is stored in an integer field, so true becomes 1 and false becomes 0.
    SetRowValue(*this, "MidCheckout", v ? 1 : 0);
}
