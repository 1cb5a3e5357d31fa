/*
 * Wires the disease logic's window callbacks to records the tests read: busy texts, edit requests
 * and batch progress are appended to vectors, while editSaves and keepGoing supply the answers.
 * MakeLogic keeps a raw pointer to the scripted centre before handing ownership to the logic, so
 * `centre` is only valid while that logic lives.
 */
#include "module/windows/diseases/DiseaseFixture.h"

namespace vx::test {

diseases::Ui DiseaseFixture::WindowUi() {
    diseases::Ui ui;
    ui.busyText = [this](const std::string& text) { busy.push_back(text); };
    ui.editDisease = [this](diseases::EditMode mode) {
        edits.push_back(mode);
        return editSaves;
    };
    ui.progress = [this](int stored, int total) {
        progress.emplace_back(stored, total);
        // With keepGoing unset saving always goes on; otherwise its answer decides whether the
        // next batch is stored.
        return !keepGoing || keepGoing(stored, total);
    };
    return ui;
}

std::unique_ptr<diseases::DiseaseLogic> DiseaseFixture::MakeLogic() {
    auto scripted = std::make_unique<ScriptedCentre>();
    centre = scripted.get();
    auto logic = std::make_unique<diseases::DiseaseLogic>(TestClerkUi(), WindowUi(),
                                                          std::move(scripted), TestData());
    logic->Open();
    return logic;
}

int DiseaseFixture::Diseases(int institution, const std::string& code) {
    std::string sql = "select count(*) from IAD1 where IAA01 = " + std::to_string(institution);
    // An empty code counts every disease of the institution.
    if (!code.empty())
        sql += " and IAD03 = '" + code + "'";
    return Scalar(sql);
}

} // namespace vx::test
