#pragma once
// The money side of an insurance settlement: one row per settled bill with the amounts the
// centre reimburses, the cash and account parts, the centre's serial numbers and the state.
// The fields are the fixed IAS1 columns followed by the columns the administrator defined for
// the institution (IAP1, object "IAT1"); SetInstitution builds them. Document path
// "/Root/PayInfo".
//
// TVXSIPayments_Helper caches, for the module's lifetime, the column definitions (statement
// 2188) and the per-institution payment query texts (statement 2190).
#include "values/Currency.h"
#include "xml/TVXSIDataSet.h"

#include <memory>
#include <string>
#include <vector>

class TVXSIPayments_Helper;

class TVXSIPayments : public TVXSIDataSet {
public:
    static constexpr const char* NodePath = "/Root/PayInfo";
    /// State IAS31.
    enum State { NotSubmitted = 0, Settled = 1, Reversed = 2, Refunded = 3 };

    /// `helper` null: the module-wide helper (PaymentsHelper()).
    explicit TVXSIPayments(TVXSIPayments_Helper* helper = nullptr);

    /// Rebuilds the fields for the institution: the fixed ones, then its column definitions.
    /// The same id again does nothing once a build has succeeded; a failed build (a repeated
    /// column name raises "重复列定义，保险数据表已存在字段名为%s的列", a database error) leaves
    /// the table closed and the record without institution, so the call can be repeated.
    void SetInstitution(int institution);
    /// Builds the fields without the database, for a driver reading a request: the fixed ones,
    /// then one unlimited text field per other attribute of the rows under `path` (empty: the
    /// node path), so that the institution's own columns travel back unchanged. The record then
    /// belongs to no institution.
    void SetDocumentColumns(vx::hostapi::TVXXMLDocument& document, const std::string& path = {});
    int Institution() const { return m_institution; }
    bool HasExtraColumns() const { return m_hasExtraColumns; }
    /// The definition id (IAP01) an extra field was made from; 0 for fixed fields and for
    /// names that are no field.
    int FieldTag(std::string_view fieldName) const;

    /// Stored settlement `settlementId` (IAS1.IAS01) of the institution, with the columns the
    /// payment query returns, into `target` (structure and rows). Throws VxError when the
    /// institution has no payment query, or for database errors.
    void Query(int settlementId, vx::MemTable& target);
    /// The same settlement into this record's own rows, keeping its fields: columns the query
    /// does not return (an extra column not in the database yet) stay null.
    void LoadStored(int settlementId);

    vx::Currency IAS37() const;
    vx::Currency IAS40() const;
    vx::Currency IAS45() const;
    vx::Currency IAS46() const;

    void SetACF01(int v);
    void SetBCE01(int v);
    void SetIAS26(int v);
    void SetIAS31(int v);
    void SetIsSuccess(int v);
    void SetVAI01(int v);
    void SetBCE03(const std::string& v);
    /// Through the field's edit text.
    void SetVAI01C(const std::string& v);
    /// Any field, an extra column included, with the setters' rule (RecordFields.h).
    void SetValue(std::string_view field, const vx::Variant& value);
    void SetIAQ13(vx::Currency v);
    void SetIAS32(vx::Currency v);
    void SetIAS33(vx::Currency v);
    void SetIAS37(vx::Currency v);
    void SetIAS38(vx::Currency v);
    void SetIAS39(vx::Currency v);
    void SetIAS40(vx::Currency v);
    void SetIAS41(vx::Currency v);
    void SetIAS42(vx::Currency v);

    /// The fixed field names, in order.
    static std::vector<std::string> FixedFieldNames();

private:
    TVXSIPayments_Helper& Helper() const;
    std::string QueryText(int settlementId) const;

    TVXSIPayments_Helper* m_helper;
    int m_institution = -1;
    bool m_hasExtraColumns = false;
    std::vector<int> m_tags; ///< per field, IAP01 or 0
};

class TVXSIPayments_Helper {
public:
    static constexpr int ColumnDefinitionsSql = 2188;
    static constexpr int PaymentQuerySql = 2190;
    static constexpr const char* SupplementObject = "IAT1";

    /// Statements go through the installed table store, the payment query through the
    /// installed record services.
    TVXSIPayments_Helper() = default;

    /// All column definitions of "IAT1", loaded once, filtered to the institution. A failed
    /// first load is tried again on the next call.
    vx::MemTable& ColumnDefinitions(int institution);
    /// The institution's payment query (column AText of statement 2190), cached. An empty
    /// answer is cached too but asked again next time.
    std::string PaymentQueryText(int institution);
    /// Copies the registration's identity (IAR01, IAA01, IAB02, IAI03, IAK05, IAR24, IAR25,
    /// IAC02, IAC03, IAD03, IAD04) and the current operator (BCE01, BCE03) into the current
    /// payment row.
    void FillFromRegistration(TVXSIPayments& payments, const TVXSIDataSet& registration);

    /// How often the database was asked, for callers that watch the caches.
    int DefinitionLoads() const { return m_definitionLoads; }
    int QueryTextLoads() const { return m_queryTextLoads; }

private:
    struct TQuerySQl {
        int institution;
        std::string text;
    };

    std::unique_ptr<vx::MemTable> m_definitions;
    int m_filteredInstitution = -1;
    bool m_filtered = false;
    std::vector<TQuerySQl> m_queryTexts;
    int m_definitionLoads = 0;
    int m_queryTextLoads = 0;
};

/// The module-wide helper, made on first use.
TVXSIPayments_Helper& PaymentsHelper();
/// Drops the module-wide helper and its caches (at unload, and between tests).
void ResetPaymentsHelper();
