/*
 * A dataset that holds rows in a memory table and exchanges them with XML under a node path.
 * Construction moves through phases: Built, then Constructing while AfterConstruction runs
 * CreateFields and opens the table if it has fields, then Ready. A failure returns the phase to
 * Built, so the call can be repeated. Every table access goes through CheckConstructed, and an
 * empty path argument means the path given at construction.
 */
#include "xml/TVXSIDataSet.h"

#include "errors/VxError.h"
#include "xml/DataSetXmlReader.h"
#include "xml/DataSetXmlWriter.h"

// An exchange document's rows show in no footer until someone asks: loading them keeps no sums.
TVXSIDataSet::TVXSIDataSet() : m_xmlPath(DefaultXmlPath) {
    m_table.SetKeepsSums(false);
}

TVXSIDataSet::TVXSIDataSet(std::string xmlPath) : m_xmlPath(std::move(xmlPath)) {
    m_table.SetKeepsSums(false);
}

TVXSIDataSet::~TVXSIDataSet() = default;

void TVXSIDataSet::AfterConstruction() {
    // Any phase other than Built returns at once, so CreateFields runs once and a nested call made
    // during it does nothing.
    if (m_phase != Phase::Built)
        return;
    m_phase = Phase::Constructing;
    try {
        CreateFields();
        if (!m_table.Active() && m_table.FieldCount() > 0)
            m_table.Open();
    } catch (...) {
        m_phase = Phase::Built;
        throw;
    }
    m_phase = Phase::Ready;
}

// The base defines no fields, so its table stays closed after AfterConstruction.
void TVXSIDataSet::CreateFields() {}

void TVXSIDataSet::CheckConstructed() const {
    if (m_phase == Phase::Built)
        throw vx::VxError("数据集“" + m_xmlPath +
                          "”尚未完成构造：请用 Create 创建，或先调用 AfterConstruction。");
}

vx::MemTable& TVXSIDataSet::Table() {
    CheckConstructed();
    return m_table;
}

const vx::MemTable& TVXSIDataSet::Table() const {
    CheckConstructed();
    return m_table;
}

void TVXSIDataSet::WriteXML(vx::hostapi::TVXXMLDocument& document, const std::string& path) {
    vx::core::WriteDataSetXML(Table(), document, path.empty() ? m_xmlPath : path);
}

void TVXSIDataSet::ReadXML(vx::hostapi::TVXXMLDocument& document, const std::string& path) {
    vx::core::ReadDataSetXML(Table(), document, path.empty() ? m_xmlPath : path);
}

void TVXSIDataSet::ReadXMLText(const std::string& text, const std::string& path) {
    // Checked before parsing, so an unconstructed dataset throws without parsing the text first.
    CheckConstructed();
    const vx::ComPtr<vx::hostapi::TVXXMLDocument> document = vx::core::ParseXmlText(text);
    ReadXML(*document, path);
}
