/*
 * Opens the demo hospital and builds the inpatient management logic over it, with a scripted
 * centre and a window side whose callbacks read the fixture's fields at call time. A test can
 * therefore change chosen rows or dialog answers after the logic exists. The helpers list an
 * institution's patients, move to a stay by the patient list's 1-based rows and query fees over a
 * wide span.
 */
#include "module/windows/inptmanage/InptManageFixture.h"

#include "data/RowValues.h"

namespace vx::test {

void InptManageFixture::SetUp() {
    OpenDemoHospital();
}

inptmanage::InptManageUi InptManageFixture::WindowUi() {
    inptmanage::InptManageUi ui;
    // Each lambda captures this, so the fixture must outlive any logic or window that holds this
    // UI.
    ui.selectedPatients = [this] { return chosenPatients; };
    ui.selectedFees = [this] { return chosenFees; };
    ui.selectedCentreFees = [this] { return chosenCentreFees; };
    ui.askDates = [this](const std::string& title, DateTime& start, DateTime& end) {
        datesTitle = title;
        start = datesStart;
        end = datesEnd;
        return datesAnswer;
    };
    // Declines the fee choice when no chooseFees function is set.
    ui.chooseFeesToUpload = [this](MemTable& rows) { return chooseFees && chooseFees(rows); };
    ui.waitText = [this](const std::string& text) { waits.push_back(text); };
    ui.isAdministrator = [] { return true; };
    return ui;
}

std::unique_ptr<InptManageLogic> InptManageFixture::MakeLogic() {
    // The raw pointer is taken before ownership moves into the logic, which then owns the centre.
    auto scripted = std::make_unique<ScriptedCentre>();
    centre = scripted.get();
    auto logic = std::make_unique<InptManageLogic>(TestClerkUi(), WindowUi(), std::move(scripted),
                                                   TestData());
    logic->Open();
    return logic;
}

std::unique_ptr<InptManageLogic> InptManageFixture::Listing(int institution) {
    auto logic = MakeLogic();
    logic->Patients().SetInstitution(institution);
    logic->Patients().Refresh();
    return logic;
}

void InptManageFixture::Choose(InptManageLogic& logic, int stay) {
    MemTable& patients = logic.Patients().kbmPt;
    const int column = patients.FieldIndex("VAE01");
    for (int row = 0; row < patients.RecordCount(); ++row)
        if (patients.ValueAt(row, column).AsInt() == stay) {
            // MakeCurrent counts rows from 1, hence row + 1.
            logic.MakeCurrent(row + 1);
            return;
        }
    ADD_FAILURE() << "stay " << stay << " is not listed";
}

std::vector<int> InptManageFixture::ListedStays(InptManageLogic& logic) {
    std::vector<int> stays;
    MemTable& patients = logic.Patients().kbmPt;
    const int column = patients.FieldIndex("VAE01");
    for (int row = 0; row < patients.RecordCount(); ++row)
        stays.push_back(patients.ValueAt(row, column).AsInt());
    return stays;
}

void InptManageFixture::QueryAllFees(InptManageLogic& logic) {
    // Stretches the search far past both ends of the stay, so every fee of the current patient is
    // found.
    logic.Fees().search.begin = DateTime::FromParts(2000, 1, 1);
    logic.Fees().search.end = DateTime::FromParts(2100, 1, 1);
    logic.Fees().Query();
}

} // namespace vx::test
