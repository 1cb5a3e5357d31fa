#pragma once
// What the centre keeps of each money transaction beyond its settlement: the request id the
// module gave the request ("/Root/TransInfo"), and for a refund its own request id and time,
// for a reversal its time. The settlement tables (DemoOutptSettle, DemoInptSettle) carry them:
//
//   RequestId        the settlement request's id; "" from callers that send none
//   RefundRequestId  the refund request's id ("" until refunded, or from such callers)
//   RefundAt         when it was refunded; null while it is not
//   ReversedAt       when it was reversed; null while it is not (a reversed one is State 3)
//   TakenOver        1 for rows taken over from the hospital's records when the centre started
//
// A centre made by an older driver gets the columns when it is opened.
#include "DemoState.h"

#include <string>

namespace vx::demo {

class Exchange;

/// Adds the transaction columns to a settlement table that lacks them.
void AddTransactionColumns(DemoState& state, const std::string& table);

/// The request id of a request ("/Root/TransInfo" row, RequestId); empty when it carries none.
/// Throws VxError for one longer than the centre keeps.
std::string RequestIdOf(const Exchange& request);

} // namespace vx::demo
