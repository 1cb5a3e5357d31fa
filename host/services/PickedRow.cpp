/*
 * Presents a fixed list of named values as a one-record, read-only IVXDataSet. PickedRowSet
 * answers record and field queries from its vector. Each time a field is asked for, it builds a
 * new PickedField holding a copy of that value, numbered by its position from 1. Navigation,
 * filter, SQL and control calls succeed without effect, the record number is always 1, and calls
 * that would change data return E_FAIL.
 */
#include "services/PickedRow.h"

#include "com/Boundary.h"
#include "com/ComPtr.h"
#include "text/Utf8.h"

namespace vx::host {

using namespace hostapi;

namespace {

class PickedField final : public IVXField, public ComObjectBase {
public:
    PickedField(PickedValue value, int number) : m_value(std::move(value)), m_number(number) {}
    VX_IMPLEMENT_IUNKNOWN

    HRESULT FieldName(std::string& name) override { return Ok(name = m_value.name); }
    HRESULT DataType(int& type) override { return Ok(type = m_value.type); }
    // No size is kept for a picked value, so Size reports 0.
    HRESULT Size(int& size) override { return Ok(size = 0); }
    HRESULT FieldNo(int& number) override { return Ok(number = m_number); }
    HRESULT GetAsVariant(Variant& value) override { return Ok(value = m_value.value); }
    HRESULT SetAsVariant(const Variant&) override { return E_FAIL; }
    HRESULT GetAsWideString(std::string& value) override {
        // Conversions that depend on the value's type run inside CallGuarded rather than through
        // Ok.
        return CallGuarded([&] { value = m_value.value.AsText(); });
    }
    HRESULT SetAsWideString(const std::string&) override { return E_FAIL; }
    HRESULT IsNull(VxBool16& isNull) override {
        return Ok(isNull = m_value.value.IsNull() ? VX_TRUE16 : VX_FALSE16);
    }
    HRESULT GetAsInteger(int& value) override {
        return CallGuarded([&] { value = m_value.value.AsInt(); });
    }
    HRESULT SetAsInteger(int) override { return E_FAIL; }
    HRESULT GetAsFloat(double& value) override {
        return CallGuarded([&] { value = m_value.value.AsDouble(); });
    }
    HRESULT SetAsFloat(double) override { return E_FAIL; }
    HRESULT GetAsBoolean(VxBool16& value) override {
        return CallGuarded([&] { value = m_value.value.AsBool() ? VX_TRUE16 : VX_FALSE16; });
    }
    HRESULT SetAsBoolean(VxBool16) override { return E_FAIL; }

protected:
    void* FindInterface(const GUID& iid) override {
        if (iid == IID_IUnknown || iid == IidOf<IVXField>())
            return static_cast<IVXField*>(this);
        return nullptr;
    }

private:
    // The assignment is evaluated as the argument, so a getter stores its value and returns S_OK
    // in one expression.
    template <class T> static HRESULT Ok(const T&) { return S_OK; }

    PickedValue m_value;
    int m_number;
};

class PickedRowSet final : public IVXDataSet, public ComObjectBase {
public:
    explicit PickedRowSet(std::vector<PickedValue> values) : m_values(std::move(values)) {}
    VX_IMPLEMENT_IUNKNOWN

