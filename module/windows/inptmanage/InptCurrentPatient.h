#pragma once
// The patient the inpatient management window's commands act on: the stay's registration
// record and its insurance visit record, both made from one row of the patient list. Every
// command sends these two records, so they are always made whole from the row: the visit
// record is emptied before the row's columns go in, and the registration is read again even
// for the stay it already holds.
#include "memtable/MemTable.h"
#include "xml/XmlDocument.h"

#include <memory>
#include <string>

class TIAR1Helper;
class TInptRegInfo;

namespace vx::inptmanage {

class CurrentPatient {
public:
    CurrentPatient();
    ~CurrentPatient();
    CurrentPatient(const CurrentPatient&) = delete;
    CurrentPatient& operator=(const CurrentPatient&) = delete;

    TInptRegInfo& Registration() { return *m_registration; }
    TIAR1Helper& Visit() { return *m_visit; }

    /// Makes the current row of `patients` the current patient: the registration read for the
    /// row's VAE01, the visit record emptied and given every column the row shares with it,
    /// VAA07 = VAE01. Database errors reach the caller with both records emptied.
    void Take(const vx::MemTable& patients);
    /// Both records emptied.
    void Clear();
    /// Whether a patient was taken.
    bool Taken() const;

    /// The institution of the visit record (IAA01).
    int Institution() const;
    /// The stay of the registration record (VAE01).
    int StayId() const;

    /// Writes the visit record, then the registration record, into `document`.
    void WriteTo(hostapi::TVXXMLDocument& document);
    /// The two records in a new document, as text.
    std::string Document();

private:
    std::unique_ptr<TInptRegInfo> m_registration;
    std::unique_ptr<TIAR1Helper> m_visit;
};

} // namespace vx::inptmanage
