#pragma once
// The insurance charge catalogue (table IAH1): drugs, treatments and materials of the centre.
// A driver returns downloaded items as "/Root/IAH1"; the windows save one item at a time with
// its payment rules.
#include "tables/TIBP1Helper.h"
#include "tables/TVXSITableHelper.h"

#include <memory>

class TIAH1Helper : public TVXSITableHelper {
public:
    static constexpr const char* NodePath = "/Root/IAH1";
    /// Statements: save one item (:Document, :Operation); payment rules of an item.
    static constexpr int SqlSave = 2182;
    static constexpr int SqlPaymentRules = 2500;
    /// Operations of SaveCurrentRow: a new item, a changed item, a downloaded item (matched
    /// by institution and code).
    static constexpr int OpAdd = 1, OpChange = 2, OpDownload = 3;

    TIAH1Helper() : TVXSITableHelper(NodePath) {}
    ~TIAH1Helper() override;

    VX_HELPER_INT(IAA01)
    VX_HELPER_INT(IAH01)
    VX_HELPER_GET_TEXT(IAH04)

    /// The owned payment rules, created on first use.
    TIBP1Helper& PaymentRules();
    bool HasPaymentRules() const { return static_cast<bool>(m_rules); }
    /// Statement 2500 with the item id: the current item's rules are replaced by those read.
    void LoadPaymentRules(int itemId);

    /// Writes the current item (and its rules, when there are any) as one document to
    /// statement 2182 with the operation, and moves to the next row, so that repeated calls
    /// from the first row store each row once. Raises
    /// "保存保险目录前，请先设置保险机构ID！" when the row has no institution.
    void SaveCurrentRow(int operation);
    /// As SaveCurrentRow for up to `count` rows from the current one, written as one document
    /// in one statement (so they are stored together or not at all), and moves past them.
    /// Returns how many rows were stored; 0 at the end of the table. Items with payment rules
    /// go one by one through SaveCurrentRow, which keeps each item's rules beside it.
    int SaveRows(int operation, int count);

protected:
    void CreateFields() override;

private:
    /// The position a payment rule of the current item records.
    int CurrentPosition() const;

    std::unique_ptr<TIBP1Helper> m_rules;
};
