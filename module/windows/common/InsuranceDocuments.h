#pragma once
// Requests to the centre and its answers as the clerk's windows build and read them: records
// written into one document, the answer parsed, the centre's visit record merged back.
#include "xml/TVXSIDataSet.h"
#include "xml/XmlDocument.h"

#include <memory>
#include <string>
#include <string_view>

class TIAR1Helper;
class TVXSIPayments;

namespace vx::windows {

/// A picked value as an integer; 0 for empty or non-numeric text.
int IntOf(const std::string& text);

/// A new payment record set for `institution`.
std::unique_ptr<TVXSIPayments> NewPayments(int institution);

/// A new document holding `records` in order, as text.
template <class... Records> std::string Document(Records&... records) {
    ComPtr<hostapi::TVXXMLDocument> document = core::CreateXmlDocument();
    (records.WriteXML(*document, std::string()), ...);
    std::string xml;
    document->GetXML(xml);
    return xml;
}

/// The centre's answer as a document; VxError when it is not XML.
ComPtr<hostapi::TVXXMLDocument> ParseAnswer(const std::string& xml);

/// Columns of the insurance visit record that only the window sets: its key, the patient, the
/// visit, the business kind, the institution and the state. A centre's answer never changes
/// them, so a record is always saved over its own row, for its own visit, and its state moves
/// only the way the window's workflow moves it.
bool IsWindowOwned(std::string_view field);

/// Merges the answer's /Root/IAR1 into the record: every column the answer carries (not null)
/// replaces the record's value, except the window-owned ones; columns the answer leaves out
/// keep the record's values, so the record stays whole for a save that rewrites every column.
/// Returns whether the answer had a visit row.
bool MergeVisitAnswer(TIAR1Helper& visit, hostapi::TVXXMLDocument& answer);

} // namespace vx::windows
