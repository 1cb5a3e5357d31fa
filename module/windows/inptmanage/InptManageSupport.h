#pragma once
// What the parts of the inpatient management window share: its caption, statement numbers,
// the clerk's messages several parts raise, and the window side the logic calls beyond the
// clerk's common answers (selection of rows, pages, wait text, the two dialogs).
#include "memtable/MemTable.h"
#include "values/DateTime.h"

#include <functional>
#include <string>
#include <vector>

namespace vx::inptmanage {

struct TInptAutoUpLoadInfoSet;

inline constexpr const char* Caption = "医疗保险住院病人公共管理";

// Statements by SQL number.
inline constexpr int SqlInstitutions = 2251, SqlPatientsOld = 2231, SqlPatientsNew = 2485,
                     SqlDischargedOld = 2295, SqlDischargedNew = 2486, SqlPatientPicker = 2487,
                     SqlStayInsurance = 2229, SqlPayKinds = 2167, SqlFeeKinds = 2168,
                     SqlRepayKinds = 134, SqlReceiptKinds = 135, SqlFees = 2277,
                     SqlUploadFlags = 2390, SqlSaveOwnPay = 2279, SqlWithdrawUploads = 2232,
                     SqlToSelfPaying = 2243;
/// Databases from this version keep the patient statements under their new numbers.
inline constexpr const char* NewStatementVersion = "2.19.6";

inline constexpr const char* BusyText = "正在执行计划任务，请稍候再操作！";
inline constexpr const char* NeedPatientsText = "请先检索出待操作的社保病人！";
inline constexpr const char* NeedFeesText = "请先查询出病人费用明细，然后再进行该操作！";
inline constexpr const char* NeedInstitutionText = "请选择保险机构！";
/// The control that holds the institution of the selection panel.
inline constexpr const char* InstitutionControl = "cvgSelect.IAA01";

/// The window's pages, in their order.
enum class Page { Fees, CentreFees, PreCheckout, UploadLog };

/// The window side the logic calls; unset functions do nothing (no rows selected, no dialog
/// confirmed).
struct InptManageUi {
    /// Record numbers (RecNo, from 1) of the selected rows, in grid order.
    std::function<std::vector<int>()> selectedPatients, selectedFees, selectedCentreFees;
    /// Selects the current patient row alone / clears the patient selection.
    std::function<void()> selectCurrentPatient, clearPatientSelection;
    std::function<void(Page)> showPage;
    /// The wait text over the window; an empty text hides it.
    std::function<void(const std::string&)> waitText;
    /// The date dialog with two dates; false when cancelled.
    std::function<bool(const std::string& title, vx::DateTime& start, vx::DateTime& end)> askDates;
    /// The fee upload selection dialog over the rows; false when cancelled.
    std::function<bool(vx::MemTable& rows)> chooseFeesToUpload;
    /// The host's administrator check with its own question.
    std::function<bool()> isAdministrator;
    /// A question with the warning icon (Yes/No).
    std::function<bool(const std::string&)> confirmWarning;
    /// Lets the window paint and take input between patients of a long run.
    std::function<void()> processEvents;
    /// Enables (true) or disables 费用上传(续传) and 预算 while the automatic upload runs.
    std::function<void(bool)> enableUploadCommands;
    /// The automatic upload's progress: patient `index` (from 1) of `count`.
    std::function<void(int index, int count, const std::string& text)> showProgress;
    /// The automatic upload's options dialog; true for OK. `settings` is changed in place.
    std::function<bool(TInptAutoUpLoadInfoSet& settings)> editAutoUploadOptions;
};

} // namespace vx::inptmanage
