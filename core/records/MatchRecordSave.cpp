/*
 * Saves one row of a matching record by exporting it as XML and passing the document's root text
 * to a numbered statement. A pending edit is posted first so the exported row carries it.
 */
#include "records/MatchRecordSave.h"

#include "tables/TVXSITableHelper.h"
#include "tables/TableStore.h"
#include "xml/DataSetXmlWriter.h"

namespace vx::core {

namespace {

/// Reaches the helper's root-text routine, which only its family may call.
struct RootText : TVXSITableHelper {
    // Reaches the protected RootXml through a derived type; the struct is never instantiated, only
    // its static member is called.
    static std::string Of(hostapi::TVXXMLDocument& document) { return RootXml(document); }
};

} // namespace

void SaveMatchRow(TVXSITableHelper& record, int sqlNumber, const std::string& logCaption) {
    record.PostIfEditing();
    ITableStore& store = TableStore();
    ComPtr<hostapi::TVXXMLDocument> document = store.CreateXmlDocument();
    DataSetXmlOptions options;
    options.rowLimit = 1;
    options.advance = true;
    WriteDataSetXML(record.Table(), *document, record.XmlPath(), options);
    store.ExecuteNamed(sqlNumber,
                       {{"Document", Variant(RootText::Of(*document)), FieldType::Memo, 0}},
                       nullptr, logCaption);
}

} // namespace vx::core
