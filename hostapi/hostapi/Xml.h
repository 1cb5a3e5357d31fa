#pragma once
// The host's XML document service: an ordinary DOM. Paths are simple absolute or relative
// element paths ("/Root/IAJ1", "Item"); element and attribute names are checked before they
// are written and a bad name fails with E_FAIL and a message in LastError.
#include "com/Com.h"
#include "hostapi/Guids.h"

#include <string>

#include <pugixml.hpp>

namespace vx::hostapi {

class TVXXMLNode;
class TVXXMLNodeList;

class TVXXMLDocument : public IUnknown {
public:
    /// Replaces the content; a text that is not well-formed XML fails and keeps the old content.
    virtual HRESULT LoadXML(const std::string& text) = 0;
    virtual HRESULT GetXML(std::string& text) = 0;
    /// Creates (or replaces) the root element.
    virtual HRESULT CreateRoot(const std::string& name, TVXXMLNode** root) = 0;
    virtual HRESULT DocumentElement(TVXXMLNode** root) = 0;
    /// The first element at the path, or null (S_FALSE) when there is none.
    virtual HRESULT SelectNode(const std::string& path, TVXXMLNode** node) = 0;
    virtual HRESULT SelectNodes(const std::string& path, TVXXMLNodeList** nodes) = 0;
    /// The element at an absolute path, creating missing elements one by one.
    virtual HRESULT ForcePath(const std::string& path, TVXXMLNode** node) = 0;
    virtual HRESULT LastError(std::string& text) = 0;
    /// The DOM behind the service; every peer of this system is built from one tree, so
    /// bulk writers and readers may work on it directly.
    virtual pugi::xml_document& Native() = 0;
};

class TVXXMLNode : public IUnknown {
public:
    virtual HRESULT NodeName(std::string& name) = 0;
    virtual HRESULT GetAttribute(const std::string& name, std::string& value, VxBool16& exists) = 0;
    virtual HRESULT SetAttribute(const std::string& name, const std::string& value) = 0;
    virtual HRESULT GetText(std::string& text) = 0;
    virtual HRESULT SetText(const std::string& text) = 0;
    virtual HRESULT AddChild(const std::string& name, TVXXMLNode** child) = 0;
    virtual HRESULT SelectNode(const std::string& path, TVXXMLNode** node) = 0;
    virtual HRESULT ChildNodes(TVXXMLNodeList** nodes) = 0;
    virtual HRESULT GetXML(std::string& text) = 0;
    virtual pugi::xml_node Native() = 0;
};

class TVXXMLNodeList : public IUnknown {
public:
    virtual HRESULT Count(int& count) = 0;
    virtual HRESULT Item(int index, TVXXMLNode** node) = 0;
};

} // namespace vx::hostapi

VX_INTERFACE_ID(vx::hostapi::TVXXMLDocument, vx::hostapi::guids::TVXXMLDocument);
VX_INTERFACE_ID(vx::hostapi::TVXXMLNode, vx::hostapi::guids::TVXXMLNode);
VX_INTERFACE_ID(vx::hostapi::TVXXMLNodeList, vx::hostapi::guids::TVXXMLNodeList);
