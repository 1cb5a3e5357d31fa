#pragma once
// What the parts of the charge catalogue window share: its caption, the page size, the modes
// of the edit dialog, the statements by number and the window side of the logic (the clerk's
// side is windows::ClerkUi).
#include "windows/common/ClerkContext.h"

#include <functional>
#include <string>

namespace vx::catalogue {

inline constexpr const char* Caption = "保险收费目录";
/// Rows of one page of the list.
inline constexpr int PageSize = 10000;
/// Downloaded rows stored per statement and per transaction: a failure or a cancel keeps
/// every finished batch.
inline constexpr int DownloadBatch = 1000;

/// How the edit dialog is opened: a new item, the current item, a new item copied from it.
enum class EditMode { Add = 0, Edit = 1, AddByCopy = 2 };

// Statements by SQL number.
inline constexpr int SqlInstitutions = 2251;
inline constexpr int SqlPayTypes = 2167;      ///< IAE1 of an institution
inline constexpr int SqlFeeClasses = 2168;    ///< IAF1 of an institution
inline constexpr int SqlRepayClasses = 2169;  ///< IAW1 of an institution
inline constexpr int SqlRatiosOfClass = 2171; ///< edit dialog: ratios of one IAW03
inline constexpr int SqlRatios = 2177;        ///< ratios by business, person class and IAW03
inline constexpr int SqlKeywordSearch = 2180; ///< :IAA01 and :TextLike bound
inline constexpr int SqlDeleteItem = 2181;    ///< IAH01
inline constexpr int SqlSameCode = 2183;      ///< :IAA01 and :IAH04 bound
inline constexpr int SqlByUpdateDate = 2184;  ///< institution, from, to (structure only)
inline constexpr int SqlChargeClasses = 2207; ///< IAG1 of an institution
inline constexpr int SqlPersonClasses = 2263; ///< value list of IAK25
inline constexpr int SqlFilter = 2343;        ///< institution, from, to, condition
inline constexpr int SqlItemPicker = 2165;    ///< picker over the institution's items
inline constexpr int SqlPage = 2473;          ///< the paging statement
inline constexpr int SqlPaymentRules = 2500;  ///< IBP1 of an item

/// The window side of the list's logic. Unset parts: nothing shown, nothing edited, the
/// download never cancelled.
struct Ui {
    /// The busy text over the window; empty hides it.
    std::function<void(const std::string& text)> busyText;
    /// The edit dialog in `mode` over the window's list; true when it saved something.
    std::function<bool(EditMode mode)> editItem;
    /// The filter dialog for the institution; true with the statement text on OK.
    std::function<bool(int institution, std::string& statement)> filter;
    /// Progress of storing a download: rows stored of the total. False cancels after the
    /// batch stored last.
    std::function<bool(int stored, int total)> progress;
    /// A yes/no question with its own title; unset: the clerk's question.
    std::function<bool(const std::string& text, const std::string& title)> askTitled;
};

} // namespace vx::catalogue
