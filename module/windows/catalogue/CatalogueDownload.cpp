/*
 * Downloads the centre's catalogue for one institution. The catalogue is fetched as XML, parsed
 * into a fresh catalogue record and stored in batches through BatchedDownload.
 */
#include "windows/catalogue/CatalogueDownload.h"

#include "tables/TIAH1Helper.h"

namespace vx::catalogue {

DownloadOutcome CatalogueDownload::Run(int institution) {
    const windows::DownloadUi ui{m_ui.busyText, m_ui.progress, m_ui.askTitled};
    const windows::BatchedDownload download(
        m_context, ui,
        {"目前中心尚未提供医保目录实时下载接口！",
         "保存下载的医保目录时出错，已保存%d/%d条，其余未保存：%s"});
    std::string xml;
    // When Fetch answers false, Run returns a default outcome without parsing anything.
    if (!download.Fetch(core::InsuranceCommand::DownloadCatalogue, institution, xml))
        return {};
    auto catalogue = TVXSIDataSet::Create<TIAH1Helper>();
    catalogue->Table().SetKeepsSums(false);
    catalogue->ReadXMLText(xml, TIAH1Helper::NodePath);
    // The XML text is cleared, and release of its buffer requested, before the long store; by this
    // point its rows are already in the table.
    xml.clear();
    xml.shrink_to_fit();
    // Each batch saves `count` rows through the record's download operation; DownloadBatch sets
    // how many rows go in each batch.
    return download.Store(catalogue->Table(), institution, DownloadBatch, [&](int count) {
        return catalogue->SaveRows(TIAH1Helper::OpDownload, count);
    });
}

} // namespace vx::catalogue
