#pragma once
// The XML document service over pugixml, shared by the host and the tests' fake host.
#include "com/ComPtr.h"
#include "hostapi/Xml.h"

#include <string_view>

namespace vx::core {

/// A new, empty document.
ComPtr<hostapi::TVXXMLDocument> CreateXmlDocument();

/// True when `name` may be written as an element or attribute name (no prefix games, no
/// blanks, not starting with a digit, "-" or ".").
bool IsValidXmlName(std::string_view name);

/// The document's text without declaration, attributes in double quotes, no indentation.
std::string XmlText(const pugi::xml_document& document);
std::string XmlText(const pugi::xml_node& node);

} // namespace vx::core
