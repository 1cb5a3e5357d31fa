#pragma once
// The parameter window's logic over the small demo hospital on either backend, with a
// workstation folder of its own and the window side's editors answered by the test.
#include "module/windows/WindowFixture.h"

#include "windows/params/ParamsLogic.h"
#include "windows/params/TfrmVXInsurance_IAJ1.h"

#include <filesystem>
#include <memory>
#include <string>

namespace vx::test {

class ParamsFixture : public WindowFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    /// The window side the test answers: administrator, editors, chooser, script file.
    params::ParamsUi TestParamsUi();
    /// The logic with a scripted centre and TestData(), opened on `connectionText`.
    std::unique_ptr<params::ParamsLogic> MakeLogic(const std::string& connectionText = {});
    /// The window, shown offscreen, with the test's answers.
    std::unique_ptr<TfrmVXInsurance_IAJ1> OpenWindow(const std::string& connectionText = {});

    /// Moves the logic's rows to (category, name); a test failure when there is none.
    static void Go(params::ParamsLogic& logic, const char* category, const char* name);
    /// Sets the value of (category, name) as the grid does.
    static void SetValue(params::ParamsLogic& logic, const char* category, const char* name,
                         const std::string& value);
    /// Gives every empty value of the institution a value, so that a save in normal mode
    /// passes its checks.
    static void FillEmptyValues(params::ParamsLogic& logic);
    /// The stored value of (institution, category, name).
    std::string Stored(int institution, const char* category, const char* name);

    std::filesystem::path home;
    bool administrator = true;
    std::string connectionEdit; ///< what the connection editor answers; empty: cancelled
    std::string uploadEdit;     ///< what the upload options answer; empty: cancelled
    int chooseRow = 1;          ///< the reserved definition chosen, 0: none
    std::string scriptPath;     ///< where the script goes; empty: cancelled
    std::vector<std::string> editorsOpened;
    static constexpr const char* DevConnection =
        "Provider=SQLite;Data Source=x.db;Initial Catalog=Vantorix_Dev";
};

} // namespace vx::test
