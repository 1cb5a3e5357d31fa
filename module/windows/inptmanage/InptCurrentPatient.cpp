/*
 * Builds the current patient from the patient list's current row and hands it to commands. Take
 * reads the registration for the row's stay and fills the visit record from the same row, Clear
 * empties both, and WriteTo or Document puts the two records into XML for sending.
 */
#include "windows/inptmanage/InptCurrentPatient.h"

#include "data/RowValues.h"
#include "records/RecordFields.h"
#include "records/TInptRegInfo.h"
#include "tables/TIAR1Helper.h"
#include "tables/TableRowCopy.h"

namespace vx::inptmanage {

CurrentPatient::CurrentPatient()
    : m_registration(TVXSIDataSet::Create<TInptRegInfo>()),
      m_visit(TVXSIDataSet::Create<TIAR1Helper>()) {}

CurrentPatient::~CurrentPatient() = default;

void CurrentPatient::Take(const vx::MemTable& patients) {
    Clear();
    const int stay = data::CurrentInt(patients, "VAE01");
    try {
        m_registration->ReloadVAE01(stay);
        // The copied columns may include VAA07, so VAA07 is set after the copy to make the stay id
        // win over whatever the row held.
        core::WriteRow(m_visit->Table(), [&](vx::MemTable& visit) {
            core::CopyCurrentColumns(patients, visit);
            visit.FieldByName("VAA07").SetValue(vx::Variant(stay));
        });
    } catch (...) {
        Clear();
        throw;
    }
}

void CurrentPatient::Clear() {
    m_registration->EmptyTable();
    m_visit->EmptyTable();
}

bool CurrentPatient::Taken() const {
    return !m_visit->IsEmpty();
}

int CurrentPatient::Institution() const {
    // An empty visit record yields 0 instead of reading a field of a missing row.
    return m_visit->IsEmpty() ? 0 : m_visit->GetIAA01();
}

int CurrentPatient::StayId() const {
    return m_registration->VAE01();
}

void CurrentPatient::WriteTo(hostapi::TVXXMLDocument& document) {
    m_visit->WriteXML(document, std::string());
    m_registration->WriteXML(document, std::string());
}

std::string CurrentPatient::Document() {
    ComPtr<hostapi::TVXXMLDocument> document = core::CreateXmlDocument();
    WriteTo(*document);
    std::string xml;
    document->GetXML(xml);
    return xml;
}

} // namespace vx::inptmanage
