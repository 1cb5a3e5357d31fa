#include "data/adapters/TVXFieldAdapter.h"

namespace vx {

void* TVXFieldAdapter::FindInterface(const GUID& iid) {
    if (iid == IID_IUnknown || iid == IidOf<hostapi::IVXField>())
        return static_cast<hostapi::IVXField*>(this);
    return nullptr;
}

HRESULT TVXFieldAdapter::FieldName(std::string& name) {
    return AdapterCall([&] { name = m_field->Name(); });
}
HRESULT TVXFieldAdapter::DataType(int& type) {
    return AdapterCall([&] { type = static_cast<int>(m_field->Type()); });
}
HRESULT TVXFieldAdapter::Size(int& size) {
    return AdapterCall([&] { size = m_field->Size(); });
}
HRESULT TVXFieldAdapter::FieldNo(int& number) {
    return AdapterCall([&] { number = m_field->FieldNo(); });
}
HRESULT TVXFieldAdapter::GetAsVariant(Variant& value) {
    return AdapterCall([&] { value = m_field->Value(); });
}
HRESULT TVXFieldAdapter::SetAsVariant(const Variant& value) {
    return AdapterCall([&] { m_field->SetValue(value); });
}
HRESULT TVXFieldAdapter::GetAsWideString(std::string& value) {
    return AdapterCall([&] { value = m_field->AsString(); });
}
HRESULT TVXFieldAdapter::SetAsWideString(const std::string& value) {
    return AdapterCall([&] { m_field->SetAsString(value); });
}
HRESULT TVXFieldAdapter::IsNull(VxBool16& isNull) {
    return AdapterCall([&] { isNull = m_field->IsNull() ? VX_TRUE16 : VX_FALSE16; });
}
HRESULT TVXFieldAdapter::GetAsInteger(int& value) {
    return AdapterCall([&] { value = m_field->AsInteger(); });
}
HRESULT TVXFieldAdapter::SetAsInteger(int value) {
    return AdapterCall([&] { m_field->SetAsInteger(value); });
}
HRESULT TVXFieldAdapter::GetAsFloat(double& value) {
    return AdapterCall([&] { value = m_field->AsFloat(); });
}
HRESULT TVXFieldAdapter::SetAsFloat(double value) {
    return AdapterCall([&] { m_field->SetAsFloat(value); });
}
HRESULT TVXFieldAdapter::GetAsBoolean(VxBool16& value) {
    return AdapterCall([&] { value = m_field->AsBoolean() ? VX_TRUE16 : VX_FALSE16; });
}
HRESULT TVXFieldAdapter::SetAsBoolean(VxBool16 value) {
    return AdapterCall([&] { m_field->SetAsBoolean(value != 0); });
}

} // namespace vx
