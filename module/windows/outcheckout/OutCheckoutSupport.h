#pragma once
// Small pieces the outpatient settlement operations share: date bounds and the payment row of a
// request, besides the documents every clerk's window shares.
#include "memtable/MemTable.h"
#include "values/DateTime.h"
#include "windows/common/InsuranceDocuments.h"
#include "windows/common/InsurancePanel.h"

#include <memory>
#include <string>
#include <vector>

class TIAR1Helper;
class TVXSIPayments;

namespace vx::outcheckout {

// The request documents and answers as every clerk's window builds and reads them.
using windows::Document;
using windows::IntOf;
using windows::IsWindowOwned;
using windows::MergeVisitAnswer;
using windows::MoneyText;
using windows::NewPayments;
using windows::ParseAnswer;

/// Day bounds as bound values: the whole first day through the last second of the last.
std::vector<vx::Variant> DateRange(vx::DateTime from, vx::DateTime to);

/// One payment row of the visit not yet sent, the set emptied first: bill `billId`, business
/// kind `kind`, every amount `amount`, the bill ids `billIds`; left in insert state for the
/// caller's fields.
void StartPaymentRow(TVXSIPayments& pay, const TIAR1Helper& visit, int billId, int kind,
                     vx::Currency amount, const std::string& billIds);

} // namespace vx::outcheckout
