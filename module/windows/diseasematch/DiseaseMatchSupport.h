#pragma once
// What the disease matching window and its dialog share: captions, statement numbers and the
// interface parameter they read.
namespace vx::diseasematch {

inline constexpr const char* Caption = "保险疾病目录对应";
inline constexpr const char* EditCaption = "保险疾病目录对码编辑窗口";

// Statements by SQL number. The base lists (unmatched, matched, by upload state) end in their
// condition, so a filter can follow them.
inline constexpr int SqlInstitutions = 2251, SqlUnmatched = 2489, SqlMatchOf = 2490,
                     SqlMatched = 2491, SqlInUploadState = 2492, SqlUploaded = 2493,
                     SqlStopped = 2494, SqlDeleteMatch = 2497, SqlSearch = 2498,
                     SqlCatalogueCode = 2499;
/// The picker over the institution's disease catalogue, the disease window's search:
/// :P0 institution, :TextLike the typed text.
inline constexpr int SqlCataloguePicker = 2196;

/// The order of every listed disease list.
inline constexpr const char* ListOrder = " order by BAK1.BAK02, BAK1.BAK01";

inline constexpr const char* NeedInstitutionText = "请先选择保险机构！";
inline constexpr const char* InstitutionControl = "cmbIAA01";

inline constexpr const char* ParamSection = "保险疾病目录对应";
inline constexpr const char* ParamAdministrator = "保存对码是否验证管理员密码";

/// The centre disease columns the dialog keeps of a match or a picked catalogue row.
inline constexpr const char* CentreColumns[] = {
    "IAD01", "IAD03", "IAD04", "ABBRP", "ABBRW", "IAD07", "BAK02", "IAD09", "DISTYPE", "ENABL",
    "IAD11", "ABW01", "ABW02", "IAD13", "IAD14", "IAD15", "IAD16", "IAD17", "IAD18",   "IAD19"};

} // namespace vx::diseasematch
