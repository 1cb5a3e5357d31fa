/*
 * Implements the host's XML document, node and node-list interfaces over pugixml, as
 * reference-counted objects that answer with HRESULTs. The document object owns the
 * pugi::xml_document; node and list objects hold only pugixml handles into that tree and no
 * reference to the document, so the document must outlive them, and LoadXML or CreateRoot replaces
 * the tree under them. Lookups go through pugixml's XPath, while ForcePath walks plain
 * slash-separated names and creates what is missing. Element and attribute names pass
 * IsValidXmlName before they are written.
 */
#include "xml/XmlDocument.h"

#include "com/ComObject.h"

#include <cctype>
#include <vector>

namespace vx::core {
using namespace vx::hostapi;

namespace {

// Accepts letters as std::isalpha sees them, underscore and any byte of 0x80 or above, so UTF-8
// names such as Chinese element names pass, while ':' fails and with it any prefixed name.
bool IsNameStart(unsigned char c) {
    return std::isalpha(c) || c == '_' || c >= 0x80;
}
bool IsNameChar(unsigned char c) {
    return IsNameStart(c) || std::isdigit(c) || c == '-' || c == '.';
}

class XmlNodeList;

class XmlNode final : public TVXXMLNode, public ComObjectBase {
public:
    explicit XmlNode(pugi::xml_node node) : m_node(node) {}
    VX_IMPLEMENT_IUNKNOWN

    static TVXXMLNode* Make(pugi::xml_node node) {
        auto* n = new XmlNode(node);
        n->AddRef();
        return n;
    }

    HRESULT NodeName(std::string& name) override {
        name = m_node.name();
        return S_OK;
    }
    // A missing attribute gives empty text with exists false, so callers can tell it apart from an
    // empty value.
    HRESULT GetAttribute(const std::string& name, std::string& value, VxBool16& exists) override {
        const pugi::xml_attribute a = m_node.attribute(name.c_str());
        exists = a ? VX_TRUE16 : VX_FALSE16;
        value = a ? a.value() : "";
        return S_OK;
    }
    HRESULT SetAttribute(const std::string& name, const std::string& value) override {
        if (!IsValidXmlName(name))
            return E_FAIL;
        pugi::xml_attribute a = m_node.attribute(name.c_str());
        if (!a)
            a = m_node.append_attribute(name.c_str());
        return a.set_value(value.c_str()) ? S_OK : E_FAIL;
    }
    HRESULT GetText(std::string& text) override {
        text = m_node.text().get();
        return S_OK;
    }
    HRESULT SetText(const std::string& text) override {
        return m_node.text().set(text.c_str()) ? S_OK : E_FAIL;
    }
    // Appends at the end of the children, so repeated names give siblings in call order.
    HRESULT AddChild(const std::string& name, TVXXMLNode** child) override {
        if (!child || !IsValidXmlName(name))
            return E_FAIL;
        pugi::xml_node c = m_node.append_child(name.c_str());
        if (!c)
            return E_FAIL;
        *child = Make(c);
        return S_OK;
    }
    HRESULT SelectNode(const std::string& path, TVXXMLNode** node) override;
    HRESULT ChildNodes(TVXXMLNodeList** nodes) override;
    HRESULT GetXML(std::string& text) override {
        text = XmlText(m_node);
        return S_OK;
    }
    pugi::xml_node Native() override { return m_node; }

protected:
    void* FindInterface(const GUID& iid) override {
        if (iid == IID_IUnknown || iid == IidOf<TVXXMLNode>())
            return static_cast<TVXXMLNode*>(this);
        return nullptr;
    }

private:
    pugi::xml_node m_node;
};

class XmlNodeList final : public TVXXMLNodeList, public ComObjectBase {
public:
    explicit XmlNodeList(std::vector<pugi::xml_node> nodes) : m_nodes(std::move(nodes)) {}
    VX_IMPLEMENT_IUNKNOWN

