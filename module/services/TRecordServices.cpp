/*
 * Implements the core record services by forwarding each call to the module's own facilities, and
 * installs or removes one shared instance as the host library attaches and detaches.
 */
#include "services/TRecordServices.h"

#include "data/TCoreDM.h"
#include "frame/TVxApplication.h"
#include "records/TVXSIPayments.h"
#include "services/TLogWriter.h"
#include "services/TVersionUtils.h"

namespace vx {

int TRecordServices::CompareDBVersion(const std::string& version) {
    return TVersionUtils::CompareDBVersion(version);
}

vx::core::RecordUser TRecordServices::CurrentUser() {
    return {VXUserInfo::Empid(), VXUserInfo::EmpName()};
}

void TRecordServices::OpenText(const std::string& text, vx::MemTable& into) {
    CoreDM().OpenSQLTextIntoMemTable(into, text, {}, false, true, false);
}

void TRecordServices::WriteLog(int level, const std::string& source, const std::string& text,
                               const std::string& title) {
    // Without a host bridge the message is dropped, so record code may log at any time without
    // checking.
    if (TVxApplication* bridge = AppBridgePtr())
        bridge->WriteLog(level, source, text, title);
}

void TRecordServices::WriteModuleLog(const std::string& message) {
    // Unlike WriteLog, this builds the log writer on first use, which throws when there is no host
    // bridge.
    LogWriter().Write(message);
}

void RecordServicesListener(std::uint8_t event) {
    switch (static_cast<LifecycleEvent>(event)) {
    case LifecycleEvent::Connected:
        // An instance that is already installed is kept, so a repeated Connected event does not
        // replace it.
        if (!vx::core::RecordServicesPtr())
            vx::core::InstallRecordServices(std::make_shared<TRecordServices>());
        break;
    case LifecycleEvent::Disconnecting:
        vx::core::InstallRecordServices(nullptr);
        ResetPaymentsHelper();
        break;
    case LifecycleEvent::ClosingConfirmed:
        break;
    }
}

} // namespace vx
