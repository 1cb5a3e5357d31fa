#include "insurance/TIAJ1Reader.h"

#include "data/TCoreDM.h"
#include "frame/TVxApplication.h"
#include "xml/DataSetXmlWriter.h"

#include <pugixml.hpp>

#include <filesystem>

namespace {

/// The institution's element: the first IAA1 child of Root whose IAA01 is the id.
pugi::xml_node FindInstitutionNode(const pugi::xml_document& document, int institution) {
    for (pugi::xml_node node : document.child("Root").children("IAA1"))
        if (node.attribute("IAA01").as_int(0) == institution) return node;
    return {};
}

} // namespace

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
        if (HasMachineParams()) ApplyWorkstationFile();
    } catch (...) {
        dm.RestoreEvents(m_rows, FireEvents::AfterScroll);
        throw;
    }
    // Bound views follow the freshly loaded rows once.
    dm.RestoreEvents(m_rows, FireEvents::AfterScroll);
}

void TIAJ1Reader::ApplyWorkstationFile() {
    if (m_rows.IsEmpty()) return;
    const std::string path = AppBridge().GetPathInfo().ConfigPath + WorkstationFileName;
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return;
    // A file that cannot be read counts as absent: the database values stand.
    pugi::xml_document document;
    if (!document.load_file(path.c_str())) return;
    const pugi::xml_node institution = FindInstitutionNode(document, m_institution);
    if (!institution) return;
    for (m_rows.First(); !m_rows.Eof(); m_rows.Next()) {
        if (m_rows.FieldByName("RONLY").AsInteger() != MachineParam) continue;
        const std::string category = m_rows.FieldByName("IAJ03").AsString();
        const pugi::xml_node values = institution.child(category.c_str());
        if (!values) continue;
        const std::string name = m_rows.FieldByName("IAJ04").AsString();
        m_rows.Edit();
        m_rows.FieldByName("IAJ05").SetAsString(values.attribute(name.c_str()).value());
        m_rows.Post();
    }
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
