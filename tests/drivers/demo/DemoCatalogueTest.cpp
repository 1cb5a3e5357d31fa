// The demo centre's charge catalogue (100203): made once per institution from the hospital's
// items plus the centre's own changes, answered whole with every row's institution, the same
// to every workstation.
#include "drivers/demo/DemoCentreFixture.h"

#include <map>

namespace vx::test {
namespace {

class DemoCatalogueTest : public DemoCentreTest {
protected:
    void SetUp() override {
        DemoCentreTest::SetUp();
        if (IsSkipped())
            return;
        db::Connection& db = database->Connection();
        db.Execute("insert into IAH1 (IAH01, IAA01, IAH04, IAH05, IAH17, IAW03) values "
                   "(1, 1, 'H01', '青霉素注射液', 3.5, 'A'), (2, 1, 'H02', '血常规', 20, 'B'), "
                   "(3, 1, 'H03', '换药', 12, 'B'), (4, 1, 'H04', '床位费', 30, 'C'), "
                   "(5, 2, 'K01', '他机构项目', 1, 'A')");
    }
    /// Code to the row's attributes, from "/Root/IAH1".
    static std::map<std::string, std::map<std::string, std::string>> Items(const Answer& answer) {
        std::map<std::string, std::map<std::string, std::string>> items;
        for (pugi::xml_node row : answer.document.child("Root").child("IAH1").children("Ie"))
            for (pugi::xml_attribute attribute : row.attributes())
                items[row.attribute("IAH04").value()][attribute.name()] = attribute.value();
        return items;
    }
};

TEST_P(DemoCatalogueTest, AnswersTheHospitalsItemsWithTheCentresOwnChanges) {
    auto station = StartWorkstation();
    const auto answer = station->Run(InsuranceCommand::DownloadCatalogue, "", 1);
    ASSERT_EQ(answer->result, CommandResult::Done) << answer->error;
    const auto items = Items(*answer);
    EXPECT_EQ(items.size(), 4u + 5u) << "the hospital's four items and five of the centre's";
    EXPECT_EQ(items.count("K01"), 0u) << "another institution's item";
    for (const auto& [code, item] : items) {
        EXPECT_EQ(item.at("IAA01"), "1") << code;
        EXPECT_FALSE(item.at("IAH05").empty()) << code;
    }
    // The first three items by code have a new price; the fourth keeps the hospital's.
    EXPECT_EQ(items.at("H01").at("IAH17"), "4.5");
    EXPECT_EQ(items.at("H03").at("IAH17"), "13");
    EXPECT_EQ(items.at("H04").at("IAH17"), "30");
    EXPECT_EQ(items.at("H02").at("IAW03"), "B");
    EXPECT_EQ(items.count("ZX0001"), 1u);
}

TEST_P(DemoCatalogueTest, TheCatalogueIsMadeOnceAndEveryWorkstationGetsTheSame) {
    auto first = StartWorkstation("ws1");
    auto second = StartWorkstation("ws2");
    const auto before = Items(*first->Run(InsuranceCommand::DownloadCatalogue, "", 1));
    // Items the hospital adds later are not the centre's.
    database->Connection().Execute(
        "insert into IAH1 (IAH01, IAA01, IAH04, IAH05) values (9, 1, 'H09', '本院新增')");
    const auto again = Items(*second->Run(InsuranceCommand::DownloadCatalogue, "", 1));
    EXPECT_EQ(again, before);
    EXPECT_EQ(CentreScalar("select count(*) from {DemoCatalogue} where IAA01 = 1"), 9);

    // Another institution's catalogue is made on its own first download.
    const auto other = Items(*first->Run(InsuranceCommand::DownloadCatalogue, "", 2));
    EXPECT_EQ(other.count("K01"), 1u);
    EXPECT_EQ(other.count("H01"), 0u);
}

TEST_P(DemoCatalogueTest, TheFailureSettingFailsTheDownload) {
    auto station = StartWorkstation("ws1", "100203:中心目录暂停下载");
    const auto answer = station->Run(InsuranceCommand::DownloadCatalogue, "", 1);
    EXPECT_EQ(answer->result, CommandResult::Failed);
    EXPECT_EQ(answer->error, "中心目录暂停下载");
}

INSTANTIATE_TEST_SUITE_P(Backends, DemoCatalogueTest, ::testing::Values("sqlite", "postgresql"));

} // namespace
} // namespace vx::test