    static TVXXMLNodeList* Make(std::vector<pugi::xml_node> nodes) {
        auto* l = new XmlNodeList(std::move(nodes));
        l->AddRef();
        return l;
    }
    HRESULT Count(int& count) override {
        count = static_cast<int>(m_nodes.size());
        return S_OK;
    }
    HRESULT Item(int index, TVXXMLNode** node) override {
        if (!node || index < 0 || index >= static_cast<int>(m_nodes.size()))
            return E_FAIL;
        *node = XmlNode::Make(m_nodes[index]);
        return S_OK;
    }

protected:
    void* FindInterface(const GUID& iid) override {
        if (iid == IID_IUnknown || iid == IidOf<TVXXMLNodeList>())
            return static_cast<TVXXMLNodeList*>(this);
        return nullptr;
    }

private:
    std::vector<pugi::xml_node> m_nodes;
};

/// The first element at an XPath-like element path; errors in the path give no node.
pugi::xml_node SelectFrom(const pugi::xml_node& from, const std::string& path) {
    // select_node yields the first match; a path pugixml cannot parse throws xpath_exception,
    // which becomes the empty node. A path that selects an attribute also gives the empty node, as
    // node() is empty for attribute results.
    try {
        return from.select_node(path.c_str()).node();
    } catch (const pugi::xpath_exception&) {
        return {};
    }
}

// Every match of the path, or an empty list when the path does not parse.
std::vector<pugi::xml_node> SelectAllFrom(const pugi::xml_node& from, const std::string& path) {
    std::vector<pugi::xml_node> result;
    try {
        for (const pugi::xpath_node& n : from.select_nodes(path.c_str()))
            result.push_back(n.node());
    } catch (const pugi::xpath_exception&) {
    }
    return result;
}

// Nothing found is S_FALSE with a null pointer, not a failure, so callers test the pointer as well
// as Failed.
HRESULT XmlNode::SelectNode(const std::string& path, TVXXMLNode** node) {
    if (!node)
        return E_POINTER;
    const pugi::xml_node found = SelectFrom(m_node, path);
    *node = found ? Make(found) : nullptr;
    return found ? S_OK : S_FALSE;
}

// Only element children are listed; text, comments and other node kinds are left out.
HRESULT XmlNode::ChildNodes(TVXXMLNodeList** nodes) {
    if (!nodes)
        return E_POINTER;
    std::vector<pugi::xml_node> children;
    for (pugi::xml_node c : m_node.children())
        if (c.type() == pugi::node_element)
            children.push_back(c);
    *nodes = XmlNodeList::Make(std::move(children));
    return S_OK;
}

class XmlDocument final : public TVXXMLDocument, public ComObjectBase {
public:
    VX_IMPLEMENT_IUNKNOWN