    HRESULT Active(VxBool16& active) override { return Set(active, VX_TRUE16); }
    // Filter and SQL setters are accepted and forgotten; the getters always give empty text and
    // not filtered.
    HRESULT GetFilter(std::string& filter) override { return Set(filter, std::string()); }
    HRESULT SetFilter(const std::string&) override { return S_OK; }
    HRESULT GetFiltered(VxBool16& filtered) override { return Set(filtered, VX_FALSE16); }
    HRESULT SetFiltered(VxBool16) override { return S_OK; }
    HRESULT GetSQL(std::string& text) override { return Set(text, std::string()); }
    HRESULT SetSQL(const std::string&) override { return S_OK; }
    HRESULT GetRecNo(int& recNo) override { return Set(recNo, 1); }
    // Only record 1 exists. FindInDataSet over this set starts at 1 with a count of 1, so both
    // directions leave the range at once and it finds nothing.
    HRESULT SetRecNo(int recNo) override { return recNo == 1 ? S_OK : E_UNEXPECTED; }
    HRESULT Fields(int index, IVXField** field) override {
        if (!field)
            return E_POINTER;
        *field = nullptr;
        // Indexes count from 0 here, while the field built for index 0 reports FieldNo 1.
        if (index < 0 || index >= int(m_values.size()))
            return E_UNEXPECTED;
        CopyTo(ComPtr<IVXField>(new PickedField(m_values[std::size_t(index)], index + 1)), field);
        return S_OK;
    }
    HRESULT GetFieldValues(const std::string& name, Variant& value) override {
        const int index = IndexOf(name);
        // An unknown name is an error here, unlike FindField, which succeeds with a null field.
        if (index < 0)
            return E_UNEXPECTED;
        value = m_values[std::size_t(index)].value;
        return S_OK;
    }
    HRESULT SetFieldValues(const std::string&, const Variant&) override { return E_FAIL; }
    HRESULT RecordCount(int& count) override { return Set(count, 1); }
    HRESULT Open() override { return S_OK; }
    // ExecSQL reports -1 rows.
    HRESULT ExecSQL(int& rows) override { return Set(rows, -1); }
    HRESULT Append() override { return E_FAIL; }
    HRESULT Insert() override { return E_FAIL; }
    HRESULT Cancel() override { return S_OK; }
    HRESULT Close() override { return S_OK; }
    HRESULT Delete() override { return E_FAIL; }
    HRESULT Edit() override { return E_FAIL; }
    HRESULT Post() override { return E_FAIL; }
    HRESULT DisableControls() override { return S_OK; }
    HRESULT EnableControls() override { return S_OK; }
    HRESULT DisableScrollEvents() override { return S_OK; }
    HRESULT EnableScrollEvents() override { return S_OK; }
    HRESULT FireScrollEvents() override { return S_OK; }
    // With one record there is nowhere to move, and Eof and Bof stay false.
    HRESULT First() override { return S_OK; }
    HRESULT Prior() override { return S_OK; }
    HRESULT Next() override { return S_OK; }
    HRESULT Last() override { return S_OK; }
    HRESULT FieldCount(int& count) override { return Set(count, int(m_values.size())); }
    HRESULT Eof(VxBool16& eof) override { return Set(eof, VX_FALSE16); }
    HRESULT Bof(VxBool16& bof) override { return Set(bof, VX_FALSE16); }
    HRESULT IsEmpty(std::uint8_t& empty) override { return Set(empty, std::uint8_t(0)); }
    HRESULT FieldByName(const std::string& name, IVXField** field) override {
        return FindField(name, field);
    }
    HRESULT FindField(const std::string& name, IVXField** field) override {
        if (!field)
            return E_POINTER;
        *field = nullptr;
        const int index = IndexOf(name);
        // A name not found returns S_OK with *field null, so callers must test the pointer;
        // FieldByName behaves the same.
        return index < 0 ? S_OK : Fields(index, field);
    }

protected:
    void* FindInterface(const GUID& iid) override {
        if (iid == IID_IUnknown || iid == IidOf<IVXDataSet>())
            return static_cast<IVXDataSet*>(this);
        return nullptr;
    }

private:
    template <class T, class U> static HRESULT Set(T& out, U value) {
        out = value;
        return S_OK;
    }
    // Names compare with SameTextIgnoringCase; when two values share a name, the first one wins.
    int IndexOf(const std::string& name) const {
        for (std::size_t i = 0; i < m_values.size(); ++i)
            if (SameTextIgnoringCase(m_values[i].name, name))
                return int(i);
        return -1;
    }

    std::vector<PickedValue> m_values;
};

} // namespace

ComPtr<IVXDataSet> MakePickedRow(std::vector<PickedValue> values) {
    return ComPtr<IVXDataSet>(new PickedRowSet(std::move(values)));
}

} // namespace vx::host
