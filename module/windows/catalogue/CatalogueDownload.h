#pragma once
// 下载: the centre's whole catalogue (command 100203) stored through the catalogue record, a
// batch of rows per statement (windows::BatchedDownload). The centre's rows are matched by
// institution and code, so downloading again changes items and never doubles them.
#include "windows/catalogue/CatalogueSupport.h"
#include "windows/common/BatchedDownload.h"
#include "windows/common/ClerkContext.h"

namespace vx::catalogue {

using windows::DownloadOutcome;

class CatalogueDownload {
public:
    CatalogueDownload(const windows::ClerkContext& context, const Ui& ui)
        : m_context(context), m_ui(ui) {}

    /// Asks the centre, asks the clerk whether to store the rows, stores them. Raises
    /// "目前中心尚未提供医保目录实时下载接口！" when the centre has no catalogue to give, the
    /// centre's reason when it failed, and when storing fails the reason with the rows stored
    /// so far; ends silently when nobody answered the command.
    DownloadOutcome Run(int institution);

private:
    const windows::ClerkContext& m_context;
    const Ui& m_ui;
};

} // namespace vx::catalogue
