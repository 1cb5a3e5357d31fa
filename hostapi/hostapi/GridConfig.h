#pragma once
// The host's grid configuration service: stores grid layouts (XML documents with a "Root"
// element) under a key of module, form class and grid name, and offers the dialog in which the
// user edits a layout.
//
// Call order: set the module, form and grid (pos 7, 9, 11), then read, edit or delete the
// layout of that key. The node handed out by Layout belongs to a document the service keeps
// until its next Layout call or its release; read it before that.
#include "com/Com.h"
#include "hostapi/Guids.h"
#include "hostapi/Interfaces.h"
#include "hostapi/Xml.h"

#include <string>

namespace vx::hostapi {

class IVXGridConfig : public IVXInterface {
public:
    virtual HRESULT GetModule(std::string& name) = 0;       // pos 6
    virtual HRESULT SetModule(const std::string& name) = 0; // pos 7
    virtual HRESULT GetForm(std::string& name) = 0;         // pos 8
    virtual HRESULT SetForm(const std::string& name) = 0;   // pos 9
    virtual HRESULT GetGrid(std::string& name) = 0;         // pos 10
    virtual HRESULT SetGrid(const std::string& name) = 0;   // pos 11
    /// The stored layout's root element; null (S_FALSE) when none is stored.
    virtual HRESULT Layout(TVXXMLNode** root) = 0; // pos 12
    /// Shows the layout to the user, owned by `window`; when the user changes it the new
    /// layout is stored and `changed` becomes non-zero.
    virtual HRESULT EditLayout(VxHandle window, const std::string& layoutXml,
                               int& changed) = 0; // pos 13
    /// Deletes the stored layout of the key (no layout is not a failure).
    virtual HRESULT DeleteLayout() = 0; // pos 14
};

} // namespace vx::hostapi

VX_INTERFACE_ID(vx::hostapi::IVXGridConfig, vx::hostapi::guids::IVXGridConfig);
