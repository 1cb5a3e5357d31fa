/*
 * Runs a window modally, mapping Qt's reject to the host's Cancel, or shows it as a maximised
 * modeless window.
 */
#include "frame/forms/FormDisplay.h"

#include "frame/TVxApplication.h"
#include "hostapi/Records.h"

#include <QDialog>

namespace vx {

int ShowFormModal(QDialog& form) {
    using namespace vx::hostapi;
    if (TVxApplication* bridge = AppBridgePtr(); bridge && bridge->Terminated())
        return MsgResult::Cancel;
    const int result = form.exec();
    // Qt's reject is 0; every other done() value passes through unchanged.
    return result == QDialog::Rejected ? MsgResult::Cancel : result;
}

void ShowFormOrdinary(QDialog& form) {
    form.setWindowState(form.windowState() | Qt::WindowMaximized);
    form.show();
}

} // namespace vx
