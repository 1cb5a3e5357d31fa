#pragma once
// The exchange records the driver operations send, filled from the matching window's rows: the
// match (hospital row and its centre row) and the hospital item. The record classes come from
// the insurance core; this side only knows their columns by name, so a column a record does
// not have is left out.
#include "windows/matching/MatchBatch.h"
#include "xml/TVXSIDataSet.h"

#include <functional>
#include <map>
#include <memory>

namespace vx::matching {

/// Fills a match record's one row: IAA01 from the centre row (else `institution`), the match
/// columns from the centre row, the hospital item's columns from the hospital row, and the
/// batch position.
void FillMatchRow(TVXSIDataSet& record, const vx::MemTable& hospital, const vx::MemTable* centre,
                  int institution, int count, int no);
/// Fills a hospital item record's one row from the hospital row and the batch position.
void FillHospitalItemRow(TVXSIDataSet& record, const vx::MemTable& hospital, int count, int no);

/// A BatchRecord over an exchange record; `store` writes its current row (the match record's
/// save), unset for records that are never stored.
class ExchangeBatchRecord final : public BatchRecord {
public:
    using StoreFunction = std::function<void(TVXSIDataSet&)>;
    ExchangeBatchRecord(std::unique_ptr<TVXSIDataSet> record, bool matchRecord,
                        StoreFunction store);

    void Fill(const vx::MemTable& hospital, const vx::MemTable* centre, int institution, int count,
              int no) override;
    std::string Request() override;
    void ReadAnswer(const std::string& answer) override;
    bool Empty() const override;
    std::string ItemCode() const override;
    std::string ItemName() const override;
    int CentreId() const override;
    std::string CentreCode() const override;
    void SetState(int state, bool clearReview) override;
    void Store() override;

    TVXSIDataSet& Record() { return *m_record; }

private:
    std::string Text(const char* field) const;

    std::unique_ptr<TVXSIDataSet> m_record;
    bool m_matchRecord;
    StoreFunction m_store;
};

/// The insurance core's records: the match record (stored by its own save) for the uploads and
/// the review download, the hospital item record for the report and its undo.
BatchRecordMaker ProductionRecords();
/// Stores one match row through the match record's save.
std::function<void(const std::map<std::string, vx::Variant>& row)> ProductionMatchStore();

} // namespace vx::matching
