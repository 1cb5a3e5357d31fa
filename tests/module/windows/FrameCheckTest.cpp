/*
 * Connects the host bridge over a shared in-memory SQLite table and has the frame-check logic load
 * the insurance institutions. The rows come through the statement the host registers under 2251.
 * The test checks the row count, the first row's name read through a lower-case field name, and
 * the count in the summary text.
 */
#include "module/ModuleFixture.h"

#include "connection/DbConnectionObject.h"
#include "data/CoreDataPort.h"
#include "entry/CoreDataWiring.h"
#include "windows/framecheck/FrameCheckLogic.h"

namespace vx::test {
namespace {

TEST(FrameCheckTest, ShowsTheInstitutionsOfTheSharedConnection) {
    ComPtr<FakeHost> host(new FakeHost());
    // The bridge is destroyed before it is created, so no bridge from an earlier test carries
    // over, and it is destroyed again at the end.
    DestroyAppBridge();
    TVxApplication& bridge = CreateAppBridge();
    auto db = std::make_shared<db::Connection>("sqlite::memory:");
    db->Execute("create table IAA1 (IAA01 int, IAA03 varchar(60))");
    db->Execute("insert into IAA1 values (1, '城镇职工'), (2, '城乡居民')");
    host->Library().connectionMode = 1;
    // The module reaches the test's own database through this connection object.
    host->Library().connectionObject = core::MakeDbConnectionObject(db);
    host->Library().sqlTexts[2251] = "select IAA01, IAA03 from IAA1 order by IAA01";
    bridge.BindHost(host.Get());
    bridge.Connect();
    ConnectCoreDataModule();

    FrameCheckLogic logic(std::make_unique<data::CoreDataPort>(nullptr));
    logic.Load();
    EXPECT_EQ(logic.Institutions().RecordCount(), 2);
    EXPECT_EQ(logic.Institutions().FieldByName("iaa03").AsString(), "城镇职工");
    EXPECT_NE(logic.Summary().find("保险机构 2 个"), std::string::npos) << logic.Summary();
    DestroyAppBridge();
}

} // namespace
} // namespace vx::test
