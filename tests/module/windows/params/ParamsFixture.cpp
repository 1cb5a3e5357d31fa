/*
 * Prepares each parameter-window test. SetUp opens the demo hospital and, unless that skipped the
 * test, gives the test a temporary home with config and bin folders and points the host's paths at
 * them. TearDown deletes that home after the base teardown. The logic and the window get a
 * scripted centre and UI callbacks that answer from the fixture's fields, and each editor opened
 * is logged in editorsOpened. The static helpers move, edit and fill the logic's rows as the grid
 * would.
 */
#include "module/windows/params/ParamsFixture.h"

#include "data/RowValues.h"
#include "sql/DocumentStatements.h"

#include <unistd.h>

namespace vx::test {

namespace fs = std::filesystem;

void ParamsFixture::SetUp() {
    // The save statement of the parameters is the host's document handler.
    host::RegisterDocumentStatements();
    OpenDemoHospital();
    // When the base open skipped the test, home stays empty, so TearDown removes nothing.
    if (IsSkipped())
        return;
    // The process id and the backend parameter keep runs apart. For example, pid 4242 on the
    // sqlite instance gives vx_params_4242_sqlite, so the two backends never share a workstation
    // file.
    home =
        fs::temp_directory_path() / ("vx_params_" + std::to_string(::getpid()) + "_" + GetParam());
    fs::remove_all(home);
    fs::create_directories(home / "config");
    fs::create_directories(home / "bin");
    // The workstation file lands under ConfigPath, which is why ParamsLogicTest reads it from
    // home/config/SSCofig.Xml.
    host->pathInfo.ConfigPath = (home / "config").string() + "/";
    host->pathInfo.BinPath = (home / "bin").string() + "/";
}

void ParamsFixture::TearDown() {
    WindowFixture::TearDown();
    if (!home.empty())
        fs::remove_all(home);
}

params::ParamsUi ParamsFixture::TestParamsUi() {
    params::ParamsUi ui;
    // Each callback captures this and reads the fixture's fields when it is called, so a test can
    // change an answer after the UI is built.
    ui.isAdministrator = [this](bool) { return administrator; };
    // Records the text the editor opened with. An empty connectionEdit answers as a cancel and
    // leaves the text as the logic passed it.
    ui.editConnectionString = [this](std::string& text) {
        editorsOpened.push_back("connection:" + text);
        if (connectionEdit.empty())
            return false;
        text = connectionEdit;
        return true;
    };
    ui.editUploadSettings = [this](int institution, std::string& text) {
        editorsOpened.push_back("upload:" + std::to_string(institution));
        if (uploadEdit.empty())
            return false;
        text = uploadEdit;
        return true;
    };
    ui.chooseReserved = [this](MemTable& rows) {
        // chooseRow is 1-based. A value of 0, a negative number or one past RecordCount cancels;
        // otherwise the rows move to that record.
        if (chooseRow <= 0 || chooseRow > rows.RecordCount())
            return false;
        rows.SetRecNo(chooseRow);
        return true;
    };
    ui.chooseScriptFile = [this](std::string& path) {
        editorsOpened.push_back("script:" + path);
        if (scriptPath.empty())
            return false;
        path = scriptPath;
        return true;
    };
    return ui;
}

std::unique_ptr<params::ParamsLogic> ParamsFixture::MakeLogic(const std::string& connectionText) {
    auto logic = std::make_unique<params::ParamsLogic>(
        TestClerkUi(), TestParamsUi(), std::make_unique<ScriptedCentre>(), TestData());
    logic->Open(connectionText);
    return logic;
}

std::unique_ptr<TfrmVXInsurance_IAJ1> ParamsFixture::OpenWindow(const std::string& connectionText) {
    EnsureQtApplication();
    host->Library().connectionString = connectionText;
    auto window = std::make_unique<TfrmVXInsurance_IAJ1>(
        nullptr, std::make_unique<ScriptedCentre>(), TestData());
    window->SetUi(TestClerkUi(), TestParamsUi());
    window->EnsureConstructed();
    window->show();
    return window;
}

void ParamsFixture::Go(params::ParamsLogic& logic, const char* category, const char* name) {
    // A failed ASSERT here returns only from this helper, so the calling test carries on with the
    // rows where they were.
    ASSERT_TRUE(logic.Rows().Locate("IAJ03;IAJ04", {Variant(category), Variant(name)}))
        << category << "/" << name;
}

void ParamsFixture::SetValue(params::ParamsLogic& logic, const char* category, const char* name,
                             const std::string& value) {
    Go(logic, category, name);
    MemTable& rows = logic.Rows();
    rows.Edit();
    rows.FieldByName("IAJ05").SetAsString(value);
    rows.Post();
}

void ParamsFixture::FillEmptyValues(params::ParamsLogic& logic) {
    MemTable& rows = logic.Rows();
    // The loop leaves the rows past the last record, so callers reposition with Go or SetValue.
    for (rows.First(); !rows.Eof(); rows.Next()) {
        if (!data::CurrentText(rows, "IAJ05").empty())
            continue;
        rows.Edit();
        rows.FieldByName("IAJ05").SetAsString("无");
        rows.Post();
    }
}

std::string ParamsFixture::Stored(int institution, const char* category, const char* name) {
    // ParamsLogicTest expects "(none)" here once the row has been deleted and saved.
    return Text("select IAJ05 from IAJ1 where IAA01 = " + std::to_string(institution) +
                " and IAJ03 = '" + category + "' and IAJ04 = '" + name + "'");
}

} // namespace vx::test
