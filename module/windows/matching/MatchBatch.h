#pragma once
// The five driver operations over the chosen hospital items: report the items, undo the
// report, upload their matches, undo the upload, download the centre's review. One command per
// item, in the order the clerk chose them; every item done stays done when a later one fails.
//
// A centre answer is taken only for what it carries: an upload or its undo whose answer lacks
// the match stores nothing and counts the item as failed; a review download whose answer is
// empty ends the run there, and the items after it count as not downloaded, so the run never
// reports success for them.
#include "memtable/MemTable.h"
#include "windows/common/ClerkContext.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vx::matching {

enum class BatchKind { Report, UndoReport, Upload, UndoUpload, Download };

/// The texts and command of one operation.
struct BatchTexts {
    core::InsuranceCommand command;
    const char* empty;       ///< no hospital items listed
    const char* question;    ///< the three-button question; null: none
    const char* buttons;     ///< chosen|all|cancel
    const char* notProvided; ///< the centre answered 0
    const char* single; ///< the only or last item failed: %s item (not for the report), %s error
    const char* batch;  ///< ask whether to go on: %s item, %s error
    const char* success;
    const char* summary; ///< %d chosen, %d done, %d failed
    const char* listTitle;
};
const BatchTexts& TextsOf(BatchKind kind);

/// The record one item travels in (the match for the uploads and the download, the hospital
/// item for the report): filled from the item's rows, written as the request, read back from
/// the answer and stored.
class BatchRecord {
public:
    virtual ~BatchRecord() = default;
    /// Empties the record and fills one row from the hospital row and the current centre row
    /// (null: the item has none); `count` items are chosen, this one is number `no` from 0.
    virtual void Fill(const vx::MemTable& hospital, const vx::MemTable* centre, int institution,
                      int count, int no) = 0;
    /// The request document.
    virtual std::string Request() = 0;
    /// Replaces the rows with those of the answer (none when the answer lacks the record).
    virtual void ReadAnswer(const std::string& answer) = 0;
    virtual bool Empty() const = 0;
    virtual std::string ItemCode() const = 0; ///< BBY04
    virtual std::string ItemName() const = 0; ///< BBY05
    virtual int CentreId() const = 0;         ///< IAH01
    virtual std::string CentreCode() const = 0;
    /// Sets the review state (IAM06); `clearReview` empties the centre's review note (IAM08).
    virtual void SetState(int state, bool clearReview) = 0;
    /// Stores the current row as the item's match.
    virtual void Store() = 0;
};

/// Makes the record of an operation.
using BatchRecordMaker = std::function<std::unique_ptr<BatchRecord>(BatchKind kind)>;

/// The window side of a run.
struct BatchUi {
    /// Record numbers (from 1) of the chosen rows, in the grid's order.
    std::function<std::vector<int>()> selectedRows;
    std::function<void()> selectCurrent, selectAll, clearSelection;
    /// A question with three buttons; the index of the button pressed, -1 when closed.
    std::function<int(const std::string& text, const std::string& title,
                      const std::string& buttons)>
        ask3;
    /// The busy text; empty hides it.
    std::function<void(const std::string& text)> busy;
    /// A list in the data browse window.
    std::function<void(vx::MemTable& list, const std::string& title)> showList;
};

/// What a run needs of the matching window: its lists and the load of an item's centre rows.
struct BatchLists {
    vx::MemTable& hospital;
    vx::MemTable& centre;
    /// Moves the hospital list to `recNo` and loads that item's centre rows.
    std::function<void(int recNo)> loadItem;
    /// The grid's name, for the trace of the review download.
    std::string gridName;
};

/// How a run ended, for the window and the tests.
struct BatchOutcome {
    int chosen = 0, done = 0;
    bool completed = false; ///< ran to its end (with or without failures)
};

class BatchRun {
public:
    BatchRun(const windows::ClerkContext& context, BatchUi ui, BatchLists lists,
             BatchRecordMaker makeRecord);

    /// Runs `kind` for `institution` (already checked); `uploadUnmatched` is the institution's
    /// "是否允许上传未对码项目".
    BatchOutcome Run(BatchKind kind, int institution, bool uploadUnmatched);

    /// The failure list of the last run (BBY04, BBY05, Error).
    vx::MemTable failures;

private:
    /// How the run goes on after one item: on, ended without a word, ended with the summary.
    enum class Next { Continue, Stop, StopAndReport };
    Next RunItem(BatchKind kind, BatchRecord& record, int institution, int count, int no,
                 bool uploadUnmatched, BatchOutcome& outcome);
    void AddFailure(const std::string& code, const std::string& name, const std::string& error);
    void Busy(const std::string& text) const;

    const windows::ClerkContext& m_context;
    BatchUi m_ui;
    BatchLists m_lists;
    BatchRecordMaker m_makeRecord;
};

/// An empty failure list with its columns.
void MakeFailureList(vx::MemTable& list);

} // namespace vx::matching
