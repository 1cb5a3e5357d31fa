/*
 * Opens the host's find dialog, either over a MemTable wrapped in a dataset adapter that the host
 * searches itself, or through a find-event adapter that searches a dataset or grid with an
 * optional procedure. When the host has no find dialog, both entry points do nothing.
 */
#include "services/FindDialog.h"

#include "data/adapters/TVXDataSetAdapter.h"
#include "frame/TVxApplication.h"
#include "hostapi/Dialogs.h"

namespace vx {

using namespace vx::hostapi;

namespace {

// Any std::exception while getting or casting the host's dialog is treated as "no dialog", so Show
// returns quietly.
ComPtr<IVXFindDialog> HostFindDialog() {
    try {
        return AppBridge().GetFindDialog().As<IVXFindDialog>();
    } catch (const std::exception&) {
        return {};
    }
}

void Show(MemTable* dataset, QTableView* grid, const std::string& fieldName,
          TFindProcedure procedure) {
    ComPtr<IVXFindDialog> dialog = HostFindDialog();
    if (!dialog)
        return;
    // Clears a find event left over from an earlier call before the dialog is used in either mode.
    dialog->SetFindEvent(nullptr);
    // The host searches the data itself only when there is a dataset and no procedure. A grid, or
    // any call with a procedure, goes through the event adapter, and the dialog then gets no
    // dataset.
    if (dataset && !procedure) {
        ComPtr<IVXDataSet> adapter(new TVXDataSetAdapter(*dataset));
        dialog->Execute(adapter.Get(), fieldName);
        return;
    }
    ComPtr<IVXFindEvent> event(
        new TVXFindEventAdapter(dataset, grid, fieldName, std::move(procedure)));
    dialog->SetFindEvent(event.Get());
    dialog->Execute(nullptr, fieldName);
}

} // namespace

void ShowFindDialog(MemTable& dataset, const std::string& fieldName, TFindProcedure procedure) {
    Show(&dataset, nullptr, fieldName, std::move(procedure));
}

void ShowFindDialog(QTableView& grid, const std::string& fieldName, TFindProcedure procedure) {
    Show(nullptr, &grid, fieldName, std::move(procedure));
}

} // namespace vx
