#pragma once
// The charge catalogue window's logic over the small demo hospital on either backend, with a
// scripted centre, the clerk's answers recorded and the window side steered by the test.
#include "module/windows/WindowFixture.h"

#include "windows/catalogue/CatalogueLogic.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vx::test {

class CatalogueFixture : public WindowFixture {
protected:
    void SetUp() override;

    /// The logic with a scripted centre (kept in `centre`), TestData() and the window side the
    /// test steers, opened (institution 1 chosen).
    std::unique_ptr<catalogue::CatalogueLogic> MakeLogic();
    catalogue::Ui WindowUi();

    /// Adds `count` items of institution `institution` with codes "P1000001" on and update date
    /// 2026-03-01 (one statement, both backends).
    void AddItems(int institution, int count);
    /// A centre's answer of `count` items (codes "D000001" on, price 10 + n), the rows listed
    /// in `withoutInstitution` carrying no IAA01, the row `withoutCode` (if any) no IAH04.
    static std::string CentreAnswer(int institution, int count, double extra = 0,
                                    std::vector<int> withoutInstitution = {}, int withoutCode = 0);
    int ItemCount(int institution, const std::string& codePrefix);

    ScriptedCentre* centre = nullptr; ///< owned by the logic made last
    std::vector<std::string> busy;
    std::vector<std::pair<int, int>> progress;
    /// The progress answer after a batch; unset: go on.
    std::function<bool(int stored, int total)> keepGoing;
    std::vector<catalogue::EditMode> edits;
    bool editSaves = false;
    std::string filterStatement;
    bool filterAnswer = false;
    int filterInstitution = 0;
};

} // namespace vx::test
