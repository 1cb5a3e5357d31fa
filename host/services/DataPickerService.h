#pragma once
// The host's data picker "IVXDataPicker": runs a repository statement by SQL number, shows its
// rows and hands the chosen one back as a one-row dataset.
//
// Statement parameters are bound, never spliced into the text: ":Text" is the search text,
// ":TextLike" the search text between two "%", ":P0", ":P1", ... the caller's arguments and
// ":Q0", ":Q1", ... its second arguments. A parameter the caller gave no value is null.
//
// Without a person: the setting PickerAnswer picks that row (from 1; 0 cancels) without a
// dialog; with no setting and no display the pick is cancelled.
#include "com/ComPtr.h"
#include "hostapi/Dialogs.h"
#include "services/PickedRow.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vx::db {
class Connection;
}

namespace vx::host {

class HostApplication;

struct PickerRequest {
    std::string text;
    std::vector<Variant> params;
    std::vector<Variant> params2;
};

struct PickerRows {
    std::vector<PickedValue> columns; ///< names and types; values unused
    std::vector<std::vector<Variant>> rows;
    std::vector<PickedValue> Row(std::size_t index) const;
};

/// Runs `sqlText` with the request's values bound. Throws the database's error.
PickerRows RunPickerStatement(db::Connection& connection, const std::string& sqlText,
                              const PickerRequest& request);

/// What shows the rows to a person: returns the chosen row index or nullopt. `search` runs the
/// statement again for a new search text.
using PickerPresenter = std::function<std::optional<std::size_t>(
    const std::string& caption, std::string& text, PickerRows& rows,
    const std::function<PickerRows(const std::string&)>& search)>;

class HostDataPicker;

/// The picker bound to the host: statement texts and the connection come from its services.
/// `presenter` empty: the Qt dialog when a display is there.
ComPtr<hostapi::IVXDataPicker> MakeHostDataPicker(HostApplication& host,
                                                  PickerPresenter presenter = {});

/// Registers "IVXDataPicker" with the host's services.
void AttachDataPicker(HostApplication& host);

} // namespace vx::host
