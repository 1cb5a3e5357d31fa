// The host's look (settings kinds 1 and 2) reaches what the clerk sees: the windows' look and
// edit fonts, the grids' colours, the image lists.
#include "module/ModuleFixture.h"

#include "data/CoreDMLook.h"
#include "entry/ModuleEntry.h"
#include "frame/forms/TCForm.h"
#include "grid/GridControl.h"
#include "grid/GridLook.h"
#include "insurance/TVXSIManager.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>

namespace vx::test {
namespace {

/// A window with an edit box, as every catalogue window has.
class LookProbeWindow : public TCForm {
public:
    // Turns off the command-right check so the probe opens without any rights being set up.
    LookProbeWindow() {
        SetChecksCommandRight(false);
        edit = new QLineEdit(Body());
    }
    QLineEdit* edit;
};

class HostLookTest : public ModuleFixture {
protected:
    void SetUp() override {
        ModuleFixture::SetUp();
        EnsureQtApplication();
        // Set before Start so the extension reads them while it is created; UIStyle 1 is expected
        // to give VxLook::Office2003 in the first test.
        host->configInfo.UIStyle = 1; // office look
        host->fontInfo.UseFont = VX_TRUE16;
        host->fontInfo.FontName = "WenQuanYi Micro Hei";
        host->fontInfo.FontSize = 13;
        host->fontInfo.FontStyle = 2; // bold
    }
    void TearDown() override {
        // Windows and the extension go first. Then the grid look and the module look go back to
        // their defaults, so the next test starts from the standard look.
        window.reset();
        extension.Reset();
        widgets::SetGridLook({});
        TVxBaseForm::SetModuleLook(VxLook::Standard);
        ModuleFixture::TearDown();
    }
    void Start() {
        hostapi::IVXExtention* raw = nullptr;
        ASSERT_EQ(module::CreateInstance(&raw, host.Get()), S_OK);
        extension = ComPtr<hostapi::IVXExtention>::Attach(raw);
    }
    // Asks the extension to apply one settings kind through command -2 and returns its result;
    // these tests expect 1 when the kind was applied.
    int Settings(int kind) {
        std::string text;
        int result = 0;
        extension->Execute(-2, kind, text, result);
        return result;
    }

    ComPtr<hostapi::IVXExtention> extension;
    std::unique_ptr<LookProbeWindow> window;
};

TEST_F(HostLookTest, TheHostsLookReachesGridsAndWindowsOnStart) {
    widgets::GridControl before; // a grid that exists already takes the colours too
    Start();
    EXPECT_EQ(TVxBaseForm::ModuleLook(), VxLook::Office2003);
    widgets::GridControl after;
    for (widgets::GridControl* grid : {&before, &after}) {
        const QPalette rows = grid->TableView()->palette();
        EXPECT_EQ(rows.color(QPalette::Base), QColor(255, 255, 255));
        EXPECT_EQ(rows.color(QPalette::AlternateBase), QColor(211, 225, 235));
        EXPECT_TRUE(grid->TableView()->alternatingRowColors());
        EXPECT_EQ(rows.color(QPalette::Active, QPalette::Highlight), QColor(Qt::darkBlue));
        EXPECT_EQ(grid->TableView()->horizontalHeader()->palette().color(QPalette::Button),
                  QColor(0, 206, 209));
        EXPECT_EQ(grid->Footer()->palette().color(QPalette::Button), QColor(0, 107, 111));
    }
    // Both image lists are expected to hold 31 images once the host's look has been applied.
    EXPECT_EQ(CoreLook().ImgList16().size(), 31u);
    EXPECT_EQ(CoreLook().ImgList24().size(), 31u);
}

TEST_F(HostLookTest, EditsTakeTheHostsFontAndFollowItsChanges) {
    Start();
    window = std::make_unique<LookProbeWindow>();
    // The font is checked only after EnsureConstructed, so construction is what is expected to
    // give the edit the host's font.
    window->EnsureConstructed();
    EXPECT_EQ(window->edit->font().pointSize(), 13);
    EXPECT_TRUE(window->edit->font().bold());

    // Changing the host's font does not reach the window by itself. Applying settings kind 1 must
    // push size 15 and the plain style into the already open window.
    host->fontInfo.FontSize = 15;
    host->fontInfo.FontStyle = 0;
    EXPECT_EQ(Settings(1), 1);
    EXPECT_EQ(window->edit->font().pointSize(), 15);
    EXPECT_FALSE(window->edit->font().bold());
}

TEST_F(HostLookTest, ALookChangedLaterReachesTheOpenWindows) {
    Start();
    // UIStyle 3 applied through kind 2 must switch both the module look and the core data look to
    // the ultra-flat kind.
    host->configInfo.UIStyle = 3;
    EXPECT_EQ(Settings(2), 1);
    EXPECT_EQ(TVxBaseForm::ModuleLook(), VxLook::UltraFlat);
    EXPECT_EQ(CoreLook().LookAndFeel(), LookAndFeelKind::UltraFlat);
}

} // namespace
} // namespace vx::test
