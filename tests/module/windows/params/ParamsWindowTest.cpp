// The parameter window as an administrator drives it, offscreen: what the grid shows in each
// mode, the mode button, a refused save with the typing kept, collapsing the groups and the
// value editor behind a row's ellipsis button.
#include "module/windows/params/ParamsFixture.h"

#include "data/RowValues.h"
#include "grid/GridControl.h"
#include "grid/GridProxyModel.h"
#include "module/frame/ModalWindows.h"
#include "windows/params/TfrmConnectionString.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QTableView>

namespace vx::test {
namespace {

// The helpers map the logic's current record to the grid's displayed row. RecNo is 1-based and the
// proxy's source rows are 0-based, so record 3 is source row 2, and RowOfSource then adds the
// group header rows that come before it.
class ParamsWindowTest : public ParamsFixture {
protected:
    static QAction* Action(QWidget& window, const char* name) {
        QAction* action = window.findChild<QAction*>(name);
        // A missing action is a non-fatal failure here, and the caller receives nullptr.
        EXPECT_NE(action, nullptr) << name;
        return action;
    }
    /// The text the grid shows for the row of (category, name) in `field`'s column.
    static QString Shown(TfrmVXInsurance_IAJ1& window, const char* category, const char* name,
                         const char* field) {
        MemTable& rows = window.Logic().Rows();
        if (!rows.Locate("IAJ03;IAJ04", {Variant(category), Variant(name)}))
            return "(no row)";
        widgets::GridProxyModel& model = window.Grid().DisplayModel();
        const int shown = model.RowOfSource(rows.RecNo() - 1);
        // The display column is taken from the field's index in the rows, so grid columns follow
        // the table's field order.
        return model.index(shown, rows.FieldIndex(field)).data().toString();
    }
    static int ShownRow(TfrmVXInsurance_IAJ1& window, const char* category, const char* name) {
        MemTable& rows = window.Logic().Rows();
        if (!rows.Locate("IAJ03;IAJ04", {Variant(category), Variant(name)}))
            return -1;
        return window.Grid().DisplayModel().RowOfSource(rows.RecNo() - 1);
    }
};

TEST_P(ParamsWindowTest, ShowsTheInstitutionsParametersGroupedByCategory) {
    // A password is put into institution 1's 中心数据库 value to check that the grid masks it.
    db->Execute("update IAJ1 set IAJ05 = 'Host=h;Password=topsecret' where IAA01 = 1 and "
                "IAJ04 = '中心数据库'");
    auto window = OpenWindow();
    EXPECT_EQ(window->windowTitle(), "保险参数配置");
    auto* institution = window->findChild<QComboBox*>("cmbIAA01");
    ASSERT_NE(institution, nullptr);
    EXPECT_EQ(institution->currentText().toStdString(),
              Text("select IAA03 from IAA1 where IAA01 = 1"));
    widgets::GridView& view = window->Grid().View();
    // Outside edit mode the category column is hidden and used as the first grouping, giving more
    // than one group.
    EXPECT_FALSE(view.ColumnByField("IAJ03")->visible);
    EXPECT_EQ(view.ColumnByField("IAJ03")->groupIndex, 0);
    EXPECT_TRUE(view.ColumnByField("RONLY")->visible);
    EXPECT_FALSE(view.ColumnByField("ROWNR")->visible);
    EXPECT_GT(window->Grid().DisplayModel().GroupCount(), 1);
    // The RONLY column shows a label for the kind instead of its number.
    EXPECT_EQ(Shown(*window, "系统设置", "是否启动医保接口", "RONLY"), "系统保留参数");
    EXPECT_EQ(Shown(*window, "演示接口", "读卡器端口", "RONLY"), "本机参数");
    EXPECT_EQ(Shown(*window, "演示接口", "中心数据库", "IAJ05"), "Host=h;Password=******");
    // These buttons stay hidden because the default connection is not the development database.
    EXPECT_FALSE(Action(*window, "btnEditMode")->isVisible()) << "not the development database";
    for (const char* name : {"act_Add", "act_Delete", "btnImportReservedParam", "act_SQL"})
        EXPECT_FALSE(Action(*window, name)->isVisible()) << name;
    const auto footer = view.FooterTexts(*view.ColumnByField("IAJ04"));
    ASSERT_EQ(footer.size(), 1u);
    // The footer under the name column counts the rows as 共N条.
    EXPECT_EQ(footer[0].toStdString(),
              "共" + std::to_string(window->Logic().Rows().RecordCount()) + "条");

    // Another institution shows its own rows.
    institution->setCurrentIndex(institution->findData(2));
    EXPECT_EQ(window->Logic().Institution(), 2);
    EXPECT_EQ(Shown(*window, "演示接口", "中心数据库", "IAJ05"), "");
}

TEST_P(ParamsWindowTest, TheModeButtonNeedsTheAdministrator) {
    auto window = OpenWindow(DevConnection);
    QAction* mode = Action(*window, "btnEditMode");
    ASSERT_TRUE(mode->isVisible());
    EXPECT_EQ(mode->text(), "切换成编辑模式");
    // With administrator false, triggering the button is refused: the checkable action falls back
    // to unchecked and the logic stays read-only.
    administrator = false;
    window->SetUi(TestClerkUi(), TestParamsUi());
    mode->trigger();
    EXPECT_FALSE(mode->isChecked()) << "refused: the button pops up again";
    EXPECT_FALSE(window->Logic().EditMode());

    administrator = true;
    window->SetUi(TestClerkUi(), TestParamsUi());
    mode->trigger();
    // Once granted, the button's text and tooltip switch to the read-only label, and the editing
    // actions appear. The category column is shown and ungrouped, names become editable, and the
    // reserved institution joins the combo.
    EXPECT_TRUE(mode->isChecked());
    EXPECT_EQ(mode->text(), "切换到只读模式");
    EXPECT_EQ(mode->toolTip(), "切换到只读模式");
    for (const char* name : {"act_Add", "act_Delete", "btnImportReservedParam", "act_SQL"})
        EXPECT_TRUE(Action(*window, name)->isVisible()) << name;
    widgets::GridView& view = window->Grid().View();
    EXPECT_TRUE(view.ColumnByField("IAJ03")->visible);
    EXPECT_EQ(view.ColumnByField("IAJ03")->groupIndex, -1);
    EXPECT_TRUE(view.ColumnByField("IAJ04")->editing);
    auto* institution = window->findChild<QComboBox*>("cmbIAA01");
    EXPECT_GE(institution->findData(params::ReservedInstitution), 0);

    // Triggering again leaves edit mode and restores the grouping and read-only names.
    mode->trigger();
    EXPECT_FALSE(mode->isChecked());
    EXPECT_EQ(mode->text(), "切换成编辑模式");
    EXPECT_EQ(view.ColumnByField("IAJ03")->groupIndex, 0);
    EXPECT_FALSE(view.ColumnByField("IAJ04")->editing);
}

TEST_P(ParamsWindowTest, ARefusedSaveShowsWhyAndKeepsTheTyping) {
    auto window = OpenWindow();
    MemTable& rows = window->Logic().Rows();
    ASSERT_TRUE(rows.Locate("IAJ03;IAJ04", {Variant("系统设置"), Variant("定点医院编码")}));
    rows.Edit();
    rows.FieldByName("IAJ05").SetAsString("H-TYPED");
    rows.Post();
    {
        // MsgBoxAnswerer collects the message boxes raised while it is in scope. The refused save
        // shows exactly one.
        MsgBoxAnswerer boxes;
        Action(*window, "act_Save")->trigger();
        ASSERT_EQ(boxes.seen.size(), 1u);
        // rfind with position 0 is a starts-with check, here for the blank-value message.
        EXPECT_EQ(boxes.seen[0].text.rfind("请设置参数(", 0), 0u) << boxes.seen[0].text;
    }
    // Focus goes to the value column of the failing row. The typed value stays on screen while the
    // database keeps the demo value.
    EXPECT_EQ(focused.back(), "grdIAJ1.IAJ05");
    EXPECT_EQ(Shown(*window, "系统设置", "定点医院编码", "IAJ05"), "H-TYPED");
    EXPECT_EQ(Stored(1, "系统设置", "定点医院编码"), "H31010500123");

    // Filling the remaining empty values lets the same typed edit save.
    FillEmptyValues(window->Logic());
    Action(*window, "act_Save")->trigger();
    EXPECT_EQ(informed.back(), "保存成功！");
    EXPECT_EQ(Stored(1, "系统设置", "定点医院编码"), "H-TYPED");
}

TEST_P(ParamsWindowTest, CollapsesAndExpandsTheGroups) {
    auto window = OpenWindow();
    QTableView* table = window->Grid().TableView();
    const widgets::GridProxyModel& model = window->Grid().DisplayModel();
    // Counts the hidden view rows across all proxy rows.
    const auto hidden = [&] {
        int rows = 0;
        for (int row = 0; row < model.rowCount(); ++row)
            rows += table->isRowHidden(row) ? 1 : 0;
        return rows;
    };
    Action(*window, "act_Collapse")->trigger();
    // After collapsing, every data row is hidden and only the group header rows show, so the
    // hidden count equals the record count.
    EXPECT_EQ(hidden(), window->Logic().Rows().RecordCount()) << "only the group rows show";
    Action(*window, "act_Expand")->trigger();
    EXPECT_EQ(hidden(), 0);
}

TEST_P(ParamsWindowTest, TheEllipsisOpensTheConnectionEditor) {
    db->Execute("insert into IAJ1 (IAJ01, IAA01, IAJ03, IAJ04, IAJ05, ROWNR, RONLY, IAJ08) values "
                "(90010, 1, '中心连接', 'ConnectionString', "
                "'Provider=PostgreSQL;Host=c;Password=pw1', 99, 2, null)");
    auto window = OpenWindow();
    EXPECT_EQ(Shown(*window, "中心连接", "ConnectionString", "IAJ05"),
              "Provider=PostgreSQL;Host=c;Password=******");
    connectionEdit = "Provider=PostgreSQL;Host=d;Password=pw2";
    // EditValueAt takes the displayed row. The editor receives the stored text unmasked, and
    // afterwards the grid masks the new password while the rows hold it whole.
    window->EditValueAt(ShownRow(*window, "中心连接", "ConnectionString"));
    EXPECT_EQ(editorsOpened.back(), "connection:Provider=PostgreSQL;Host=c;Password=pw1");
    EXPECT_EQ(Shown(*window, "中心连接", "ConnectionString", "IAJ05"),
              "Provider=PostgreSQL;Host=d;Password=******");
    EXPECT_EQ(data::CurrentText(window->Logic().Rows(), "IAJ05"), connectionEdit);
}

TEST_P(ParamsWindowTest, TheConnectionEditorBuildsTheTextOfEitherBackend) {
    EnsureQtApplication();
    // The dialog parses the given text, so the SQLite data source appears in its file field and
    // the password field echoes as a password.
    TfrmConnectionString dialog("Provider=SQLite;Data Source=/d/a.db;Initial Catalog=A;Timeout=5");
    auto* password = dialog.findChild<QLineEdit*>("edtPassword");
    ASSERT_NE(password, nullptr);
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    EXPECT_EQ(dialog.findChild<QLineEdit*>("edtDataSource")->text(), "/d/a.db");
    // Index 1 of the provider combo selects PostgreSQL, as back.postgres confirms below.
    dialog.findChild<QComboBox*>("cmbProvider")->setCurrentIndex(1);
    dialog.findChild<QLineEdit*>("edtHost")->setText("db.local");
    dialog.findChild<QLineEdit*>("edtUser")->setText("yb");
    password->setText("p;w'd");
    dialog.findChild<QLineEdit*>("edtCatalog")->setText("Vantorix");
    const std::string text =
        params::BuildConnectionText(dialog.Fields(), "Provider=SQLite;Data Source=/d/a.db;"
                                                     "Initial Catalog=A;Timeout=5");
    const params::ConnectionFields back = params::ReadConnectionFields(text);
    EXPECT_TRUE(back.postgres);
    EXPECT_EQ(back.host, "db.local");
    EXPECT_EQ(back.user, "yb");
    EXPECT_EQ(back.password, "p;w'd");
    EXPECT_EQ(back.catalog, "Vantorix");
    EXPECT_TRUE(back.file.empty());
    EXPECT_NE(text.find("Timeout=5"), std::string::npos) << "other keys stay: " << text;

    params::ConnectionFields sqlite;
    sqlite.file = "/d/b.db";
    // The two field sets raise different messages: one asks for the server address, the other for
    // the database file.
    EXPECT_EQ(Outcome([&] { params::BuildConnectionText({true}, ""); }),
              "请输入数据库服务器地址！");
    EXPECT_EQ(Outcome([&] { params::BuildConnectionText({}, ""); }), "请输入数据库文件！");
    const params::ConnectionFields fromUrl =
        params::ReadConnectionFields(params::BuildConnectionText(sqlite, "postgresql://u:p@h/db"));
    EXPECT_FALSE(fromUrl.postgres);
    EXPECT_EQ(fromUrl.file, "/d/b.db");
    EXPECT_TRUE(fromUrl.password.empty()) << "the old server's password does not stay";
}

INSTANTIATE_TEST_SUITE_P(Backends, ParamsWindowTest, ::testing::Values("sqlite", "postgresql"));

} // namespace
} // namespace vx::test
