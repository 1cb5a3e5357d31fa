#pragma once
// The rows of an XML document a host procedure receives as its bound :Document, read into the
// record that describes them.
#include "errors/VxError.h"
#include "values/Variant.h"
#include "xml/TVXSIDataSet.h"

#include <memory>
#include <string>

namespace vx::host {

/// The rows under `Record::NodePath`; an empty or unreadable document raises VxError naming
/// `procedure`.
template <class Record>
std::unique_ptr<Record> ReadDocumentRows(const std::string& procedure, const Variant& document) {
    if (document.IsNull() || document.AsText().empty())
        throw VxError(procedure + "需要一个XML文档参数");
    auto record = TVXSIDataSet::Create<Record>();
    try {
        record->ReadXMLText(document.AsText(), Record::NodePath);
    } catch (const VxError& e) {
        throw VxError(procedure + ": " + e.Message());
    }
    return record;
}

} // namespace vx::host
