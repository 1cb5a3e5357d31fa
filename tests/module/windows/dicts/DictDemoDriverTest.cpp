// The dictionary download through the module's adapter and the demo driver, both backends: the
// centre stores its dictionaries in the hospital's tables itself, once, and the window's tree
// shows them.
#include "module/windows/dicts/DictFixture.h"

#include <gtest/gtest.h>

namespace vx::test {
namespace {

class DictDemoDriverTest : public DictFixture {
protected:
    void SetUp() override {
        std::string why;
        if (!DemoCentreSession::Available(why))
            GTEST_SKIP() << why;
        DictFixture::SetUp();
        if (IsSkipped())
            return;
        session = std::make_unique<DemoCentreSession>(*host);
        session->Start();
    }
    void TearDown() override {
        session.reset();
        DictFixture::TearDown();
    }
    int Entries() {
        return Scalar("select (select count(*) from IAI1) + (select count(*) from IAE1) + "
                      "(select count(*) from IAW1) + (select count(*) from IAY1) + "
                      "(select count(*) from IAX1)");
    }

    std::unique_ptr<DemoCentreSession> session;
};

TEST_P(DictDemoDriverTest, TheCentreStoresItsDictionariesOnceAndTheTreeShowsThem) {
    auto logic = std::make_unique<dicts::DictLogic>(TestClerkUi(), TestUi(),
                                                    windows::MakeAdapterCentre(), TestData());
    logic->Open();
    ASSERT_EQ(logic->Institution(), 1);
    const int before = Entries();
    logic->Download();
    EXPECT_EQ(informed.back(), "下载完毕！");
    // New entries of the centre are added; those the hospital has are kept as they are.
    EXPECT_EQ(Text("select IAI04 from IAI1 where IAA01 = 1 and IAI03 = '15'"), "门诊特殊病种");
    EXPECT_EQ(Scalar("select count(*) from IAI1 where IAA01 = 1 and IAI03 = '11'"), 1);
    EXPECT_EQ(Text("select IAW04 from IAW1 where IAA01 = 1 and IAW03 = 'D'"), "特药类");
    EXPECT_EQ(Scalar("select count(*) from IAI1 where IAA01 = 2 and IAI03 = '15'"), 0);
    dicts::DictNode* diseases = Find(*logic, "中心病种字典");
    ASSERT_NE(diseases, nullptr);
    logic->Select(diseases);
    EXPECT_EQ(logic->kbmData.RecordCount(), 3);
    const int added = Entries() - before;
    EXPECT_GT(added, 0);

    // A second download finds everything in place.
    logic->Download();
    EXPECT_EQ(Entries() - before, added);
    EXPECT_EQ(Names(logic->ExtendedRoot()).size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(Backends, DictDemoDriverTest, ::testing::Values("sqlite", "postgresql"));

} // namespace
} // namespace vx::test
