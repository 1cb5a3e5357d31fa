#include "module/windows/incheckout/InCheckoutFixture.h"
#include "demo/DemoGenerator.h"
#include "demo/DemoSchema.h"

#include <filesystem>

namespace vx::test {

void InCheckoutFixture::SetUp() {
    OpenDatabase();
    if (IsSkipped())
        return;
    const auto schema = host::demo::DemoSchema::Load(
        (std::filesystem::path(VX_SOURCE_DIR) / "host" / "demo" / "schema").string());
    host::demo::GenerateDemoDatabase(*db, schema, {});
    ConnectModule(host::demo::DemoDatabaseVersion);
}

std::unique_ptr<InCheckoutLogic> InCheckoutFixture::MakeLogic() {
    auto scripted = std::make_unique<ScriptedCentre>();
    centre = scripted.get();
    auto logic = std::make_unique<InCheckoutLogic>(TestClerkUi(), std::move(scripted), TestData());
    logic->Open();
    return logic;
}

std::unique_ptr<InCheckoutLogic> InCheckoutFixture::AdapterLogic() {
    auto logic =
        std::make_unique<InCheckoutLogic>(TestClerkUi(), windows::MakeAdapterCentre(), TestData());
    logic->Open();
    return logic;
}

void InCheckoutFixture::AnswerLikeACentre() {
    centre->answers[InsuranceCommand::ReadCard] = [](int, std::string& xml) {
        xml = WithAttrs(xml, "Root/PersonInfo", {{"PtName", "王建国"}});
        xml = WithAttrs(xml, "Root/IAR1",
                        {{"IAK05", "310100000001"},
                         {"IAK04", "YB3101000001"},
                         {"IAR43", "在职"},
                         {"IAR33", "1200.5"},
                         {"IAR45", "职工基本医疗保险"},
                         {"IAK22", "0"}});
        return CommandResult::Done;
    };
    centre->answers[InsuranceCommand::InpatientRegister] = [](int, std::string& xml) {
        xml = WithAttrs(xml, "Root/IAR1", {{"IAR25", "ZY-0001"}});
        return CommandResult::Done;
    };
}

} // namespace vx::test
