#pragma once
// One memory-table field as the host's IVXField. The field is not owned: the adapter must not
// outlive its table (the host releases it when its dialog closes). Whatever a method's body
// throws is answered E_UNEXPECTED (CallGuarded), as the host expects of every adapter.
#include "com/ComObject.h"
#include "hostapi/DataSetInterfaces.h"
#include "memtable/Field.h"

namespace vx {

class TVXFieldAdapter final : public vx::hostapi::IVXField, public vx::ComObjectBase {
public:
    explicit TVXFieldAdapter(vx::Field& field) : m_field(&field) {}
    VX_IMPLEMENT_IUNKNOWN

    vx::HRESULT FieldName(std::string& name) override;
    vx::HRESULT DataType(int& type) override;
    vx::HRESULT Size(int& size) override;
    vx::HRESULT FieldNo(int& number) override;
    vx::HRESULT GetAsVariant(vx::Variant& value) override;
    vx::HRESULT SetAsVariant(const vx::Variant& value) override;
    vx::HRESULT GetAsWideString(std::string& value) override;
    vx::HRESULT SetAsWideString(const std::string& value) override;
    vx::HRESULT IsNull(vx::VxBool16& isNull) override;
    vx::HRESULT GetAsInteger(int& value) override;
    vx::HRESULT SetAsInteger(int value) override;
    vx::HRESULT GetAsFloat(double& value) override;
    vx::HRESULT SetAsFloat(double value) override;
    vx::HRESULT GetAsBoolean(vx::VxBool16& value) override;
    vx::HRESULT SetAsBoolean(vx::VxBool16 value) override;

protected:
    void* FindInterface(const vx::GUID& iid) override;

private:
    vx::Field* m_field;
};

} // namespace vx
