#pragma once
// The insurance base dictionaries as the dictionary window lists and edits them: per table its
// tree node, list statement, delete statement, list columns, and the fields of its edit dialog.
// The dialogs differ only in these fields, so one editor serves them all.
#include <string>
#include <vector>

namespace vx::dicts {

enum class DictKind {
    MedicalCategory,    ///< IAI1
    ClaimType,          ///< IAE1
    ReimbursementClass, ///< IAW1
    FeeCategory,        ///< IAF1, filed under a class of IAG1
    InsuranceKind,      ///< IAY1
    FeeClass,           ///< IAG1, the class tree below the fee categories' node
    Extended,           ///< IAX1, categories and their items
};

struct ListColumn {
    const char* field;
    const char* caption;
    int width;
    bool check = false; ///< shown as a check box, 1 ticked
};

enum class FieldKind {
    Text,
    Integer,
    Service, ///< 1 门诊, 2 住院, 3 综合
    Check,   ///< 1 or 0
};

/// One field of an edit dialog: the table's column it edits and its caption.
struct EditField {
    const char* column;
    const char* caption;
    FieldKind kind = FieldKind::Text;
    int size = 0; ///< a text's length
};

struct DictTable {
    DictKind kind;
    const char* table;
    const char* idField;
    const char* codeField;
    const char* nameField;
    const char* node;       ///< the tree node that lists it; "" for the tables without one
    int listSql;            ///< the institution's rows (IAF1: bound, IAX1: by category)
    int deleteSql;          ///< executed with the row's id
    const char* caption;    ///< the edit dialog's
    const char* savedAndOn; ///< shown when a save goes on with the next row
    std::vector<ListColumn> columns;
    std::vector<EditField> fields;
    /// The dialog fills "拼音" and "五笔" from the name.
    bool HasInputCodes() const;
};

const DictTable& TableOf(DictKind kind);
/// The five tables that have their own node under "公共字典", in the tree's order.
const std::vector<DictKind>& FixedKinds();

inline constexpr int SqlInstitutions = 2251;
inline constexpr int SqlCommonCategories = 2262;
inline constexpr int SqlCategories = 2199;
inline constexpr int SqlClasses = 2207;
inline constexpr int SqlExtendedItems = 2201;
inline constexpr int SqlDeleteExtended = 2202;
inline constexpr int SqlDeleteClass = 2208;

} // namespace vx::dicts
