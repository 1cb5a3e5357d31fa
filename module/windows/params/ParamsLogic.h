#pragma once
// What the parameter configuration window does, without widgets: the institutions, the
// parameter rows of the chosen one (its parameter store), the protected edit mode, the value
// editors, saving, the system-reserved definitions and the SQL script of the rows.
//
// Call order: construct with the collaborators, Open, then any operation. Failures are raised
// as vx::VxError with the text the administrator sees; the window shows them.
#include "insurance/TIAJ1Reader.h"
#include "windows/common/ClerkContext.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vx::params {

inline constexpr const char* Caption = "保险参数配置";
inline constexpr int SqlInstitutions = 2251;
inline constexpr int SqlReserved = TIAJ1Reader::RowsStatement;
/// Removes one parameter row by IAJ01 (the save statement keeps rows its document lacks).
inline constexpr int SqlDeleteParam = 2189;
/// The pseudo-institution under which the system-reserved definitions are kept.
inline constexpr int ReservedInstitution = -1;
inline constexpr const char* ReservedName = "系统保留";
/// Edit mode is offered only on the development database.
inline constexpr const char* DevelopmentCatalog = "Initial Catalog=Vantorix_Dev";

/// RONLY: the parameter's kind.
enum ParamKind { ReservedParam = 1, GlobalParam = 2, MachineParam = 3 };

/// "系统保留参数", "全局参数", "本机参数"; empty for anything else.
std::string KindText(int kind);
/// The value as the grid shows it: a parameter named like a password shows "******", and
/// inside any value the parts after "Password=" and "Pwd=" do.
std::string DisplayValue(const std::string& name, const std::string& value);
/// The proposed file name of the SQL script: no folder separators or control characters.
std::string ScriptFileName(const std::string& institutionText);

/// The window side.
struct ParamsUi {
    /// The host's administrator check: the cached answer (false) or asking (true).
    std::function<bool(bool ask)> isAdministrator;
    /// The connection-string editor over `text`; false when cancelled.
    std::function<bool(std::string& text)> editConnectionString;
    /// The automatic upload options of `institution` over `text`; false when cancelled.
    std::function<bool(int institution, std::string& text)> editUploadSettings;
    /// The definitions to choose from (current row = the chosen one); false when none chosen.
    std::function<bool(vx::MemTable& rows)> chooseReserved;
    /// The file to write the script into, `path` comes in as the proposed name; false when
    /// cancelled.
    std::function<bool(std::string& path)> chooseScriptFile;
};

class ParamsLogic final {
public:
    /// `centre` and `data` must be set; the logic owns them for its lifetime.
    ParamsLogic(windows::ClerkUi clerkUi, ParamsUi ui,
                std::unique_ptr<windows::InsuranceCentre> centre,
                std::unique_ptr<data::DataPort> data);
    ParamsLogic(const ParamsLogic&) = delete;
    ParamsLogic& operator=(const ParamsLogic&) = delete;

    void SetClerkUi(windows::ClerkUi ui) { m_clerkUi = std::move(ui); }
    void SetUi(ParamsUi ui) { m_ui = std::move(ui); }

    /// Institutions, the edit mode's offer (from the host's connection text) and the first
    /// institution's parameters.
    void Open(const std::string& connectionText);
    bool EditModeOffered() const { return m_editOffered; }
    bool EditMode() const { return m_editMode; }
    int Institution() const { return m_institution; }
    /// The chosen institution's name ("系统保留" for -1).
    std::string InstitutionText() const;

    /// Loads the parameters of `institution`; unsaved changes are dropped.
    void ChooseInstitution(int institution);
    /// Switches edit mode; on needs the administrator. Answers the mode now.
    bool SetEditMode(bool on);
    /// Whether row `recNo` (from 1) keeps its value: a reserved row outside edit mode.
    bool RowReadOnly(int recNo);

    /// The value editor of the current row: the connection-string editor, the automatic upload
    /// options, or the trimmed text; the row takes the result unless it is read-only.
    void EditValue();
    /// A new row (edit mode): reserved under "系统保留", global otherwise.
    void AddParam();
    /// Removes the current row (edit mode) after asking; the database loses it on save.
    void DeleteParam();
    /// The current row between global and this workstation's parameter (edit mode).
    void ToggleMachine();
    /// A system-reserved definition added to the institution (edit mode) unless it has it.
    void ImportReserved();
    /// Writes the rows' SQL script to a chosen file (GBK, as the server's tools read it).
    void ExportScript();
    /// Validates and saves the rows (database, workstation file) and reloads them. A failed
    /// save keeps what was typed. After a validation failure FailedField() names the column.
    void Save();
    const std::string& FailedField() const { return m_failedField; }

    vx::MemTable& Rows() { return m_store.Rows(); }
    vx::MemTable kbmIAA1;

    windows::ClerkContext& Context() { return m_context; }

private:
    void RequireInstitution(const char* message);
    void RequireEditMode() const;
    void Validate();
    void Fail(const std::string& field, const std::string& message);
    void AppendRow(const std::string& category, const std::string& name, int kind,
                   const std::string& description);
    int NextOrder();

    windows::ClerkUi m_clerkUi;
    ParamsUi m_ui;
    std::unique_ptr<windows::InsuranceCentre> m_centre;
    std::unique_ptr<data::DataPort> m_data;
    windows::ClerkContext m_context;
    TIAJ1Reader m_store;
    int m_institution = 0;
    bool m_editOffered = false;
    bool m_editMode = false;
    std::vector<int> m_deleted; ///< IAJ01 of removed rows, deleted on save
    std::string m_failedField;
};

} // namespace vx::params
