#pragma once
// What the dictionary dialogs do, without widgets: one editor for every base dictionary, its
// fields taken from the table's DictTable. It fills the fields from the row being changed,
// keeps the input codes with the name, checks the entry and saves it through the table's
// record (mode 1 add, 2 change); with "连续增加" the dialog stays for the next entry.
//
// Failures are raised as vx::VxError with the text the clerk sees; the dialog stays open.
#include "values/Variant.h"
#include "windows/common/ClerkContext.h"
#include "windows/dicts/DictTables.h"

#include <functional>
#include <map>
#include <string>

namespace vx::dicts {

using RowValues = std::map<std::string, vx::Variant>;

enum class EditMode { Add = 1, Edit = 2 };

/// Why the dialog opens and for what.
struct EditRequest {
    DictKind kind = DictKind::MedicalCategory;
    EditMode mode = EditMode::Add;
    int institution = 0;
    RowValues row;           ///< the row being changed (mode Edit)
    std::string feeClass;    ///< IAF1: the class code new rows are filed under
    int parent = 0;          ///< IAG1: the parent class (0 at the top)
    int level = 0;           ///< IAG1: LVLNR of a new class
    bool isCategory = false; ///< IAX1: a category rather than an item
    int category = 0;        ///< IAX1 item: its category's id
    int categoryValue = 0;   ///< IAX1: the value IAX10 handed in
    std::string title;       ///< IAX1: the category's name (item) or the given text (category)
};

/// What a dialog leaves behind: whether it saved, the last saved row's values and its id.
struct EditResult {
    bool saved = false;
    int id = 0;
    RowValues values;
};

class DictEditor final {
public:
    /// The host's input code of a text (kind 1 pinyin initials, 2 five-stroke).
    using InputCode = std::function<std::string(const std::string& text, int kind)>;

    DictEditor(EditRequest request, const windows::ClerkContext& context, InputCode inputCode);

    const DictTable& Table() const { return m_table; }
    const EditRequest& Request() const { return m_request; }
    std::string Caption() const;
    std::string FieldCaption(const EditField& field) const;
    /// The code of a saved row is kept, except of a medical category.
    bool ReadOnly(const EditField& field) const;
    bool ContinueOffered() const;

    std::string Text(const std::string& column) const;
    /// A clerk's entry; a new name brings its input codes along.
    void SetText(const std::string& column, const std::string& text);

    /// Checks and saves; true when the dialog closes (false: cleared for the next entry).
    bool Confirm();
    const EditResult& Result() const { return m_result; }

    bool continueAdding = false;
    /// The fields changed by the editor itself (input codes, clearing).
    std::function<void()> onChange;

private:
    void Clear();
    void Require(const EditField& field, const char* message) const;
    RowValues Values() const;
    int Save(const RowValues& values);

    const DictTable& m_table;
    EditRequest m_request;
    const windows::ClerkContext& m_context;
    InputCode m_inputCode;
    std::map<std::string, std::string> m_texts;
    EditResult m_result;
};

/// `name`'s input codes for the fields a dialog has left empty (IAF1 list write-back).
void FillEmptyInputCodes(const std::string& name, std::string& pinyin, std::string& fiveStroke,
                         const DictEditor::InputCode& inputCode);

} // namespace vx::dicts
