/*
 * Builds a footer row with OK and Cancel buttons and filters closing through CanCloseWith. Both
 * buttons end the dialog with the host's result codes, but only OK is validated. ValidateOK
 * returning false, or VxAbort, keeps the dialog open silently; any other std::exception also shows
 * its text.
 */
#include "frame/forms/TDForm.h"

#include "errors/VxError.h"
#include "frame/TVxApplication.h"
#include "frame/msgbox/TMsgBoxEx.h"
#include "hostapi/Records.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace vx {

namespace {

/// The host shows a refused OK; without a host the module's own box does.
void ShowValidationError(const std::string& message) {
    using vx::hostapi::MsgStyle::Error;
    // The bound host shows the message; with no bridge, or a bridge without a host, the module's
    // own box does.
    if (TVxApplication* bridge = AppBridgePtr(); bridge && bridge->HostBound())
        bridge->ShowMessage(message, Error);
    else
        ShowAppMsgBox(message, Error);
}

} // namespace

TDForm::TDForm(QWidget* parent, Qt::WindowFlags flags) : TVxForm(parent, flags) {
    SetFooterHeight(DefaultFooterHeight);
    SetFooterGradient(true);
    auto* row = new QHBoxLayout(Footer());
    row->setContentsMargins(10, 8, 10, 9);
    // The stretch pushes both buttons to the right edge.
    row->addStretch(1);
    m_ok = new QPushButton(QStringLiteral("确定(&O)"), Footer());
    m_ok->setObjectName(QStringLiteral("btnOK"));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("取消(&C)"), Footer());
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    row->addWidget(m_ok);
    row->addWidget(m_cancel);
    connect(m_ok, &QPushButton::clicked, this, [this] { done(vx::hostapi::MsgResult::Ok); });
    connect(m_cancel, &QPushButton::clicked, this,
            [this] { done(vx::hostapi::MsgResult::Cancel); });
    SetDialogFrame(true);
}

TDForm::~TDForm() = default;

void TDForm::SetDialogFrame(bool on) {
    m_dialogFrame = on;
    // Turning the frame off only clears the flag; the window keeps the flags it already has.
    if (!on)
        return;
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon());
}

bool TDForm::CanCloseWith(int result) {
    if (result != vx::hostapi::MsgResult::Ok)
        return true;
    try {
        return ValidateOK();
    } catch (const vx::VxAbort&) {
        return false;
    } catch (const std::exception& e) {
        ShowValidationError(e.what());
        return false;
    }
}

} // namespace vx
