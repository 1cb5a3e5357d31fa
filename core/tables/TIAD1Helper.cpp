/*
 * Defines the disease catalogue's nineteen fields and saves rows by writing them into one XML
 * document that a single named statement receives as its Document parameter.
 */
#include "tables/TIAD1Helper.h"

#include "tables/TableStore.h"
#include "xml/DataSetXmlWriter.h"

void TIAD1Helper::CreateFields() {
    AddFields({HInt("IAD01"), HInt("IAA01"), HText("IAD03", 32), HText("IAD04", 64),
               HText("ABBRP", 10), HText("ABBRW", 10), HText("IAD07", 128), HText("BAK02", 32),
               HText("IAD09", 4), HInt("ENABL"), HCur("IAD11"), HText("ABW01", 1), HDate("IAD13"),
               HDate("IAD14"), HText("IAD15", 128), HText("IAD16", 128), HText("IAD17", 128),
               HText("IAD18", 128), HInt("IAD19")});
}

void TIAD1Helper::SaveCurrentRow() {
    SaveRows(1);
}

int TIAD1Helper::SaveRows(int count) {
    // A pending edit is posted first so the document holds the edited values; on Eof or a count
    // below 1 nothing is sent and 0 is returned.
    PostIfEditing();
    if (Table().Eof() || count < 1)
        return 0;
    vx::core::ITableStore& store = vx::core::TableStore();
    vx::ComPtr<vx::hostapi::TVXXMLDocument> document = store.CreateXmlDocument();
    vx::core::DataSetXmlOptions options;
    // The writer starts at the current row and then leaves the cursor past the rows it wrote; e.g.
    // count 3 from row 5 of 10 writes rows 5 to 7 and stops on row 8.
    options.rowLimit = count;
    options.advance = true;
    const int written = vx::core::WriteDataSetXML(Table(), *document, NodePath, options);
    store.ExecuteNamed(SqlSave,
                       {{"Document", vx::Variant(RootXml(*document)), vx::FieldType::Memo, 0}},
                       nullptr, "保存保险疾病目录");
    return written;
}
