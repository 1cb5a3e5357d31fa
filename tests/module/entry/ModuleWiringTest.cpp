/*
 * Checks how the module entry wires itself up. The bridge's data module must be the frame's core
 * hooks, and windows must have a rights check installed. The window mode read from the host must
 * last exactly as long as the extension object made by CreateInstance.
 */
#include "entry/ModuleWiring.h"

#include "entry/CoreDataWiring.h"
#include "entry/ModuleEntry.h"
#include "frame/DataModuleHooks.h"
#include "frame/forms/TCForm.h"
#include "module/ModuleFixture.h"

namespace vx::test {
namespace {

using ModuleWiringTest = ModuleFixture;

TEST_F(ModuleWiringTest, TheBridgeComesWithTheFramesHooks) {
    EXPECT_EQ(&DataModule(), &CoreDataModuleHooks());
    // SetRightCheck hands back the check that was installed. Passing nullptr reads it, and the
    // next line puts it back so later tests keep it.
    const TVxForm::RightCheck check = TVxForm::SetRightCheck(nullptr);
    TVxForm::SetRightCheck(check);
    EXPECT_TRUE(check);
}

TEST_F(ModuleWiringTest, TheWindowModeIsTheExtensionObjects) {
    host->configInfo.WindowMode = 2;
    hostapi::IVXExtention* raw = nullptr;
    ASSERT_EQ(module::CreateInstance(&raw, host.Get()), S_OK);
    ComPtr<hostapi::IVXExtention> extension = ComPtr<hostapi::IVXExtention>::Attach(raw);
    EXPECT_EQ(HostWindowMode(), 2);
    extension.Reset(); // the extension object is gone
    EXPECT_EQ(HostWindowMode(), 0);
}

} // namespace
} // namespace vx::test
