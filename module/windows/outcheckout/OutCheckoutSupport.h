#pragma once
// Small pieces the outpatient settlement operations share: writing records into one request
// document, reading the centre's visit record back, the payment row of a request.
#include "memtable/MemTable.h"
#include "values/DateTime.h"
#include "xml/TVXSIDataSet.h"
#include "xml/XmlDocument.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TIAR1Helper;
class TVXSIPayments;

namespace vx::outcheckout {

/// A picked value as an integer; 0 for empty or non-numeric text.
int IntOf(const std::string& text);

/// A new document holding `records` in order, as text.
template <class... Records> std::string Document(Records&... records) {
    vx::ComPtr<vx::hostapi::TVXXMLDocument> document = vx::core::CreateXmlDocument();
    (records.WriteXML(*document, std::string()), ...);
    std::string xml;
    document->GetXML(xml);
    return xml;
}

/// The centre's answer as a document; VxError when it is not XML.
vx::ComPtr<vx::hostapi::TVXXMLDocument> ParseAnswer(const std::string& xml);

/// Columns of the insurance visit record that only the window sets: its key, the patient, the
/// visit, the business kind, the institution and the state. A centre's answer never changes
/// them, so a record is always saved over its own row, for its own visit, and its state moves
/// only the way the window's workflow moves it.
bool IsWindowOwned(std::string_view field);

/// Merges the answer's /Root/IAR1 into the record: every column the answer carries (not null)
/// replaces the record's value, except the window-owned ones; columns the answer leaves out
/// keep the record's values, so the record stays whole for a save that rewrites every column.
/// Returns whether the answer had a visit row.
bool MergeVisitAnswer(TIAR1Helper& visit, vx::hostapi::TVXXMLDocument& answer);

/// Day bounds as bound values: the whole first day through the last second of the last.
std::vector<vx::Variant> DateRange(vx::DateTime from, vx::DateTime to);

/// A new payment record set for `institution`.
std::unique_ptr<TVXSIPayments> NewPayments(int institution);
/// One payment row of the visit not yet sent, the set emptied first: bill `billId`, business
/// kind `kind`, every amount `amount`, the bill ids `billIds`; left in insert state for the
/// caller's fields.
void StartPaymentRow(TVXSIPayments& pay, const TIAR1Helper& visit, int billId, int kind,
                     vx::Currency amount, const std::string& billIds);

/// Money as the window shows it: two decimals, more only when the value carries them
/// ("12.50", "0.0345"); empty for null.
std::string MoneyText(const vx::Variant& value);

} // namespace vx::outcheckout
