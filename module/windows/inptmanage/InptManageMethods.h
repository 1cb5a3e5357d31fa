#pragma once
// The drivers' own commands on the inpatient management window: at opening each institution's
// driver lists its methods (100616); each becomes one button on the main tool bar or the fee
// tool bar, under the sub-menus its path names, and a click runs it (100617) for the current
// patient's institution. A method two institutions list is one button that runs for whichever
// institution the current patient belongs to.
#include "windows/common/ClerkContext.h"
#include "windows/inptmanage/InptCurrentPatient.h"
#include "windows/inptmanage/InptManageFees.h"
#include "windows/inptmanage/InptManagePatients.h"

#include <string>
#include <vector>

namespace vx::inptmanage {

/// Where a method's button goes.
enum class MethodBar { Main = 0, Fees = 1 };

struct MethodEntry {
    std::string name; ///< MenuItemName
    int type = 0;     ///< MethodType: 0 main tool bar, 1 fee tool bar (sends the chosen fees)
    int institution = 0;
};

struct MethodButton {
    std::string name;    ///< the first MenuItemName that made the button
    std::string caption; ///< MenuItemCaption
    MethodBar bar = MethodBar::Main;
    std::vector<std::string> path; ///< sub-menu captions, outermost first
    std::vector<MethodEntry> entries;
};

/// The path's sub-menus: split at "\" when it holds one, else at "/"; empty parts dropped.
std::vector<std::string> SplitMenuPath(const std::string& path);

class Methods {
public:
    Methods(const windows::ClerkContext& context, const InptManageUi& ui, Patients& patients,
            Fees& fees, CurrentPatient& patient, vx::MemTable& institutions);

    /// Asks every listed institution for its methods; an institution whose list cannot be read
    /// is skipped.
    void Load();
    const std::vector<MethodButton>& Buttons() const { return m_buttons; }

    /// Runs button `index` for the current patient.
    void Run(std::size_t index);

private:
    void AddMethods(int institution, const std::string& answer);
    std::string InstitutionName(int institution) const;

    const windows::ClerkContext& m_context;
    const InptManageUi& m_ui;
    Patients& m_patients;
    Fees& m_fees;
    CurrentPatient& m_patient;
    vx::MemTable& m_institutions;
    std::vector<MethodButton> m_buttons;
};

} // namespace vx::inptmanage
