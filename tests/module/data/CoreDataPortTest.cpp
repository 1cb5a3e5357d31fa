// The production data port over CoreDM: what a window's logic may rely on when it loads rows.
#include "module/ModuleFixture.h"

#include "connection/DbConnectionObject.h"
#include "data/CoreDataPort.h"
#include "entry/CoreDataWiring.h"
#include "errors/VxError.h"

#include <filesystem>

namespace vx::test {
namespace {

namespace fs = std::filesystem;

/// A module bound to a fake host whose shared SQLite database holds table T: 'main' 1, 'ma%' 2.
class CoreDataPortTest : public ModuleFixture {
protected:
    // The process id in the file name keeps concurrent test processes apart, and the remove clears
    // a file left by an earlier run. The row 'ma%' holds a literal % to test placeholder handling.
    // Connection mode 1 with a connection object makes the module share this database, and the
    // bridge must be bound and connected before the data module is wired.
    void SetUp() override {
        ModuleFixture::SetUp();
        m_file = fs::temp_directory_path() / ("vx_dataport_" + std::to_string(::getpid()) + ".db");
        fs::remove(m_file);
        m_db = std::make_shared<db::Connection>("sqlite:" + m_file.string());
        m_db->Execute("create table T (NAME varchar(20), N int)");
        m_db->Execute("insert into T values ('main', 1), ('ma%', 2)");
        host->Library().connectionMode = 1;
        host->Library().connectionObject = core::MakeDbConnectionObject(m_db);
        BindAndConnect();
        ConnectCoreDataModule();
    }
    // The base TearDown destroys the bridge first, and the connection is released before its file
    // is deleted.
    void TearDown() override {
        ModuleFixture::TearDown();
        m_db.reset();
        fs::remove(m_file);
    }

    // Built with no picker, so Pick refuses.
    data::CoreDataPort port{nullptr};

private:
    fs::path m_file;
    std::shared_ptr<db::Connection> m_db;
};

TEST_F(CoreDataPortTest, StatementsByNumberTakeTheirArgumentsAsValues) {
    host->Library().sqlTexts[700] = "select NAME, N from T where NAME = '%s'";
    host->Library().sqlTexts[701] = "select NAME from T where NAME like 'ma%' order by N";
    MemTable rows;
    port.Rows(700, SqlArgs{SqlArg("main")}, rows);
    EXPECT_EQ(rows.RecordCount(), 1);
    // The argument is inserted as a quoted value, so this text matches no name and returns 0 rows
    // instead of every row.
    port.Rows(700, SqlArgs{SqlArg("x' or '1'='1")}, rows);
    EXPECT_EQ(rows.RecordCount(), 0);
    // Without arguments the text runs as it is: its own "%" is no placeholder.
    port.Rows(701, {}, rows);
    EXPECT_EQ(rows.RecordCount(), 2);
    // Single quotes in an argument are doubled inside the literal.
    EXPECT_EQ(port.StatementText(700, SqlArgs{SqlArg("a'b")}),
              "select NAME, N from T where NAME = 'a''b'");
}

TEST_F(CoreDataPortTest, BoundRowsBindOnlyTheParametersTheTextNames) {
    host->Library().sqlTexts[702] = "select NAME from T where N = :N";
    MemTable rows;
    // Only :N appears in the text, so VAC01 is ignored. N = 2 selects the row 'ma%'.
    port.BoundRows(702, {{"N", Variant(2)}, {"VAC01", Variant(7)}}, rows, "测试");
    ASSERT_EQ(rows.RecordCount(), 1);
    EXPECT_EQ(rows.FieldByName("NAME").AsString(), "ma%");
    // Rows loaded before are replaced, fields and all.
    port.TextRows("select N, NAME from T order by N", rows);
    EXPECT_EQ(rows.RecordCount(), 2);
    EXPECT_EQ(rows.Fields(0).Name(), "N");
}

TEST_F(CoreDataPortTest, LogEntriesGoToTheHostsLogWithSecretsMasked) {
    // Kind 5 and the source reach the host's log unchanged. The password value is masked while the
    // rest of the text is kept.
    port.WriteLog(5, "医保公共程序", "Password=geheim;结算失败", "医保结算本地保存失败");
    ASSERT_TRUE(host->Library().HasLog(5, "医保结算本地保存失败"));
    const auto& entry = host->Library().log.back();
    EXPECT_EQ(entry.source, "医保公共程序");
    EXPECT_EQ(entry.text.find("geheim"), std::string::npos) << entry.text;
    EXPECT_NE(entry.text.find("结算失败"), std::string::npos) << entry.text;
}

TEST_F(CoreDataPortTest, APortWithoutAPickerRefusesToPick) {
    data::PickedRow row;
    EXPECT_THROW(port.Pick({700, "main", {}, {"NAME"}}, row), VxError);
    // A port given a picker returns what the picker returns and the row it filled.
    data::CoreDataPort picking([](const data::PickRequest& request, data::PickedRow& picked) {
        picked["NAME"] = request.text;
        return true;
    });
    ASSERT_TRUE(picking.Pick({700, "main", {}, {"NAME"}}, row));
    EXPECT_EQ(row["NAME"], "main");
}

} // namespace
} // namespace vx::test
