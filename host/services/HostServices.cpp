/*
 * Registers the host's privilege, data picker, find dialog and print services, in that order.
 */
#include "services/HostServices.h"

#include "services/DataPickerService.h"
#include "services/FindDialogService.h"
#include "services/PrintService.h"
#include "services/PrivilegeService.h"

namespace vx::host {

void AttachHostServices(HostApplication& host) {
    AttachPrivileges(host);
    AttachDataPicker(host);
    AttachFindDialog(host);
    AttachPrintService(host);
}

} // namespace vx::host
