#pragma once
// The disease catalogue window's logic over the small demo hospital on either backend, with a
// scripted centre, the clerk's answers recorded and the window side steered by the test.
#include "module/windows/WindowFixture.h"

#include "windows/diseases/DiseaseLogic.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vx::test {

class DiseaseFixture : public WindowFixture {
protected:
    void SetUp() override { OpenDemoHospital(); }

    /// The logic with a scripted centre (kept in `centre`) and TestData(), opened.
    std::unique_ptr<diseases::DiseaseLogic> MakeLogic();
    diseases::Ui WindowUi();
    /// Diseases of the institution (with `code` only, when given).
    int Diseases(int institution, const std::string& code = {});

    ScriptedCentre* centre = nullptr; ///< owned by the logic made last
    std::vector<std::string> busy;
    std::vector<std::pair<int, int>> progress;
    /// The progress answer after a batch; unset: go on.
    std::function<bool(int stored, int total)> keepGoing;
    std::vector<diseases::EditMode> edits;
    bool editSaves = false;
};

} // namespace vx::test
