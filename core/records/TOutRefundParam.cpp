/*
 * Gives the refund request its fixed field list and a setter for each field callers fill, each
 * writing the current row through SetRowValue.
 */
#include "records/TOutRefundParam.h"

#include "records/RecordFields.h"

using vx::FieldType;
using vx::core::FieldSpec;
using vx::core::SetRowValue;

namespace {

// Seventeen fields; integers carry no width, and text fields give their width as the third value.
constexpr FieldSpec kFields[] = {
    {"VAA01", FieldType::Integer},         {"VAA03", FieldType::String, 20},
    {"VAC01", FieldType::Integer},         {"VAC02", FieldType::String, 20},
    {"VAA05", FieldType::String, 64},      {"BCK01B", FieldType::Integer},
    {"BCK02B", FieldType::String, 10},     {"BCK03B", FieldType::String, 64},
    {"BCE01A", FieldType::Integer},        {"BCE02A", FieldType::String, 20},
    {"BCE03A", FieldType::String, 20},     {"VAK01", FieldType::Integer},
    {"BDP02", FieldType::String, 50},      {"VAC74", FieldType::String, 20},
    {"PartialRefund", FieldType::Integer}, {"AloneCall", FieldType::Integer},
    {"Cli_Location", FieldType::Integer},
};

} // namespace

// Adds the fields only; the table is not opened here.
void TOutRefundParam::CreateFields() {
    vx::core::AddFields(Table(), kFields);
}

void TOutRefundParam::SetAloneCall(int v) {
    SetRowValue(*this, "AloneCall", v);
}
void TOutRefundParam::SetBCE01A(int v) {
    SetRowValue(*this, "BCE01A", v);
}
void TOutRefundParam::SetBCE02A(const std::string& v) {
    SetRowValue(*this, "BCE02A", v);
}
void TOutRefundParam::SetBCE03A(const std::string& v) {
    SetRowValue(*this, "BCE03A", v);
}
void TOutRefundParam::SetBCK01B(int v) {
    SetRowValue(*this, "BCK01B", v);
}
void TOutRefundParam::SetBCK02B(const std::string& v) {
    SetRowValue(*this, "BCK02B", v);
}
void TOutRefundParam::SetBCK03B(const std::string& v) {
    SetRowValue(*this, "BCK03B", v);
}
void TOutRefundParam::SetBDP02(const std::string& v) {
    SetRowValue(*this, "BDP02", v);
}
void TOutRefundParam::SetVAA01(int v) {
    SetRowValue(*this, "VAA01", v);
}
void TOutRefundParam::SetVAA03(const std::string& v) {
    SetRowValue(*this, "VAA03", v);
}
void TOutRefundParam::SetVAA05(const std::string& v) {
    SetRowValue(*this, "VAA05", v);
}
void TOutRefundParam::SetVAC01(int v) {
    SetRowValue(*this, "VAC01", v);
}
void TOutRefundParam::SetVAC02(const std::string& v) {
    SetRowValue(*this, "VAC02", v);
}
// VAK01 is the only refund field that the checkout request does not also carry.
void TOutRefundParam::SetVAK01(int v) {
    SetRowValue(*this, "VAK01", v);
}
