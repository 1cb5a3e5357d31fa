#pragma once
// What the parts of the disease catalogue window share: its caption, the modes of the edit
// dialog, the statements by number, the disease types and sexes, and the window side of the
// logic (the clerk's side is windows::ClerkUi).
#include <functional>
#include <string>

namespace vx::diseases {

inline constexpr const char* Caption = "保险疾病目录";
/// Downloaded diseases stored per statement and per transaction.
inline constexpr int DownloadBatch = 500;

/// How the edit dialog is opened: a new disease, the current one, a new one copied from it.
enum class EditMode { Add = 0, Edit = 1, AddByCopy = 2 };

// Statements by SQL number.
inline constexpr int SqlInstitutions = 2251;
inline constexpr int SqlSearch = 2196; ///< :P0 (institution) and :TextLike bound; also a picker
inline constexpr int SqlByUpdateDate = 2197; ///< institution, from, to ("YYYY-MM-DD")
inline constexpr int SqlDelete = 2192;       ///< IAD01

/// IAD09 and its text, in the order the type box offers them.
struct Choice {
    const char* value;
    const char* text;
};
inline constexpr Choice DiseaseTypes[] = {
    {"1", "普通"}, {"2", "慢性病"},   {"3", "特殊病"},   {"4", "单病种"}, {"5", "生育"},
    {"6", "工伤"}, {"7", "重症病种"}, {"8", "包干病种"}, {"9", "其他1"},  {"S", "手术"}};
/// ABW01 and its text.
inline constexpr Choice Sexes[] = {{"1", "男"}, {"2", "女"}, {"9", "其他"}};

/// The window side of the list's logic. Unset parts: nothing shown, nothing edited, the
/// download never cancelled.
struct Ui {
    /// The busy text over the window; empty hides it.
    std::function<void(const std::string& text)> busyText;
    /// The edit dialog in `mode` over the window's list; true when it saved something.
    std::function<bool(EditMode mode)> editDisease;
    /// Rows stored of the total after each batch of a download; false cancels the rest.
    std::function<bool(int stored, int total)> progress;
    /// A yes/no question with its own title; unset: the clerk's question.
    std::function<bool(const std::string& text, const std::string& title)> askTitled;
};

} // namespace vx::diseases
