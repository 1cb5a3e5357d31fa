#pragma once
// The staff and department matching windows work alike: the institution's hospital employees
// or departments, each with the code the centre gave it, matched and unmatched one at a time.
// What differs between them is named here once.
namespace vx::staffmatch {

struct CodeMatchKind {
    const char* caption;       ///< the window's caption
    const char* dialogCaption; ///< the edit dialog's caption
    int sqlAll;                ///< every row with its match
    int sqlUnmatched;          ///< 未对码
    int sqlMatched;            ///< 已对码
    int sqlSave;               ///< stores a match by id, one row back with the id
    int sqlDelete;             ///< removes a match by id, one row back: Deleted
    const char* matchId;       ///< IAN01
    const char* subject;       ///< BCE01: the employee or department
    const char* code;          ///< IAN04: the centre's code
    const char* note;          ///< IAN05
    const char* flag;          ///< IAN06
    int dictionaryCategory;    ///< IAX10 of the centre's codes in the base dictionary
    const char* codeHint;      ///< the hint of the centre code's editor
};

inline constexpr int SqlInstitutions = 2251;
/// The base dictionary's items of a category, for the picker (:P0 institution, :P1 category).
inline constexpr int SqlDictionaryPicker = 2300;
/// Sizes of the stored texts.
inline constexpr int CodeSize = 64, NoteSize = 255;

inline constexpr CodeMatchKind StaffMatch{
    "人员对照表",
    "人员对照编辑窗口",
    2217,
    2702,
    2703,
    2706,
    2700,
    "IAN01",
    "BCE01",
    "IAN04",
    "IAN05",
    "IAN06",
    2,
    "从“保险基础字典”扩展字典下的“中心人员字典”分类中检索员工在中心注册的编码"};

inline constexpr CodeMatchKind DepartmentMatch{
    "科室对照表",
    "科室对照编辑窗口",
    2216,
    2708,
    2709,
    2710,
    2712,
    "IAO01",
    "BCK01",
    "IAO04",
    "IAO05",
    "IAO06",
    3,
    "从“保险基础字典”扩展字典下的“中心科室字典”分类中检索科室对应的中心编码"};

} // namespace vx::staffmatch
