#pragma once
// The inpatient management window's logic over the small demo hospital on either backend: its
// managed stays 900005 (institution 1, fees of every kind), 900006 (institution 1, nothing
// uploaded), 900007 (institution 2) in hospital, and 900008 discharged and archived.
#include "module/windows/WindowFixture.h"

#include "windows/inptmanage/InptManageLogic.h"

#include <memory>
#include <string>
#include <vector>

namespace vx::test {

class InptManageFixture : public WindowFixture {
protected:
    void SetUp() override;

    /// The logic with a scripted centre (kept in `centre`), TestData() and the window side of
    /// `windowUi`, opened.
    std::unique_ptr<InptManageLogic> MakeLogic();
    /// The window side the tests steer: chosen rows, dialog answers.
    inptmanage::InptManageUi WindowUi();
    /// The logic with institution `institution`'s patients listed.
    std::unique_ptr<InptManageLogic> Listing(int institution);
    /// Moves the patient list to `stay`; a test failure when it is not listed.
    static void Choose(InptManageLogic& logic, int stay);
    /// The stays the patient list holds, in order.
    static std::vector<int> ListedStays(InptManageLogic& logic);
    /// The fees of the current patient over his whole stay.
    static void QueryAllFees(InptManageLogic& logic);

    ScriptedCentre* centre = nullptr; ///< owned by the logic made last
    std::vector<int> chosenPatients, chosenFees, chosenCentreFees;
    bool datesAnswer = true;
    DateTime datesStart, datesEnd;
    std::string datesTitle;
    std::function<bool(MemTable&)> chooseFees;
    std::vector<std::string> waits;

    static constexpr int StayAllKinds = 900005, StayNothingUploaded = 900006,
                         StayOtherCentre = 900007, StayArchived = 900008;
};

} // namespace vx::test
