#pragma once
// The host's shared dialogs and services offered to the module: data picker, find dialog,
// user privileges and printing.
namespace vx::host {

class HostApplication;

/// Registers every service of this folder; call once the database is attached.
void AttachHostServices(HostApplication& host);

} // namespace vx::host
