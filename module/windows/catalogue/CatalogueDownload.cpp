#include "windows/catalogue/CatalogueDownload.h"

#include "errors/VxError.h"
#include "memtable/Field.h"
#include "tables/TIAH1Helper.h"
#include "text/Format.h"

#include <algorithm>

namespace vx::catalogue {

namespace {

/// Rows without an institution belong to the one the catalogue was asked for; a row left
/// without one would stop the download at once.
void FillInstitution(MemTable& rows, int first, int count, int institution) {
    const int column = rows.FieldIndex("IAA01");
    const int last = std::min(rows.RecordCount(), first + count - 1);
    bool changed = false;
    for (int row = first; row <= last; ++row) {
        const Variant& value = rows.ValueAt(row - 1, column);
        if (!value.IsNull() && value.AsInt() != 0)
            continue;
        rows.SetRecNo(row);
        rows.Edit();
        rows.SetFieldValue("IAA01", Variant(institution));
        rows.Post();
        changed = true;
    }
    if (changed)
        rows.SetRecNo(first);
}

} // namespace

bool CatalogueDownload::AskToSave() const {
    constexpr const char* question = "是否保存下载信息？";
    return m_ui.askTitled ? m_ui.askTitled(question, "询问") : m_context.Confirm(question);
}

void CatalogueDownload::Busy(const std::string& text) const {
    if (m_ui.busyText)
        m_ui.busyText(text);
}

DownloadOutcome CatalogueDownload::Run(int institution) {
    struct HideBusy {
        const CatalogueDownload& download;
        ~HideBusy() { download.Busy({}); }
    } hide{*this};
    Busy("正在下载...");
    std::string xml;
    const core::CommandResult result =
        m_context.Centre().Execute(core::InsuranceCommand::DownloadCatalogue, institution, xml);
    switch (result) {
    case core::CommandResult::Done:
        break;
    case core::CommandResult::NotHandled:
        return {};
    case core::CommandResult::Failed: {
        const std::string reason = m_context.Centre().LastError();
        throw VxError(reason.empty() ? "保险接口调用失败！" : reason);
    }
    default:
        throw VxError("目前中心尚未提供医保目录实时下载接口！");
    }

    auto catalogue = TVXSIDataSet::Create<TIAH1Helper>();
    MemTable& rows = catalogue->Table();
    rows.SetKeepsSums(false);
    catalogue->ReadXMLText(xml, TIAH1Helper::NodePath);
    xml.clear();
    xml.shrink_to_fit();
    DownloadOutcome outcome;
    outcome.total = rows.RecordCount();
    if (outcome.total == 0 || !AskToSave())
        return outcome;

    Busy("开始保存数据....");
    rows.First();
    while (!rows.Eof()) {
        try {
            FillInstitution(rows, rows.RecNo(), DownloadBatch, institution);
            outcome.stored += catalogue->SaveRows(TIAH1Helper::OpDownload, DownloadBatch);
        } catch (const VxError& e) {
            throw VxError(Format("保存下载的医保目录时出错，已保存%d/%d条，其余未保存：%s",
                                 {outcome.stored, outcome.total, e.Message()}));
        }
        Busy(Format("正在保存(%d/%d)", {outcome.stored, outcome.total}));
        if (m_ui.progress && !m_ui.progress(outcome.stored, outcome.total) && !rows.Eof()) {
            outcome.cancelled = true;
            m_context.Inform(
                Format("已取消保存：已保存%d/%d条，其余未保存。", {outcome.stored, outcome.total}));
            return outcome;
        }
    }
    return outcome;
}

} // namespace vx::catalogue
