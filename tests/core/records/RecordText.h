#pragma once
// How the record tests look at a record: its document text and its field list.
#include "xml/TVXSIDataSet.h"
#include "xml/XmlDocument.h"

#include <string>

namespace vx::test {

/// The record written alone into a new document.
inline std::string Text(TVXSIDataSet& record) {
    ComPtr<hostapi::TVXXMLDocument> document = core::CreateXmlDocument();
    record.WriteXML(*document, "");
    return core::XmlText(document->Native());
}

/// "NAME:type[:size]" for every field, in order.
inline std::string FieldList(const TVXSIDataSet& record) {
    std::string list;
    for (int i = 0; i < record.FieldCount(); ++i) {
        const Field& f = record.Fields(i);
        list += f.Name() + ":" + std::to_string(int(f.Type()));
        if (f.Size())
            list += ":" + std::to_string(f.Size());
        list += " ";
    }
    return list;
}

} // namespace vx::test
