#pragma once
// Small pieces the outpatient settlement operations share: reading the current row of a list,
// writing records into one request document, reading the centre's visit record back.
#include "memtable/MemTable.h"
#include "xml/TVXSIDataSet.h"
#include "xml/XmlDocument.h"

#include <string>
#include <string_view>

class TIAR1Helper;

namespace outcheckout {

/// The current row's integer (null and missing fields 0) and text.
int CurrentInt(const vx::MemTable& table, std::string_view field);
std::string CurrentText(const vx::MemTable& table, std::string_view field);
/// Open and holding rows.
bool Loaded(const vx::MemTable& table);
/// A picked value as an integer; 0 for empty or non-numeric text.
int IntOf(const std::string& text);

/// A new document holding `records` in order, as text.
template <class... Records>
std::string Document(Records&... records) {
    vx::ComPtr<vx::hostapi::TVXXMLDocument> document = vx::core::CreateXmlDocument();
    (records.WriteXML(*document, std::string()), ...);
    std::string xml;
    document->GetXML(xml);
    return xml;
}

/// The centre's answer as a document; VxError when it is not XML.
vx::ComPtr<vx::hostapi::TVXXMLDocument> ParseAnswer(const std::string& xml);

/// Reads the answer's /Root/IAR1 into the record when the answer has one; the record keeps its
/// key, patient, visit and kind when the answer leaves them out, so it is saved over the same
/// row and never without its visit.
void ReadVisitAnswer(TIAR1Helper& visit, vx::hostapi::TVXXMLDocument& answer);

} // namespace outcheckout
