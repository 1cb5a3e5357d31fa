// Factories of the windows this build provides, by documented class name.
#include "frame/TCasePackage.h"
#include "windows/framecheck/TfrmVxFrameCheck.h"
#include "windows/outcheckout/TfrmOutCheckoutMgr_Alone.h"

#include <map>

// Looks the class name up in a fixed map built on the first call. Only the two listed classes have
// factories; any other name yields an empty FormFactory, which callers must test before calling
// it.
FormFactory ModuleWindowFactory(const std::string& formClass) {
    static const std::map<std::string, FormFactory> factories = {
        {"TfrmVxFrameCheck", [] { return new TfrmVxFrameCheck(); }},
        {"TfrmOutCheckoutMgr_Alone", [] { return new TfrmOutCheckoutMgr_Alone(); }},
    };
    auto it = factories.find(formClass);
    return it == factories.end() ? FormFactory() : it->second;
}
