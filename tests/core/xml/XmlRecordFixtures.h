#pragma once
// Small records and document helpers shared by the XML dataset tests.
#include "com/ComPtr.h"
#include "xml/TVXSIDataSet.h"
#include "xml/XmlDocument.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vx::test {

/// ID integer, NAME text 10, AMOUNT currency, under a path of the test's choosing.
class PeopleRecord : public TVXSIDataSet {
public:
    explicit PeopleRecord(std::string path = "/Root/People") : TVXSIDataSet(std::move(path)) {}
    int createFieldsCalls = 0;

    void AddRow(int id, const std::string& name, Variant amount = {}) {
        Append();
        SetFieldValue("ID", id);
        SetFieldValue("NAME", name);
        SetFieldValue("AMOUNT", amount);
        Post();
    }

protected:
    void CreateFields() override {
        ++createFieldsCalls;
        Table().AddField("ID", FieldType::Integer);
        Table().AddField("NAME", FieldType::String, 10);
        Table().AddField("AMOUNT", FieldType::Currency);
    }
};

/// A record of one field "F" of any type.
class OneFieldRecord : public TVXSIDataSet {
public:
    OneFieldRecord(FieldType type, int size)
        : TVXSIDataSet("/Root/One"), m_type(type), m_size(size) {}

protected:
    void CreateFields() override { Table().AddField("F", m_type, m_size); }

private:
    FieldType m_type;
    int m_size;
};

inline std::string XmlOf(hostapi::TVXXMLDocument& document) {
    std::string text;
    document.GetXML(text);
    return text;
}

inline ComPtr<hostapi::TVXXMLDocument> DocumentWith(const std::string& text) {
    auto document = core::CreateXmlDocument();
    if (Failed(document->LoadXML(text)))
        throw std::runtime_error("test document does not parse: " + text);
    return document;
}

/// The values of one field in table order ("" for null, else the field's text).
inline std::vector<std::string> Column(TVXSIDataSet& record, const char* field) {
    std::vector<std::string> values;
    for (record.First(); !record.Eof(); record.Next()) {
        const Field& f = record.FieldByName(field);
        values.push_back(f.IsNull() ? "<null>" : f.AsString());
    }
    return values;
}

} // namespace vx::test
