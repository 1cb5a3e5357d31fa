#pragma once
// The host's find dialog "IVXFindDialog". Over a dataset the host searches itself: rows after
// (or before) the current one whose field (or any field) contains the text; over a find event
// each search goes to the event. The dialog is modal and lets go of the dataset and the event
// when it closes, so the module's objects never outlive its window.
//
// Without a person: the setting FindAnswer runs one forward search for that text and closes.
#include "com/ComPtr.h"
#include "hostapi/Dialogs.h"

#include <functional>
#include <string>

namespace vx::host {

class HostApplication;

struct FindRequest {
    std::string text;
    bool caseSensitive = false;
    bool forward = true;
    bool currentColumnOnly = false;
};

/// Moves `dataSet` to the next row (in the request's direction, from the row after or before
/// the current one) whose `fieldName` (empty: any field) contains the text. Returns false and
/// leaves the row alone when there is none.
bool FindInDataSet(hostapi::IVXDataSet& dataSet, const std::string& fieldName,
                   const FindRequest& request);

/// Runs one search: the event when one is set, else the dataset. Returns whether a dataset
/// search found a row (events report for themselves and count as found).
bool RunFind(hostapi::IVXFindEvent* event, hostapi::IVXDataSet* dataSet,
             const std::string& fieldName, const FindRequest& request);

/// Shows the dialog; each press of "查找下一个" calls `find`.
using FindPresenter = std::function<void(const std::function<bool(const FindRequest&)>& find)>;

ComPtr<hostapi::IVXFindDialog> MakeHostFindDialog(HostApplication& host,
                                                  FindPresenter presenter = {});

/// Registers "IVXFindDialog" with the host's services.
void AttachFindDialog(HostApplication& host);

} // namespace vx::host
