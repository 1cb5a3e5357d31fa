#pragma once
// The module's extension object. Windows and insurance commands join it in later layers.
#include "frame/TVXExtentionAdapter.h"

class TVXSIManager : public TVXExtentionAdapter {
public:
    TVXSIManager() = default;

protected:
    void BeforeDestroy() override;
};

/// The module-wide reference to the extension object, null when there is none.
TVXSIManager* SIManager();
void SetSIManager(TVXSIManager* manager);
