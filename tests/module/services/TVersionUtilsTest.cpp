/*
 * Tests version parsing and the database version checks built on it. ParseVersion reads major,
 * minor and an optional build around a digit-dot-digit, and throws VxError when there is none.
 * DatabaseVersionTest registers a scalar Get_SYS_DBVer on a temporary SQLite file whose answer is
 * the fixture field functionVersion, so each test sets the database version by assignment. A host
 * user value DBVer, when not blank, is used instead of the function.
 */
#include "module/ModuleFixture.h"

#include "connection/DbConnectionObject.h"
#include "data/TCoreDM.h"
#include "db/Procedures.h"
#include "entry/CoreDataWiring.h"
#include "errors/VxError.h"
#include "services/TVersionUtils.h"

#include <filesystem>

namespace vx::test {
namespace {

namespace fs = std::filesystem;

// Leading text and trailing letters are ignored, a missing or empty build becomes 0, and "02"
// reads as 2.
TEST(VersionParse, FindsMajorMinorAndBuild) {
    const struct {
        std::string text;
        TDBVersion expected;
    } cases[] = {
        {"2.19.6", {2, 19, 6}},   {"V2.19.6 build", {2, 19, 6}}, {"2.19", {2, 19, 0}},
        {"2.19.", {2, 19, 0}},    {"v.3.1", {3, 1, 0}},          {"x. 10.02.7b", {10, 2, 7}},
        {" 2.20.0 ", {2, 20, 0}},
    };
    for (const auto& c : cases) {
        const TDBVersion v = TVersionUtils::ParseVersion(c.text);
        EXPECT_EQ(v, c.expected) << c.text << " gave " << v.major << "." << v.minor << "."
                                 << v.build;
    }
}

TEST(VersionParse, RefusesTextsWithoutADigitDotDigit) {
    // Each text lacks a digit directly before and after a dot. The error message embeds the text
    // exactly as given.
    for (const std::string text : {"219", "", "2.", ".19", "a.b", "2 .19"}) {
        try {
            TVersionUtils::ParseVersion(text);
            ADD_FAILURE() << text << " was accepted";
        } catch (const VxError& e) {
            EXPECT_EQ(std::string(e.what()), "无效的版本号(" + text + ")！");
        }
    }
}

/// A connected module on a SQLite database whose dbo.Get_SYS_DBVer() answers `functionVersion`.
class DatabaseVersionTest : public ModuleFixture {
protected:
    void SetUp() override {
        ModuleFixture::SetUp();
        // The process id keeps parallel runs apart, and the old file is removed so each run starts
        // from an empty database.
        m_file = fs::temp_directory_path() / ("vx_dbver_" + std::to_string(::getpid()) + ".db");
        fs::remove(m_file);
        m_db = std::make_shared<db::Connection>("sqlite:" + m_file.string());
        // The lambda reads functionVersion at call time and counts its calls, so tests can see
        // whether the database was asked.
        db::ProcedureRegistry::Global().RegisterScalar(
            "Get_SYS_DBVer", [this](db::Connection&, const std::vector<Variant>&) {
                ++functionCalls;
                return Variant(functionVersion);
            });
        // The host hands the module a connection object wrapping this SQLite database. It is set
        // before BindAndConnect so the module connects through it.
        host->Library().connectionMode = 1;
        host->Library().connectionObject = core::MakeDbConnectionObject(m_db);
        BindAndConnect();
        ConnectCoreDataModule();
    }
    void TearDown() override {
        // Unregistered first because the global registry would otherwise keep a lambda holding
        // this fixture's pointer. The connection is released after the module's teardown and
        // before the file is deleted.
        db::ProcedureRegistry::Global().UnregisterScalar("Get_SYS_DBVer");
        ModuleFixture::TearDown();
        m_db.reset();
        fs::remove(m_file);
    }

    std::string functionVersion;
    int functionCalls = 0;

private:
    fs::path m_file;
    std::shared_ptr<db::Connection> m_db;
};

// ChooseSQLNumber returns the new statement number from 2.19.6 upward and the old one below it.
// "2.19" counts as 2.19.0, below the switch, and "3.0" counts as above it.
TEST_F(DatabaseVersionTest, TheStatementChoiceSwitchesAt2_19_6) {
    const struct {
        std::string version;
        bool newer;
    } cases[] = {{"2.19.5", false},  {"2.19.6", true}, {"2.20.0", true},
                 {"1.99.99", false}, {"3.0", true},    {"2.19", false}};
    const std::pair<int, int> statements[] = {
        {2295, 2486}, {2231, 2485}, {2282, 2467}, {2239, 2468}};
    // Changing functionVersion between cases takes effect, so the version is read again rather
    // than kept from the first case.
    for (const auto& c : cases) {
        functionVersion = c.version;
        for (const auto& [oldNumber, newNumber] : statements)
            EXPECT_EQ(TVersionUtils::ChooseSQLNumber(oldNumber, newNumber),
                      c.newer ? newNumber : oldNumber)
                << c.version;
    }
}

TEST_F(DatabaseVersionTest, CompareGivesTheSignOfDatabaseMinusGiven) {
    functionVersion = "2.19.6";
    EXPECT_EQ(TVersionUtils::CompareDBVersion("2.19.6"), 0);
    EXPECT_EQ(TVersionUtils::CompareDBVersion("2.19.5"), 1);
    EXPECT_EQ(TVersionUtils::CompareDBVersion("2.20"), -1);
    EXPECT_EQ(TVersionUtils::CompareDBVersion("1.30.9"), 1);
    // The parts compare as numbers: build 10 is greater than build 6.
    EXPECT_EQ(TVersionUtils::CompareDBVersion("2.19.10"), -1) << "numbers, not text";
}

TEST_F(DatabaseVersionTest, TheHostValueWinsOverTheDatabaseFunction) {
    functionVersion = "1.0.0";
    // Surrounding spaces are trimmed, and while the host value is present the function is never
    // called.
    host->Library().userValues["DBVer"] = "  2.20.1 ";
    EXPECT_EQ(TVersionUtils::DatabaseVersionText(), "2.20.1");
    EXPECT_EQ(TVersionUtils::CompareDBVersion("2.20.1"), 0);
    EXPECT_EQ(functionCalls, 0);

    // A value of only spaces counts as absent, so the comparison falls back to the function's
    // 1.0.0, which equals "1.0".
    host->Library().userValues["DBVer"] = "   ";
    EXPECT_EQ(TVersionUtils::CompareDBVersion("1.0"), 0);
    EXPECT_GT(functionCalls, 0);
}

TEST_F(DatabaseVersionTest, AnInvalidDatabaseVersionFailsTheCaller) {
    // An empty or dotless answer from the database is refused with the same VxError as
    // ParseVersion.
    functionVersion = "";
    EXPECT_THROW(TVersionUtils::ChooseSQLNumber(2295, 2486), VxError);
    functionVersion = "219";
    try {
        TVersionUtils::CompareDBVersion("2.19.6");
        ADD_FAILURE();
    } catch (const VxError& e) {
        EXPECT_STREQ(e.what(), "无效的版本号(219)！");
    }
}

} // namespace
} // namespace vx::test
