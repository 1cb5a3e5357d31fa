// The host's grid layout service: layouts stored per module, form, grid and user in the host
// database, edited in the layout dialog, and found again by a new host on the same database.
#include "host/HostTestDatabase.h"
#include "host/ui/UiTestSupport.h"

#include "app/HostApplication.h"
#include "app/HostDatabase.h"
#include "services/GridConfig.h"
#include "ui/GridLayoutDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QTableWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace vx::host::test {
namespace {

namespace fs = std::filesystem;

void EnsureApplication() {
    vx::host::test::EnsureQtApplication();
}

constexpr const char* Layout =
    R"(<Root Indicator="0" Footer="0" Fixed="1"><CustomFilter/>)"
    R"(<Ie Name="IAH02" Caption="编码" Visible="1" Width="80" Sort="1" F_Sum="0" F_Count="0"/>)"
    R"(<Ie Name="IAH03" Caption="名称" Visible="1" Width="120" Sort="0" F_Sum="0" F_Count="0"/>)"
    R"(<Ie Name="IAH05" Caption="单价" Visible="1" Width="60" F_Sum="0" F_Count="0"/></Root>)";

using GridConfigStoreTest = BackendTest;

TEST_P(GridConfigStoreTest, LayoutsAreKeptPerModuleFormGridAndUser) {
    GridLayoutStore store([this] { return Database().Shared(); });
    const GridLayoutKeyRecord key{"Vx.Insurance", "TfrmVXInsurance_IAH1", "GridIAH1", 7};
    EXPECT_FALSE(store.Load(key));
    store.Save(key, "<Root a='1'/>");
    store.Save(key, "<Root a='2'/>"); // replaces
    EXPECT_EQ(store.Load(key).value_or(""), "<Root a='2'/>");
    for (GridLayoutKeyRecord other : {GridLayoutKeyRecord{"Vx.Other", key.form, key.grid, 7},
                                      GridLayoutKeyRecord{key.module, "TfrmX", key.grid, 7},
                                      GridLayoutKeyRecord{key.module, key.form, "GridX", 7},
                                      GridLayoutKeyRecord{key.module, key.form, key.grid, 8}})
        EXPECT_FALSE(store.Load(other)) << other.module << other.form << other.grid;
    // Quotes in names are values, not SQL.
    const GridLayoutKeyRecord quoted{"Vx'; drop table Core_GridLayouts; --", "F", "G", 7};
    store.Save(quoted, "<Root/>");
    EXPECT_EQ(store.Load(quoted).value_or(""), "<Root/>");
    store.Remove(key);
    EXPECT_FALSE(store.Load(key));
    EXPECT_TRUE(store.Load(quoted));
}

TEST_P(GridConfigStoreTest, ALayoutSavedInOneHostSessionIsRestoredInTheNext) {
    EnsureApplication();
    // Each process gets its own home folder, named by its process id, so parallel runs do not
    // share settings files.
    const fs::path home =
        fs::temp_directory_path() / ("vxhost-gridconfig-" + std::to_string(::getpid()));
    // Each session builds a fresh host from settings in home and attaches the same test database,
    // so the second session can only see the layout if the first one stored it in the database.
    auto session = [&] {
        auto host = ComPtr<HostApplication>(
            new HostApplication(HostSettings::Load(home.string()), home.string(), false));
        AttachDatabase(*host, Database().ConnectionText());
        return host;
    };
    // Gets the IVXGridConfig factory from the host, then a config object from it, and points it at
    // the same module, form and grid each time, so both sessions address one stored layout.
    auto service = [](HostApplication& host) {
        ComPtr<IUnknown> factoryObject;
        std::string error;
        host.GetServiceObject("IVXGridConfig", error, factoryObject.Put());
        auto factory = factoryObject.As<hostapi::IVXServiceFactory>();
        EXPECT_TRUE(factory) << error;
        ComPtr<IUnknown> object;
        int value = 0;
        factory->GetService(object.Put(), 0, "IVXGridConfig", value);
        auto config = object.As<hostapi::IVXGridConfig>();
        config->SetModule("Vx.Insurance");
        config->SetForm("TfrmVXInsurance_IAH1");
        config->SetGrid("GridIAH1");
        return config;
    };
    {
        auto host = session();
        auto config = service(*host);
        ComPtr<hostapi::TVXXMLNode> none;
        // S_FALSE means nothing is stored yet for this module, form and grid; S_OK means a layout
        // was found.
        EXPECT_EQ(config->Layout(none.Put()), S_FALSE);
        // The clerk hides the price, renames the name column, moves it first, switches the
        // footer on and confirms.
        QTimer::singleShot(0, [] {
            // A zero-delay timer fires only once EditLayout's modal dialog runs its event loop, so
            // the active modal widget is the layout dialog. Rows follow Layout's order (0 IAH02, 1
            // IAH03, 2 IAH05). The checks in the second session show that column 0 holds Visible,
            // column 2 the caption and column 4 F_Sum.
            auto* dialog = qobject_cast<GridLayoutDialog*>(QApplication::activeModalWidget());
            ASSERT_TRUE(dialog);
            dialog->Table()->item(2, 0)->setCheckState(Qt::Unchecked);
            dialog->Table()->item(1, 2)->setText(QStringLiteral("项目名称"));
            dialog->Table()->setCurrentCell(1, 2);
            // Moves the current row, row 1 (IAH03), up by one, so IAH03 becomes row 0. That is why
            // the sum box is then set on row 0.
            dialog->MoveSelected(-1);
            dialog->Table()->item(0, 4)->setCheckState(Qt::Checked); // sum on the moved row
            dialog->FooterBox()->setChecked(true);
            dialog->accept();
        });
        int changed = 0;
        // EditLayout blocks in the dialog until it is accepted, and changed is 1 because the
        // accepted layout differs from the one passed in.
        ASSERT_EQ(config->EditLayout(0, Layout, changed), S_OK);
        EXPECT_EQ(changed, 1);
        host->Shutdown();
    }
    {
        auto host = session();
        auto config = service(*host);
        ComPtr<hostapi::TVXXMLNode> root;
        ASSERT_EQ(config->Layout(root.Put()), S_OK);
        const pugi::xml_node r = root->Native();
        EXPECT_STREQ(r.attribute("Footer").value(), "1");
        EXPECT_STREQ(r.attribute("Fixed").value(), "1"); // untouched attributes stay
        std::vector<std::string> names;
        for (pugi::xml_node ie : r.children("Ie"))
            names.push_back(ie.attribute("Name").value());
        // The move-up gives the order IAH03, IAH02, IAH05. The renamed caption, the new sum flag
        // and IAH03's unchanged Sort="0" travel with the row.
        EXPECT_EQ(names, (std::vector<std::string>{"IAH03", "IAH02", "IAH05"}));
        const pugi::xml_node first = r.child("Ie");
        EXPECT_STREQ(first.attribute("Caption").value(), "项目名称");
        EXPECT_STREQ(first.attribute("F_Sum").value(), "1");
        EXPECT_STREQ(first.attribute("Sort").value(), "0");
        EXPECT_STREQ(r.find_child_by_attribute("Ie", "Name", "IAH05").attribute("Visible").value(),
                     "0");
        // Cancelling the dialog changes nothing; deleting removes the layout.
        QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
        int changed = 1;
        ASSERT_EQ(config->EditLayout(0, Layout, changed), S_OK);
        EXPECT_EQ(changed, 0);
        // After DeleteLayout, Layout answers S_FALSE again, just as it does before anything is
        // saved.
        ASSERT_EQ(config->DeleteLayout(), S_OK);
        ComPtr<hostapi::TVXXMLNode> gone;
        EXPECT_EQ(config->Layout(gone.Put()), S_FALSE);
        host->Shutdown();
    }
    std::error_code ec;
    // Uses the error_code overload, so a failed cleanup does not throw out of the test.
    fs::remove_all(home, ec);
}

// Every TEST_P in this suite runs once per backend value, SQLite and PostgreSQL.
INSTANTIATE_TEST_SUITE_P(Backends, GridConfigStoreTest,
                         ::testing::Values(SqliteBackend, PostgresBackend));

// Works on the layout in memory, with no database. A move that cannot happen leaves Changed false,
// a width edit sets it, and ToXml output parses back into the same columns.
TEST(GridLayoutEdit, UnchangedLayoutsStayUnchangedAndUnknownAttributesSurvive) {
    GridLayoutEdit edit(Layout);
    EXPECT_FALSE(edit.Changed());
    ASSERT_EQ(edit.Columns().size(), 3u);
    // Moving the last row down and the first row up are both no-ops at the edges, so Changed stays
    // false.
    edit.MoveDown(2); // the last row cannot go further
    edit.MoveUp(0);
    EXPECT_FALSE(edit.Changed());
    // Sets IAH02's width to 99, then MoveDown(0) swaps it to index 1. That is why the reparsed
    // column 1 is IAH02 with width 99.
    edit.Columns()[0].width = 99;
    edit.MoveDown(0);
    EXPECT_TRUE(edit.Changed());
    GridLayoutEdit again(edit.ToXml());
    EXPECT_EQ(again.Columns()[1].name, "IAH02");
    EXPECT_EQ(again.Columns()[1].width, 99);
    // A root element other than Root is rejected with an exception.
    EXPECT_THROW(GridLayoutEdit("<Other/>"), std::exception);
}

} // namespace
} // namespace vx::host::test
