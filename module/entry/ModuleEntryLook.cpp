// The host's look, from the data module's style repository to the windows and grids, and the
// grids' failures to the action guard's message box.
#include "data/CoreDMLook.h"
#include "data/TCoreDM.h"
#include "entry/ModuleEntry.h"
#include "frame/ActionGuard.h"
#include "frame/forms/TVxBaseForm.h"
#include "grid/GridControl.h"
#include "grid/GridLook.h"

namespace vx::module {

namespace {

widgets::GridColours ColoursOf(const CoreDMLook& look, GridStyleName name) {
    const GridStyle& style = look.Style(name);
    return {style.background, style.text};
}

widgets::GridLook GridLookOf(const CoreDMLook& look) {
    widgets::GridLook grid;
    grid.content = ColoursOf(look, GridStyleName::Content);
    grid.contentOdd = ColoursOf(look, GridStyleName::ContentOdd);
    grid.header = ColoursOf(look, GridStyleName::Header);
    grid.footer = ColoursOf(look, GridStyleName::Footer);
    grid.groupByBox = ColoursOf(look, GridStyleName::GroupByBox);
    grid.indicator = ColoursOf(look, GridStyleName::Indicator);
    grid.selection = ColoursOf(look, GridStyleName::Selection);
    grid.inactive = ColoursOf(look, GridStyleName::Inactive);
    return grid;
}

} // namespace

void ShowGridErrorsThroughTheGuard() {
    widgets::GridControl::SetErrorReporter(
        [](widgets::GridControl& grid, const std::string& message) {
            ShowGuardedError(&grid, message);
        });
}

void PublishHostLook(int kind) {
    // The look lives with the data module; without one there is nothing to hand on.
    if (!CoreDMPtr())
        return;
    CoreDMLook& look = CoreLook();
    if (kind == 1) {
        TVxBaseForm::SetEditFont(look.EditFont());
        return;
    }
    TVxBaseForm::SetModuleLook(static_cast<VxLook>(static_cast<int>(look.LookAndFeel())));
    look.LoadImages();
    widgets::SetGridLook(GridLookOf(look));
}

} // namespace vx::module
