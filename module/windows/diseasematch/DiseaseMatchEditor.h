#pragma once
// What the disease matching dialog does, without widgets: the current hospital disease of the
// list it walks, the catalogue disease it is matched to (its stored match, a picked catalogue
// row or a code typed by hand), stepping through the list and saving the pair.
//
// A centre code typed by hand takes the catalogue disease of that code or, when the catalogue
// has none, drops the catalogue id: a match never pairs one disease's id with another's code.
#include "memtable/MemTable.h"
#include "windows/common/ClerkContext.h"
#include "windows/diseasematch/DiseaseMatchSupport.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace vx::diseasematch {

/// The match row the dialog stores, by column of the disease match record.
using DiseaseMatchRow = std::map<std::string, vx::Variant>;

/// The window side of the dialog.
struct DiseaseEditUi {
    /// The host's administrator check, with its own question.
    std::function<bool()> isAdministrator;
    /// Stores one match row (the disease match record's save).
    std::function<void(const DiseaseMatchRow& row)> storeMatch;
    std::function<int()> operatorId;
    std::function<std::string()> operatorName;
};

/// The edits of the dialog's own.
struct DiseaseEditFields {
    std::string hospitalCode, hospitalName; ///< edtIBO11, edtIBO12 (shown, not edited)
    std::string note;                       ///< edtIBO06 对码说明
};

class DiseaseMatchEditor {
public:
    DiseaseMatchEditor(windows::ClerkUi clerkUi, DiseaseEditUi ui,
                       std::unique_ptr<windows::InsuranceCentre> centre,
                       std::unique_ptr<data::DataPort> data);
    ~DiseaseMatchEditor();
    DiseaseMatchEditor(const DiseaseMatchEditor&) = delete;
    DiseaseMatchEditor& operator=(const DiseaseMatchEditor&) = delete;

    void SetClerkUi(windows::ClerkUi ui) { m_clerkUi = std::move(ui); }
    void SetUi(DiseaseEditUi ui) { m_ui = std::move(ui); }

    /// Starts on the current row of `diseases` (the main window's list, which must outlive the
    /// editor) for `institution`.
    void Show(int institution, vx::MemTable& diseases);
    int Institution() const { return m_institution; }
    /// Shows the current disease's match at `institution`.
    void SetInstitution(int institution);

    /// The picker over the institution's catalogue with `text`.
    void SearchCentre(const std::string& text);
    /// A centre disease code typed into edtIAD03.
    void TypeCentreCode(const std::string& code);

    void First();
    void Prior();
    void Next();
    void Last();
    /// Stores the pair. True when the dialog closes; false when it stepped to the next disease.
    /// A save the administrator check refuses raises, so the dialog neither moves nor closes.
    bool Save(bool stepNext);

    DiseaseEditFields fields;
    /// The current hospital disease (one row) and the catalogue disease being edited (one row).
    vx::MemTable kbmBAK1, kbmIAD1;

    windows::ClerkContext& Context() { return m_context; }

private:
    void ShowCurrent();
    void TakeCentre(const vx::MemTable* source);
    void CheckInstitution();
    bool AdministratorRequired();

    windows::ClerkUi m_clerkUi;
    DiseaseEditUi m_ui;
    std::unique_ptr<windows::InsuranceCentre> m_centre;
    std::unique_ptr<data::DataPort> m_data;
    windows::ClerkContext m_context;
    int m_institution = 0;
    vx::MemTable* m_list = nullptr;
};

} // namespace vx::diseasematch
