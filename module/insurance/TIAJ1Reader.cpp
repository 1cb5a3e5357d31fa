#include "insurance/TIAJ1Reader.h"

#include "data/TCoreDM.h"
#include "xml/DataSetXmlWriter.h"

void TIAJ1Reader::SetInstitution(int institution) {
    if (institution == m_institution) return;
    m_institution = institution;
    Reload();
}

void TIAJ1Reader::Reload() {
    TCoreDM& dm = CoreDM();
    dm.SuspendEvents(m_rows);
    try {
        const SqlArg args[] = {SqlArg(m_institution)};
        dm.OpenFormattedSQLIntoMemTable(m_rows, args, nullptr, false, true, false,
                                        RowsStatement);
    } catch (...) {
        dm.RestoreEvents(m_rows, FireEvents::AfterScroll);
        throw;
    }
    // Bound views follow the freshly loaded rows once.
    dm.RestoreEvents(m_rows, FireEvents::AfterScroll);
}

std::string TIAJ1Reader::GetValue(const std::string& category, const std::string& name) {
    if (!m_rows.Active()) return {};
    vx::LocateOptions options;
    options.caseInsensitive = true;
    if (!m_rows.Locate("IAJ03;IAJ04", {vx::Variant(category), vx::Variant(name)}, options))
        return {};
    return m_rows.FieldByName("IAJ05").AsString();
}

std::string TIAJ1Reader::GetValueDef(const std::string& category, const std::string& name,
                                     const std::string& fallback) {
    std::string value = GetValue(category, name);
    return value.empty() ? fallback : value;
}

bool TIAJ1Reader::HasMachineParams() const {
    if (!m_rows.Active()) return false;
    const int column = m_rows.FieldIndex("RONLY");
    if (column < 0) return false;
    for (int row = 0; row < m_rows.RecordCount(); ++row)
        if (m_rows.ValueAt(row, column).AsInt() == MachineParam) return true;
    return false;
}

void TIAJ1Reader::WriteXML(vx::hostapi::TVXXMLDocument& document) {
    vx::core::WriteDataSetXML(m_rows, document, "/Root/IAJ1");
}