    HRESULT LoadXML(const std::string& text) override {
        // Parsing into a separate document leaves the current tree as it was when the text is not
        // well-formed; the message then gives pugixml's description and the byte offset.
        pugi::xml_document parsed;
        const pugi::xml_parse_result r = parsed.load_buffer(text.data(), text.size());
        if (!r) {
            m_lastError = std::string("XML文档格式错误: ") + r.description() + " (位置 " +
                          std::to_string(r.offset) + ")";
            return E_FAIL;
        }
        m_doc = std::move(parsed);
        return S_OK;
    }
    HRESULT GetXML(std::string& text) override {
        text = XmlText(m_doc);
        return S_OK;
    }
    HRESULT CreateRoot(const std::string& name, TVXXMLNode** root) override {
        if (!root)
            return E_POINTER;
        if (!IsValidXmlName(name))
            return Fail("无效的XML名称: " + name);
        // Discards the whole existing tree, earlier root included, before the new root goes in.
        m_doc.reset();
        *root = XmlNode::Make(m_doc.append_child(name.c_str()));
        return S_OK;
    }
    HRESULT DocumentElement(TVXXMLNode** root) override {
        if (!root)
            return E_POINTER;
        const pugi::xml_node e = m_doc.document_element();
        *root = e ? XmlNode::Make(e) : nullptr;
        return e ? S_OK : S_FALSE;
    }
    HRESULT SelectNode(const std::string& path, TVXXMLNode** node) override {
        if (!node)
            return E_POINTER;
        const pugi::xml_node found = SelectFrom(m_doc, path);
        *node = found ? XmlNode::Make(found) : nullptr;
        return found ? S_OK : S_FALSE;
    }
    // Finding nothing, or a path that does not parse, still succeeds with an empty list.
    HRESULT SelectNodes(const std::string& path, TVXXMLNodeList** nodes) override {
        if (!nodes)
            return E_POINTER;
        *nodes = XmlNodeList::Make(SelectAllFrom(m_doc, path));
        return S_OK;
    }
    // Splits at '/' and skips empty steps, so "/Root/Data", "Root/Data/" and "//Root//Data" all
    // walk Root then Data. Each step takes the first child of that name or appends one: on an
    // empty document "/Root/Data" creates both, and a second call returns that same Data. Steps
    // are plain names, so "Data[1]" fails the name check.
    HRESULT ForcePath(const std::string& path, TVXXMLNode** node) override {
        if (!node)
            return E_POINTER;
        pugi::xml_node current = m_doc;
        std::size_t start = 0;
        // Running while start equals the size lets the text after the last '/' count as a step; a
        // trailing '/' gives one more empty step and then ends the loop.
        while (start <= path.size()) {
            std::size_t end = path.find('/', start);
            if (end == std::string::npos)
                end = path.size();
            const std::string step = path.substr(start, end - start);
            start = end + 1;
            if (step.empty())
                continue;
            // A refused step stops the walk but leaves the elements that earlier steps created.
            if (!IsValidXmlName(step))
                return Fail("无效的XML名称: " + step);
            pugi::xml_node next = current.child(step.c_str());
            if (!next) {
                // A document holds one root: a different first step cannot be added beside it.
                if (current == m_doc && m_doc.document_element())
                    return Fail("XML文档已有根节点: " +
                                std::string(m_doc.document_element().name()));
                next = current.append_child(step.c_str());
            }
            current = next;
        }
        // An empty path, or one of slashes only, never leaves the document node and fails.
        if (current == m_doc)
            return Fail("XML路径为空");
        *node = XmlNode::Make(current);
        return S_OK;
    }
    // Only failures of LoadXML, CreateRoot and ForcePath set this text, and later successful calls
    // do not clear it.
    HRESULT LastError(std::string& text) override {
        text = m_lastError;
        return S_OK;
    }
    pugi::xml_document& Native() override { return m_doc; }

protected:
    void* FindInterface(const GUID& iid) override {
        if (iid == IID_IUnknown || iid == IidOf<TVXXMLDocument>())
            return static_cast<TVXXMLDocument*>(this);
        return nullptr;
    }

private:
    HRESULT Fail(std::string message) {
        m_lastError = std::move(message);
        return E_FAIL;
    }
    pugi::xml_document m_doc;
    std::string m_lastError;
};

struct StringWriter : pugi::xml_writer {
    std::string text;
    void write(const void* data, size_t size) override {
        text.append(static_cast<const char*>(data), size);
    }
};

} // namespace

ComPtr<TVXXMLDocument> CreateXmlDocument() {
    return ComPtr<TVXXMLDocument>(new XmlDocument());
}

// Checks the first byte, then every byte, then the reserved prefix; '| 0x20' folds ASCII capitals
// to lower case for that test. So "Ie" and "xm" pass, while "1A", "a:b" and "XmlData" fail.
bool IsValidXmlName(std::string_view name) {
    if (name.empty() || !IsNameStart(static_cast<unsigned char>(name[0])))
        return false;
    for (unsigned char c : name)
        if (!IsNameChar(c))
            return false;
    // Names starting with "xml" in any case are reserved.
    return !(name.size() >= 3 && (name[0] | 0x20) == 'x' && (name[1] | 0x20) == 'm' &&
             (name[2] | 0x20) == 'l');
}

// Raw output adds no indentation or line breaks and no declaration, in UTF-8.
std::string XmlText(const pugi::xml_document& document) {
    StringWriter w;
    document.save(w, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return w.text;
}

std::string XmlText(const pugi::xml_node& node) {
    StringWriter w;
    node.print(w, "", pugi::format_raw, pugi::encoding_utf8);
    return w.text;
}

} // namespace vx::core
