/*
 * The refund request has its own row naming the payment record and serial number, and it owns a
 * registration record. Both writing and reading put the refund row first and the registration
 * second, each at its own node, which is the reverse of the checkout request's order.
 */
#include "records/TInptRefundParam.h"

#include "records/RecordFields.h"
#include "records/TInptRegInfo.h"

using vx::FieldType;
using vx::core::FieldSpec;

namespace {

constexpr FieldSpec kFields[] = {
    {"IAS01", FieldType::Integer},
    {"IAS11", FieldType::String, 50},
    {"IAS12", FieldType::String, 50},
};

} // namespace

TInptRefundParam::TInptRefundParam()
    : TVXSIDataSet(NodePath), m_regInfo(TVXSIDataSet::Create<TInptRegInfo>()) {}

TInptRefundParam::~TInptRefundParam() = default;

void TInptRefundParam::CreateFields() {
    vx::core::AddFields(Table(), kFields);
}

void TInptRefundParam::WriteXML(vx::hostapi::TVXXMLDocument& document, const std::string& path) {
    TVXSIDataSet::WriteXML(document, path);
    // An empty path makes the registration write under its own node path.
    m_regInfo->WriteXML(document, "");
}

void TInptRefundParam::ReadXML(vx::hostapi::TVXXMLDocument& document, const std::string& path) {
    TVXSIDataSet::ReadXML(document, path);
    m_regInfo->ReadXML(document, "");
}

void TInptRefundParam::SetIAS01(int v) {
    vx::core::SetRowValue(*this, "IAS01", v);
}
void TInptRefundParam::SetIAS12(const std::string& v) {
    vx::core::SetRowValue(*this, "IAS12", v);
}
