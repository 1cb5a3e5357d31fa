/*
 * Exposes one memory-table field to the host. Each IVXField method reads or writes the wrapped
 * field inside CallGuarded and copies the result into its out parameter; the adapter keeps no
 * state beyond the field pointer.
 */
#include "data/adapters/TVXFieldAdapter.h"

#include "com/Boundary.h"

namespace vx {

void* TVXFieldAdapter::FindInterface(const GUID& iid) {
    // Only IUnknown and IVXField are answered, both with the same pointer.
    if (iid == IID_IUnknown || iid == IidOf<hostapi::IVXField>())
        return static_cast<hostapi::IVXField*>(this);
    return nullptr;
}

HRESULT TVXFieldAdapter::FieldName(std::string& name) {
    return CallGuarded([&] { name = m_field->Name(); });
}
HRESULT TVXFieldAdapter::DataType(int& type) {
    // The field's type enum is passed on as its integer value.
    return CallGuarded([&] { type = static_cast<int>(m_field->Type()); });
}
HRESULT TVXFieldAdapter::Size(int& size) {
    return CallGuarded([&] { size = m_field->Size(); });
}
HRESULT TVXFieldAdapter::FieldNo(int& number) {
    return CallGuarded([&] { number = m_field->FieldNo(); });
}
HRESULT TVXFieldAdapter::GetAsVariant(Variant& value) {
    return CallGuarded([&] { value = m_field->Value(); });
}
HRESULT TVXFieldAdapter::SetAsVariant(const Variant& value) {
    return CallGuarded([&] { m_field->SetValue(value); });
}
HRESULT TVXFieldAdapter::GetAsWideString(std::string& value) {
    return CallGuarded([&] { value = m_field->AsString(); });
}
HRESULT TVXFieldAdapter::SetAsWideString(const std::string& value) {
    return CallGuarded([&] { m_field->SetAsString(value); });
}
HRESULT TVXFieldAdapter::IsNull(VxBool16& isNull) {
    // Booleans cross the interface as VX_TRUE16 or VX_FALSE16.
    return CallGuarded([&] { isNull = m_field->IsNull() ? VX_TRUE16 : VX_FALSE16; });
}
HRESULT TVXFieldAdapter::GetAsInteger(int& value) {
    return CallGuarded([&] { value = m_field->AsInteger(); });
}
HRESULT TVXFieldAdapter::SetAsInteger(int value) {
    return CallGuarded([&] { m_field->SetAsInteger(value); });
}
HRESULT TVXFieldAdapter::GetAsFloat(double& value) {
    return CallGuarded([&] { value = m_field->AsFloat(); });
}
HRESULT TVXFieldAdapter::SetAsFloat(double value) {
    return CallGuarded([&] { m_field->SetAsFloat(value); });
}
HRESULT TVXFieldAdapter::GetAsBoolean(VxBool16& value) {
    return CallGuarded([&] { value = m_field->AsBoolean() ? VX_TRUE16 : VX_FALSE16; });
}
HRESULT TVXFieldAdapter::SetAsBoolean(VxBool16 value) {
    // Any nonzero value counts as true, not only VX_TRUE16.
    return CallGuarded([&] { m_field->SetAsBoolean(value != 0); });
}

} // namespace vx
