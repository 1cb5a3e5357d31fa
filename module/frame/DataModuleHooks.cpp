/*
 * Keeps the installed data-module hooks; null falls back to the do-nothing base steps.
 */
#include "frame/DataModuleHooks.h"

namespace vx {

namespace {

DataModuleHooks g_none;
DataModuleHooks* g_hooks = &g_none;

} // namespace

void SetDataModuleHooks(DataModuleHooks* hooks) {
    g_hooks = hooks ? hooks : &g_none;
}

DataModuleHooks& DataModule() {
    return *g_hooks;
}

} // namespace vx
