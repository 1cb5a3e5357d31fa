/*
 * Stores a downloaded catalogue in batches: before each batch it gives rows without an institution
 * the one asked for, calls the window's save, reports progress and stops on a failure or a cancel.
 * The busy text is cleared on every exit, and a failure names how many rows were stored.
 */
#include "windows/common/BatchedDownload.h"

#include "errors/VxError.h"
#include "memtable/Field.h"
#include "text/Format.h"

#include <algorithm>

namespace vx::windows {

namespace {

/// Rows without an institution belong to the one the catalogue was asked for; a row left
/// without one would be stored where no window of the institution finds it.
void FillInstitution(MemTable& rows, int first, int count, int institution) {
    const int column = rows.FieldIndex("IAA01");
    if (column < 0)
        return;
    // `first` is a 1-based record number and `ValueAt` is 0-based, hence `row - 1`. With 250 rows
    // and a batch of 100, the third batch starts at 201, and `last` is min(250, 300) = 250.
    const int last = std::min(rows.RecordCount(), first + count - 1);
    bool changed = false;
    for (int row = first; row <= last; ++row) {
        const Variant& value = rows.ValueAt(row - 1, column);
        // A null value or 0 counts as no institution. Any other value is kept.
        if (!value.IsNull() && value.AsInt() != 0)
            continue;
        rows.SetRecNo(row);
        rows.Edit();
        rows.SetFieldValue("IAA01", Variant(institution));
        rows.Post();
        changed = true;
    }
    // Editing moves the cursor, and `saveBatch` stores from the current record, so it is put back
    // on the batch's first row.
    if (changed)
        rows.SetRecNo(first);
}

} // namespace

bool BatchedDownload::AskToSave() const {
    constexpr const char* question = "是否保存下载信息？";
    return m_ui.askTitled ? m_ui.askTitled(question, "询问") : m_context.Confirm(question);
}

void BatchedDownload::Busy(const std::string& text) const {
    if (m_ui.busyText)
        m_ui.busyText(text);
}

bool BatchedDownload::Fetch(core::InsuranceCommand command, int institution,
                            std::string& xml) const {
    // The destructor clears the busy text whether the call returns or throws.
    struct HideBusy {
        const BatchedDownload& download;
        ~HideBusy() { download.Busy({}); }
    } hide{*this};
    Busy("正在下载...");
    xml.clear();
    const core::CommandResult result = m_context.Centre().Execute(command, institution, xml);
    switch (result) {
    case core::CommandResult::Done:
        return true;
    case core::CommandResult::NotHandled:
        return false;
    case core::CommandResult::Failed: {
        const std::string reason = m_context.Centre().LastError();
        throw VxError(reason.empty() ? "保险接口调用失败！" : reason);
    }
    // Any other result, including a download the centre does not provide, raises the window's
    // `unavailable` text.
    default:
        throw VxError(m_texts.unavailable);
    }
}

DownloadOutcome BatchedDownload::Store(MemTable& rows, int institution, int batch,
                                       const std::function<int(int count)>& saveBatch) const {
    struct HideBusy {
        const BatchedDownload& download;
        ~HideBusy() { download.Busy({}); }
    } hide{*this};
    DownloadOutcome outcome;
    // An inactive table counts as empty, so nothing is asked or stored.
    outcome.total = rows.Active() ? rows.RecordCount() : 0;
    if (outcome.total == 0 || !AskToSave())
        return outcome;

    Busy("开始保存数据....");
    rows.First();
    while (!rows.Eof()) {
        try {
            FillInstitution(rows, rows.RecNo(), batch, institution);
            outcome.stored += saveBatch(batch);
        } catch (const VxError& e) {
            // The error is raised again with the count already stored, so the clerk knows the
            // earlier batches are kept.
            throw VxError(
                Format(m_texts.storeFailed, {outcome.stored, outcome.total, e.Message()}));
        }
        Busy(Format("正在保存(%d/%d)", {outcome.stored, outcome.total}));
        // A cancel after the last batch is ignored, because nothing is left to skip.
        if (m_ui.progress && !m_ui.progress(outcome.stored, outcome.total) && !rows.Eof()) {
            outcome.cancelled = true;
            m_context.Inform(
                Format("已取消保存：已保存%d/%d条，其余未保存。", {outcome.stored, outcome.total}));
            return outcome;
        }
    }
    return outcome;
}

} // namespace vx::windows
