/*
 * Gives the card-reading record its twelve fields and an empty row at creation; the setters and
 * getters then work on that row by field name.
 */
#include "records/TPersonalInfo.h"

#include "records/RecordFields.h"

using vx::FieldType;
using vx::core::FieldSpec;

namespace {

constexpr FieldSpec kFields[] = {
    {"Location", FieldType::Integer},     {"PtName", FieldType::String, 64},
    {"Sex", FieldType::Integer},          {"BirthDay", FieldType::DateTime},
    {"Age", FieldType::Integer},          {"IDNumber", FieldType::String, 20},
    {"Folk", FieldType::String, 34},      {"Address", FieldType::String, 128},
    {"PtType", FieldType::String, 50},    {"ownPay", FieldType::Integer},
    {"PtPayType", FieldType::String, 50}, {"UpdateFlag", FieldType::Integer},
};

} // namespace

void TPersonalInfo::CreateFields() {
    vx::MemTable& table = Table();
    vx::core::AddFields(table, kFields);
    table.Open();
    // The row is posted with no values set, so the getters can be called before any setter has
    // run.
    table.Append();
    table.Post();
}

// Location is stored as the plain int; the Place values in the header are not checked here.
void TPersonalInfo::SetLocation(int location) {
    vx::core::SetRowValue(*this, "Location", location);
}
void TPersonalInfo::SetPtName(const std::string& name) {
    vx::core::SetRowValue(*this, "PtName", name);
}
void TPersonalInfo::SetIDNumber(const std::string& idNumber) {
    vx::core::SetRowValue(*this, "IDNumber", idNumber);
}
void TPersonalInfo::SetPtType(const std::string& type) {
    vx::core::SetRowValue(*this, "PtType", type);
}

std::string TPersonalInfo::PtName() const {
    return FieldByName("PtName").AsString();
}
std::string TPersonalInfo::IDNumber() const {
    return FieldByName("IDNumber").AsString();
}
