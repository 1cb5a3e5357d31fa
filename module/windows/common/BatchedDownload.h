#pragma once
// What every catalogue download of the clerk's windows does around its own record: ask the
// centre, read nothing when it did not answer, ask the clerk whether to store the rows, then
// store them a batch at a time, each batch giving rows without an institution the window's
// one. Each batch is one call of the record's save, so a failure or a cancel keeps the batches
// stored before it and the clerk is told how far it got.
#include "memtable/MemTable.h"
#include "windows/common/ClerkContext.h"

#include <functional>
#include <string>

namespace vx::windows {

/// How a download ended.
struct DownloadOutcome {
    int total = 0;  ///< rows the centre sent
    int stored = 0; ///< rows stored
    bool cancelled = false;
};

/// The window's side of a download. Unset: no busy text, never cancelled.
struct DownloadUi {
    /// The busy text over the window; empty hides it.
    std::function<void(const std::string& text)> busyText;
    /// Rows stored of the total after each batch; false cancels the rest.
    std::function<bool(int stored, int total)> progress;
    /// A yes/no question with its own title; unset: the clerk's question.
    std::function<bool(const std::string& text, const std::string& title)> askTitled;
};

/// The texts of one kind of download.
struct DownloadTexts {
    /// Raised when the centre offers no such download (any result but 1, 2 and 3).
    std::string unavailable;
    /// Raised when a batch fails: "%d/%d" rows stored so far and the reason ("%s").
    std::string storeFailed;
};

class BatchedDownload {
public:
    BatchedDownload(const ClerkContext& context, const DownloadUi& ui, DownloadTexts texts)
        : m_context(context), m_ui(ui), m_texts(std::move(texts)) {}

    /// Sends `command` for `institution` with an empty request under "正在下载...". True with
    /// the answer in `xml` when the centre answered 1; false when nobody handled it; raises the
    /// centre's reason when it failed and `unavailable` for anything else.
    bool Fetch(core::InsuranceCommand command, int institution, std::string& xml) const;

    /// `rows` is the record the answer was read into. Unless it is empty or the clerk answers
    /// No to "是否保存下载信息？" (titled "询问"), stores its rows from the first: before each
    /// batch the rows of the batch without IAA01 get `institution`, then `saveBatch(count)` stores
    /// up to `count` rows from the current one, moves past them and answers how many it stored.
    DownloadOutcome Store(MemTable& rows, int institution, int batch,
                          const std::function<int(int count)>& saveBatch) const;

private:
    void Busy(const std::string& text) const;
    bool AskToSave() const;

    const ClerkContext& m_context;
    const DownloadUi& m_ui;
    const DownloadTexts m_texts;
};

} // namespace vx::windows
