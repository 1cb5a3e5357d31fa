#pragma once
// A fake host bound to a fresh module bridge; every test starts from a clean module state.
#include "com/ComPtr.h"
#include "entry/ModuleWiring.h"
#include "frame/TVxApplication.h"
#include "support/FakeHost.h"

#include <gtest/gtest.h>

namespace vx::test {

class ModuleFixture : public ::testing::Test {
protected:
    void SetUp() override {
        host = ComPtr<FakeHost>(new FakeHost());
        DestroyAppBridge();
        bridge = &CreateAppBridge();
    }
    void TearDown() override { DestroyAppBridge(); }

    void BindAndConnect() {
        bridge->BindHost(host.Get());
        bridge->Connect();
    }

    ComPtr<FakeHost> host;
    TVxApplication* bridge = nullptr;
};

/// Ensures a QApplication exists for tests that touch widgets.
void EnsureQtApplication();

} // namespace vx::test
