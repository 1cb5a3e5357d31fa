#include "insurance/TVXSIManager.h"

namespace {
TVXSIManager* g_manager = nullptr;
}

void TVXSIManager::BeforeDestroy() {
    TVXExtentionAdapter::BeforeDestroy();
    // Nothing may reach a released manager through the module-wide reference.
    if (g_manager == this) g_manager = nullptr;
}

TVXSIManager* SIManager() { return g_manager; }
void SetSIManager(TVXSIManager* manager) { g_manager = manager; }
