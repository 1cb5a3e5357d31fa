#pragma once
// What the charge item matching windows share: captions, statement numbers, the interface
// parameters they read, the review states of a match and the colours that show them.
#include <string>

namespace vx::windows {
class InsuranceCentre;
}

namespace vx::matching {

inline constexpr const char* Caption = "保险收费项目对应";
inline constexpr const char* EditCaption = "保险收费项目对码编辑窗口";

/// The hospital item lists by the kind of item every list statement takes.
enum class ItemType { Drug = 1, ChargeItem = 2, Material = 3 };

// Statements by SQL number.
inline constexpr int SqlInstitutions = 2251, SqlSearch = 2507, SqlUnmatched = 2174,
                     SqlMatched = 2175, SqlMatchedInState = 2176, SqlUploaded = 2185,
                     SqlPrepareWrong = 2316, SqlWrong = 2319, SqlStopped = 2472,
                     SqlByCentreItem = 2344, SqlCentreItems = 2163, SqlRates = 2164,
                     SqlAutoMatch = 2198, SqlApprovalRepeated = 2514, SqlDeleteMatch = 2173,
                     SqlHistory = 2461, SqlMarkHistoryDeleted = 2462;
// The editor's statements.
inline constexpr int SqlPayKinds = 938, SqlHospitalItem = 2162, SqlCurrentMatch = 2166,
                     SqlCentreItem = 2170, SqlCentrePicker = 2165, SqlRepayKinds = 2169,
                     SqlKindRates = 2171, SqlPersonKinds = 2263, SqlSetPayKind = 2379;

/// The automatic matchings touch whole catalogues: they may run this long (seconds), ten
/// minutes; longer means something is stuck, not busy.
inline constexpr int LongStatementTimeout = 600;

inline constexpr const char* NeedInstitutionText = "请先选择保险机构！";
inline constexpr const char* InstitutionControl = "cmbIAA01";
inline constexpr const char* MatchingWaitText =
    "系统正在生成对码信息，此操作需要耗费较长时间，请耐心等待...";

// Interface parameters of the matching section; each is "是" or "否" (the default).
inline constexpr const char* ParamSection = "保险收费项目对应";
inline constexpr const char* ParamUploadUnmatched = "是否允许上传未对码项目";
inline constexpr const char* ParamOwnHospitalTexts = "自定义上传至中心的医院项目信息";
inline constexpr const char* ParamDriverSearch = "自定义检索中心目录信息";
inline constexpr const char* ParamAdministrator = "保存对码是否验证管理员密码";
inline constexpr const char* ParamUnitRequired = "是否中心单位换算必输";
inline constexpr const char* ParamStartRequired = "是否对码有效开始时间必输";
inline constexpr const char* ParamSetPayKind = "是否修改医院收费项目偿付类别";

/// Whether the institution's matching parameter `name` is "是"; a driver without parameters
/// answers "否".
bool ParamIsYes(windows::InsuranceCentre& centre, int institution, const char* name);

/// Review states of a match (IAM06).
enum class MatchState { NotUploaded = 0, Waiting = 1, Passed = 2, Refused = 3, Deleted = 4 };
/// The state's text in the history ("已对码未上传" …); empty for an unknown value.
std::string StateText(int state);

/// The colour of a centre item cell by its state; nullopt-like `window` for the states shown in
/// the system window colour.
struct StateColour {
    bool window = true; ///< the system window colour
    int red = 0, green = 0, blue = 0;
};
StateColour ColourOfState(int state);

} // namespace vx::matching
