#pragma once
// The host's user-privilege service: rights of the logged-in user by window command or by
// name. Contract as in Interfaces.h; answers are integers, non-zero meaning yes.
#include "hostapi/Guids.h"
#include "hostapi/Interfaces.h"

#include <string>

namespace vx::hostapi {

class IVXPrivileges : public IVXInterface {
public:
    /// The user the answers are for.
    virtual HRESULT UserId(int& userId) = 0; // pos 6
    /// Reads the user's rights again.
    virtual HRESULT Refresh() = 0; // pos 7
    /// The right to open window `command` of `module`; `reserved` is -1.
    virtual HRESULT CommandRight(int command, const std::string& module, int reserved,
                                 int& allowed) = 0;                         // pos 8
    virtual HRESULT RightByName(const std::string& name, int& allowed) = 0; // pos 9
    /// Whether a right node of that name exists at all.
    virtual HRESULT RightDefined(const std::string& name, int& exists) = 0; // pos 10
    /// The names of the user's named rights, one per line.
    virtual HRESULT RightNames(std::string& names) = 0; // pos 11
};

} // namespace vx::hostapi

VX_INTERFACE_ID(vx::hostapi::IVXPrivileges, vx::hostapi::guids::IVXPrivileges);
