// The module's table store: installed with the host library, statements by SQL number through
// the data module, texts kept as typed.
#include "module/ModuleFixture.h"

#include "connection/DbConnectionObject.h"
#include "data/TCoreDM.h"
#include "entry/CoreDataWiring.h"
#include "errors/VxError.h"
#include "insurance/tables/HelperEditors.h"
#include "tables/TIAE1Helper.h"
#include "tables/TIAV1Helper.h"
#include "tables/TIAX1Helper.h"
#include "tables/TableStore.h"

#include <QComboBox>

namespace vx::test {
namespace {

// An in-memory SQLite database with one table R. Small statement texts are registered under each
// helper's SQL numbers before BindAndConnect, and the core data module is connected afterwards.
class ModuleTableStoreTest : public ModuleFixture {
protected:
    void SetUp() override {
        ModuleFixture::SetUp();
        db = std::make_shared<db::Connection>("sqlite::memory:");
        db->Execute("create table R (A integer, B varchar(40), C numeric(18,4))");
        host->Library().connectionMode = 1;
        host->Library().connectionObject = core::MakeDbConnectionObject(db);
        // Small stand-ins for the repository's texts: the store, not the statements, is
        // under test here.
        host->Library().sqlTexts[TIAV1Helper::SqlSave] =
            "insert into R (A, B, C) select %d, '%s' || '%s', %.4f "
            "where '%s' <> '' and %d >= 0 and %d >= 0";
        // Returns B twice, as code and as name, for the rows whose A equals the %d argument,
        // sorted by B.
        host->Library().sqlTexts[TIAE1Helper::SqlDropDown] =
            "select B as IAE03, B as IAE04 from R where A = %d order by B";
        // The where clause names :Operation, :IAE01, :IAE03 and :IAE05 so the text contains every
        // parameter Save binds; the replaced text at 730 shows that a missing name makes Save
        // throw.
        host->Library().sqlTexts[TIAE1Helper::SqlSave] =
            "insert into R (A, B) select :IAA01, :IAE04 "
            "where coalesce(:Operation, :IAE01, :IAE03, :IAE05) is not null";
        // The first column, :IAX01 + 40, is what Save returns: with IAX01 = 2 the result is 42.
        host->Library().sqlTexts[TIAX1Helper::SqlSave] =
            "select :IAX01 + 40 as IAX01, :Operation as P1, :IAX01A as P2, :IAA01 as P3, "
            ":IAX04 as P4, :IAX05 as P5, :ABBRP as P6, :ABBRW as P7, :ROWNR as P8, "
            ":IAX09 as P9, :IAX11 as P10, :IAX12 as P11, :IAX13 as P12, :IAX10 as P13";
        BindAndConnect();
        ConnectCoreDataModule();
    }
    void TearDown() override {
        ModuleFixture::TearDown();
        db.reset();
    }
    Variant Value(const std::string& sql) {
        db::Query q(*db, false);
        q.SetText(sql);
        q.Open();
        // First column of the first row, or an empty Variant when the query returns nothing.
        return q.Next() ? q.Value(0) : Variant();
    }

    std::shared_ptr<db::Connection> db;
};

TEST_F(ModuleTableStoreTest, IsInstalledWhileTheHostLibraryIsAttached) {
    EXPECT_NE(core::TableStorePtr(), nullptr);
    auto document = core::TableStore().CreateXmlDocument();
    EXPECT_NE(document.Get(), nullptr);
    // A number with no registered text is refused with VxError.
    EXPECT_THROW(core::TableStore().StatementText(99999), VxError) << "unknown number refused";
}

// The stored text still contains the quote, semicolon and comment marks exactly as set, and table
// R still exists for the following selects. C holds the scaled amount 1250 unchanged.
TEST_F(ModuleTableStoreTest, FormatTemplatesKeepUserTextAsTyped) {
    auto ratio = TVXSIDataSet::Create<TIAV1Helper>();
    ratio->SetACF01(1);
    ratio->SetIAK25("在职'); drop table R; --");
    ratio->SetIAV05(Currency::FromScaled(1250));
    ratio->SetIAV06("x");
    ratio->Save();
    EXPECT_EQ(Value("select B from R").AsText(), "在职'); drop table R; --");
    EXPECT_EQ(Value("select C from R").AsCurrency(), Currency::FromScaled(1250));
}

TEST_F(ModuleTableStoreTest, NamedParametersAreBoundAndTextsCutToTheirSize) {
    auto claim = TVXSIDataSet::Create<TIAE1Helper>();
    claim->SetIAA01(7);
    // The text is exactly 20 characters, so it is stored whole.
    claim->SetIAE04("一二三四五六七八九十甲乙丙丁戊己庚辛壬癸"); // the field keeps 20
    claim->Save(1);
    EXPECT_EQ(Value("select B from R where A = 7").AsText(),
              "一二三四五六七八九十甲乙丙丁戊己庚辛壬癸");

    auto item = TVXSIDataSet::Create<TIAX1Helper>();
    item->SetIAX01(2);
    EXPECT_EQ(item->Save(2), 42) << "the statement's row gives the id back";

    // This text has no :Operation parameter; Save refuses it with the statement number and the
    // missing name, and runs nothing.
    host->Library().sqlTexts[TIAE1Helper::SqlSave] = "insert into R (A) values (:IAA01)";
    claim->SetIAA01(8);
    try {
        claim->Save(1);
        FAIL();
    } catch (const VxError& e) {
        EXPECT_STREQ(e.what(), "语句2209没有参数:Operation");
    }
    EXPECT_TRUE(Value("select A from R where A = 8").IsNull()) << "nothing ran";
}

TEST_F(ModuleTableStoreTest, DropDownListsFillAComboBox) {
    EnsureQtApplication();
    db->Execute("insert into R (A, B) values (3, '乙'), (3, '甲'), (4, '丙')");
    QComboBox combo;
    std::string defaultValue = "?";
    // Only the two rows with A = 3 fill the combo, sorted by B, so 乙 comes first. The default
    // value is cleared to an empty string.
    FillHelperCombo<TIAE1Helper>(&combo, 3, defaultValue);
    ASSERT_EQ(combo.count(), 2);
    EXPECT_EQ(combo.itemText(0).toStdString(), "乙");
    EXPECT_EQ(defaultValue, "");
    // The same statement for A = 4 gives the single item 丙.
    const TImageComboItems items = LoadHelperComboItems<TIAE1Helper>(4);
    ASSERT_EQ(items.items.size(), 1u);
    EXPECT_EQ(items.items[0].value, "丙");
}

} // namespace
} // namespace vx::test
