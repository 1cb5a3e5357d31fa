#pragma once
// A memory table as the host's IVXDataSet (the find dialog searches it; the picker hands one
// back). Neither the table nor the optional query is owned.
//
// A query given beside the table stands for the statement the table was loaded from: SQL get
// and set reach its text and ExecSQL runs it. Filter texts are conditions joined by "and":
// FIELD = 'text', FIELD <> 'text' or FIELD like 'pattern' (TextMatches wildcards); numbers
// may stand unquoted. A text that does not parse leaves the filter as it was.
#include "com/ComObject.h"
#include "hostapi/DataSetInterfaces.h"
#include "memtable/MemTable.h"

namespace vx {

namespace db {
class Query;
}

class TVXDataSetAdapter final : public vx::hostapi::IVXDataSet, public vx::ComObjectBase {
public:
    explicit TVXDataSetAdapter(vx::MemTable& table, vx::db::Query* query = nullptr)
        : m_table(&table), m_query(query) {}
    VX_IMPLEMENT_IUNKNOWN

    vx::HRESULT Active(vx::VxBool16& active) override;
    vx::HRESULT GetFilter(std::string& filter) override;
    vx::HRESULT SetFilter(const std::string& filter) override;
    vx::HRESULT GetFiltered(vx::VxBool16& filtered) override;
    vx::HRESULT SetFiltered(vx::VxBool16 filtered) override;
    vx::HRESULT GetSQL(std::string& text) override;
    vx::HRESULT SetSQL(const std::string& text) override;
    vx::HRESULT GetRecNo(int& recNo) override;
    vx::HRESULT SetRecNo(int recNo) override;
    vx::HRESULT Fields(int index, vx::hostapi::IVXField** field) override;
    vx::HRESULT GetFieldValues(const std::string& name, vx::Variant& value) override;
    vx::HRESULT SetFieldValues(const std::string& name, const vx::Variant& value) override;
    vx::HRESULT RecordCount(int& count) override;
    vx::HRESULT Open() override;
    vx::HRESULT ExecSQL(int& rowsAffected) override;
    vx::HRESULT Append() override;
    vx::HRESULT Insert() override;
    vx::HRESULT Cancel() override;
    vx::HRESULT Close() override;
    vx::HRESULT Delete() override;
    vx::HRESULT Edit() override;
    vx::HRESULT Post() override;
    vx::HRESULT DisableControls() override;
    vx::HRESULT EnableControls() override;
    vx::HRESULT DisableScrollEvents() override;
    vx::HRESULT EnableScrollEvents() override;
    vx::HRESULT FireScrollEvents() override;
    vx::HRESULT First() override;
    vx::HRESULT Prior() override;
    vx::HRESULT Next() override;
    vx::HRESULT Last() override;
    vx::HRESULT FieldCount(int& count) override;
    vx::HRESULT Eof(vx::VxBool16& eof) override;
    vx::HRESULT Bof(vx::VxBool16& bof) override;
    vx::HRESULT IsEmpty(std::uint8_t& empty) override;
    vx::HRESULT FieldByName(const std::string& name, vx::hostapi::IVXField** field) override;
    vx::HRESULT FindField(const std::string& name, vx::hostapi::IVXField** field) override;

    vx::MemTable& Table() const { return *m_table; }

protected:
    void* FindInterface(const vx::GUID& iid) override;

private:
    void ApplyFilter();

    vx::MemTable* m_table;
    vx::db::Query* m_query;
    std::string m_filterText;
    bool m_filtered = false;
    bool m_scrollEventsSaved = false;
    vx::TableHandler m_savedBeforeScroll;
    vx::TableHandler m_savedAfterScroll;
};

/// The row test of a filter text (see TVXDataSetAdapter); throws VxError when it does not parse
/// or names an unknown field.
vx::RowFilter ParseFilterText(const vx::MemTable& table, const std::string& text);

} // namespace vx
