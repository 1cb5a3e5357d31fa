#pragma once
// What the column definition window does, without widgets: the columns an institution adds to
// the settlement supplement (IAP1 rows of object IAT1), edited in the list, checked and stored
// one by one, and the script that installs them elsewhere (the export's own column lines).
//
// Call order: construct with the collaborators, Open, then any operation. Failures are raised
// as vx::VxError with the text the clerk sees.
#include "windows/common/ClerkContext.h"

#include <functional>
#include <memory>
#include <string>

namespace vx::columns {

inline constexpr const char* Caption = "保险数据列编辑窗口";
inline constexpr const char* DevelopmentCatalog = "Initial Catalog=Vantorix_Dev";
inline constexpr int SqlInstitutions = 2251;
inline constexpr int SqlColumns = 2249;
inline constexpr int SqlSave = 2250;
inline constexpr const char* ObjectName = "IAT1";
inline constexpr const char* ObjectCaption = "保险结算附表";

/// The data types of IAP07, 1 based.
inline constexpr const char* TypeNames[] = {"Int", "Numeric", "Varchar", "DateTime"};

/// The window opens only on the development database: raises "[user]:没有权限操作[caption]."
/// unless `connectionText` contains DevelopmentCatalog (exactly, case counts).
void CheckDevelopmentDatabase(const std::string& connectionText, const std::string& user);

/// The window side.
struct Ui {
    std::function<void(const std::string& text)> busyText;
    /// Puts the list into edit on the current row's `field`.
    std::function<void(const std::string& field)> editCell;
};

class ColumnsLogic final {
public:
    /// `centre` and `data` must be set; the logic owns them for its lifetime.
    ColumnsLogic(windows::ClerkUi clerkUi, Ui ui, std::unique_ptr<windows::InsuranceCentre> centre,
                 std::unique_ptr<data::DataPort> data);
    ColumnsLogic(const ColumnsLogic&) = delete;
    ColumnsLogic& operator=(const ColumnsLogic&) = delete;

    void SetClerkUi(windows::ClerkUi ui) { m_clerkUi = std::move(ui); }
    void SetUi(Ui ui) { m_ui = std::move(ui); }

    /// The institutions (top-level ones only); the first is chosen.
    void Open();
    int Institution() const { return m_institution; }
    /// The institution's column definitions of the object. 0 changes nothing.
    void ChooseInstitution(int institution);

    /// A new row at the end: the institution, the next order, the object, type Numeric.
    void NewRow();
    /// The current row goes; a stored one is deleted from the database at once.
    void DeleteRow();
    /// Checks every row, then stores each and takes its id; nothing when the list is empty.
    void Save();
    /// The install script of the rows into Script(); stops at the first unsaved row, keeping
    /// the lines before it.
    void GenerateScript();
    const std::string& Script() const { return m_script; }

    data::DataPort& Data() { return *m_data; }

    vx::MemTable kbmIAA1;
    vx::MemTable kbmIAP1;

private:
    /// Leaves the row current and in edit on `field`, then raises `message`.
    [[noreturn]] void Refuse(const char* field, const char* message);

    windows::ClerkUi m_clerkUi;
    Ui m_ui;
    std::unique_ptr<windows::InsuranceCentre> m_centre;
    std::unique_ptr<data::DataPort> m_data;
    windows::ClerkContext m_context;
    int m_institution = 0;
    std::string m_script;
};

} // namespace vx::columns
