/*
 * Checks the behaviour TVxForm shares with TCForm and TDForm. That covers reading the program
 * option for a command and the right check, fonts taken from the host, class names, logging of
 * creation, show and close, the constructed and destroyed hooks, and how dialogs validate and
 * return modal results. FormTest connects the bridge and installs a destroyed hook, restoring the
 * earlier hook on tear-down. SetProgramOption writes the host option a window reads for its
 * command. Modal tests register a WhenShown callback that drives the dialog while ShowFormModal
 * runs and returns its result.
 */
#include "frame/forms/FormDisplay.h"
#include "frame/forms/TCForm.h"
#include "frame/forms/TDForm.h"

#include "errors/VxError.h"
#include "grid/GridView.h"
#include "module/ModuleFixture.h"
#include "module/frame/ModalWindows.h"
#include "support/FakeHost.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace vx::test {
namespace {

/// A window that counts what the frame tells it.
class CountingWindow : public TCForm {
public:
    // The right check is switched off so SetCommand works without an installed check;
    // CommandChanged calls are counted.
    CountingWindow() { SetChecksCommandRight(false); }
    int commandChanges = 0;
    void CommandChanged() override { ++commandChanges; }
};

class FormTest : public ModuleFixture {
protected:
    void SetUp() override {
        ModuleFixture::SetUp();
        EnsureQtApplication();
        FreeDeletedWindows();
        BindAndConnect();
        m_previousHook =
            TVxForm::SetDestroyedHook([this](TVxForm* form) { destroyed.push_back(form); });
    }
    void TearDown() override {
        FreeDeletedWindows();
        TVxForm::SetDestroyedHook(m_previousHook);
        ModuleFixture::TearDown();
    }
    // Builds the same ".Programs <module>;<command>" key the bridge reads, e.g. ".Programs
    // Vx.Insurance;21".
    void SetProgramOption(int command, const std::string& value) {
        host->Library()
            .options[".Programs " + bridge->ModuleName() + ";" + std::to_string(command)] = value;
    }
    // Form entries are logged at level 0 with the class name as source; the title names the action
    // and the text holds the caption.
    std::vector<std::string> FormLogTitles(const std::string& source) const {
        std::vector<std::string> titles;
        for (const auto& e : host->Library().log)
            if (e.level == 0 && e.source == source)
                titles.push_back(e.title);
        return titles;
    }
    std::vector<std::string> FormLogTexts(const std::string& source) const {
        std::vector<std::string> texts;
        for (const auto& e : host->Library().log)
            if (e.level == 0 && e.source == source)
                texts.push_back(e.text);
        return texts;
    }

    std::vector<TVxForm*> destroyed;

private:
    TVxForm::FormHook m_previousHook;
};

struct ProgramOptionCase {
    const char* why;
    const char* option; // nullptr: not set
    int programId;
    int iconIndex;
    bool hasIcon;
};

// "3;12" gives id 3 and icon 12, but 12 is no known icon, so the window gets none. "5;1100" does
// set an icon. "7" and a missing option both leave 0 and 0. Each row uses a new command number, so
// it gets its own option key.
TEST_F(FormTest, SetCommandReadsProgramIdAndIcon) {
    const ProgramOptionCase cases[] = {
        {"id and icon number", "3;12", 3, 12, false},
        {"a known icon number gives the window its icon", "5;1100", 5, 1100, true},
        {"no separator leaves both at 0", "7", 0, 0, false},
        {"missing option leaves both at 0", nullptr, 0, 0, false},
    };
    int command = 20;
    for (const ProgramOptionCase& c : cases) {
        ++command;
        if (c.option)
            SetProgramOption(command, c.option);
        CountingWindow window;
        window.SetCommand(command);
        EXPECT_EQ(window.Command(), command) << c.why;
        EXPECT_EQ(window.ProgramId(), c.programId) << c.why;
        EXPECT_EQ(window.IconIndex(), c.iconIndex) << c.why;
        EXPECT_EQ(!window.windowIcon().isNull(), c.hasIcon) << c.why;
        EXPECT_EQ(window.commandChanges, 1) << c.why;
    }
}

// SetRightCheck returns the check it replaces, which is put back afterwards. The check receives
// the window and the command, and an exception it throws propagates out of SetCommand.
TEST_F(FormTest, TheInstalledRightCheckDecidesWithTheWindowAndItsCommand) {
    std::vector<std::pair<TVxForm*, int>> asked;
    const TVxForm::RightCheck installed = TVxForm::SetRightCheck([&](TVxForm& window, int command) {
        asked.emplace_back(&window, command);
        if (command == 7)
            throw VxError("没有权限");
    });
    TCForm window;
    window.SetCommand(5);
    EXPECT_THROW(window.SetCommand(7), VxError);
    TVxForm::SetRightCheck(installed);
    EXPECT_EQ(asked, (std::vector<std::pair<TVxForm*, int>>{{&window, 5}, {&window, 7}}));
}

// With no right check installed, a window that checks rights throws on SetCommand.
TEST_F(FormTest, WithoutARightCheckAWindowRefusesItsCommand) {
    const TVxForm::RightCheck installed = TVxForm::SetRightCheck(nullptr);
    TCForm window;
    window.setWindowTitle("保险参数配置");
    EXPECT_THROW(window.SetCommand(5), VxError);
    TVxForm::SetRightCheck(installed);
}

// Setting the same command again neither re-reads the changed option nor calls CommandChanged; a
// different command does both.
TEST_F(FormTest, TheSameCommandAgainChangesNothing) {
    SetProgramOption(7, "3;12");
    CountingWindow window;
    window.SetCommand(7);
    SetProgramOption(7, "9;1100");
    window.SetCommand(7);
    EXPECT_EQ(window.ProgramId(), 3);
    EXPECT_EQ(window.IconIndex(), 12);
    EXPECT_EQ(window.commandChanges, 1);
    window.SetCommand(8);
    EXPECT_EQ(window.commandChanges, 2);
}

// The font is taken at construction, so each setting needs a new window. Style 3 gives bold and
// italic, 1 gives italic only, and UseFont false falls back to the QMessageBox font.
TEST_F(FormTest, WindowsTakeTheHostFontOrTheSystemMessageFont) {
    host->fontInfo.UseFont = VX_TRUE16;
    host->fontInfo.FontName = "WenQuanYi Micro Hei";
    host->fontInfo.FontSize = 11;
    host->fontInfo.FontStyle = 3;
    TCForm hostFont;
    EXPECT_EQ(hostFont.font().family(), "WenQuanYi Micro Hei");
    EXPECT_EQ(hostFont.font().pointSize(), 11);
    EXPECT_TRUE(hostFont.font().bold());
    EXPECT_TRUE(hostFont.font().italic());

    host->fontInfo.FontStyle = 1;
    TCForm italic;
    EXPECT_FALSE(italic.font().bold());
    EXPECT_TRUE(italic.font().italic());

    host->fontInfo.UseFont = VX_FALSE16;
    TCForm systemFont;
    EXPECT_EQ(systemFont.font(), QApplication::font("QMessageBox"));
}

TEST_F(FormTest, ClassNameIsTheQtClassName) {
    TCForm ordinary;
    TDForm dialog;
    EXPECT_EQ(ordinary.ClassName(), "TCForm");
    EXPECT_EQ(dialog.ClassName(), "TDForm");
}

// The plain form and QWidget keep their bare names, while GridView keeps its full
// "vx::widgets::GridView".
TEST_F(FormTest, DocumentedClassNamesDropOnlyTheModulesOwnNamespace) {
    TCForm window;
    QWidget plain;
    widgets::GridView view;
    const struct {
        const QObject* object;
        const char* name;
    } cases[] = {
        {&window, "TCForm"},
        {&plain, "QWidget"},
        {&view, "vx::widgets::GridView"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DocumentedClassName(*c.object), c.name) << c.name;
}

// Without embedding, ShowFormOrdinary shows the window maximised. Escape marks it Closing, and the
// deferred delete frees it, firing the destroyed hook once with this form. Every host notification
// carries the form's address as its handle, with exactly one kind 0 first and one kind 2 last.
TEST_F(FormTest, ClosingAnOrdinaryWindowFreesItAndTellsTheHost) {
    auto* window = new CountingWindow();
    window->setWindowTitle("门诊收费记录");
    QPointer<TCForm> alive(window);
    ShowFormOrdinary(*window);
    ASSERT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isMaximized());

    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_TRUE(window->Closing());
    FreeDeletedWindows();
    EXPECT_TRUE(alive.isNull());
    ASSERT_EQ(destroyed.size(), 1u);
    EXPECT_EQ(destroyed[0], static_cast<TVxForm*>(window));

    std::vector<int> kinds;
    for (const auto& n : host->formNotifications) {
        EXPECT_EQ(n.Handle, reinterpret_cast<VxHandle>(window));
        kinds.push_back(n.Kind);
    }
    ASSERT_FALSE(kinds.empty());
    EXPECT_EQ(kinds.front(), 0);
    EXPECT_EQ(kinds.back(), 2);
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), 0), 1);
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), 2), 1);
}

TEST_F(FormTest, LogsCreationShowAndCloseWithClassNameAndCaption) {
    auto* window = new TCForm();
    window->setWindowTitle("住院管理");
    ShowFormOrdinary(*window);
    window->close();
    FreeDeletedWindows();
    EXPECT_EQ(FormLogTitles("TCForm"),
              (std::vector<std::string>{"创建窗体", "显示窗体", "关闭窗体"}));
    EXPECT_EQ(FormLogTexts("TCForm"), std::vector<std::string>(3, "住院管理"));
}

// Creation is logged from the event loop, not in the constructor, so a caption set after
// construction is the one that reaches the log.
TEST_F(FormTest, CreationIsLoggedOnceTheConstructorsHaveFinished) {
    TCForm window;
    window.setWindowTitle("设置于构造之后");
    EXPECT_TRUE(FormLogTitles("TCForm").empty());
    QCoreApplication::processEvents();
    ASSERT_EQ(FormLogTitles("TCForm"), std::vector<std::string>{"创建窗体"});
    EXPECT_EQ(FormLogTexts("TCForm"), std::vector<std::string>{"设置于构造之后"});
}

// Two shows still run the constructed hook once; the earlier hook is restored after the window is
// gone.
TEST_F(FormTest, ConstructedHookRunsOnceBeforeTheFirstShow) {
    std::vector<TVxForm*> constructed;
    auto previous = TVxForm::SetConstructedHook([&](TVxForm* f) { constructed.push_back(f); });
    {
        TCForm window;
        window.show();
        window.hide();
        window.show();
        QCoreApplication::processEvents();
        ASSERT_EQ(constructed.size(), 1u);
        EXPECT_EQ(constructed[0], &window);
    }
    TVxForm::SetConstructedHook(previous);
}

// ScShowAndFront makes a hidden window visible again; BringToFront also lifts a minimised window
// out of its minimised state.
TEST_F(FormTest, ShowAndBringToFrontRestoresAHiddenOrMinimisedWindow) {
    TCForm window;
    window.show();
    window.hide();
    window.SystemCommand(TVxForm::ScShowAndFront);
    EXPECT_TRUE(window.isVisible());
    window.showMinimized();
    window.BringToFront();
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.isMinimized());
}

/// A dialog with one required field.
class NameDialog : public TDForm {
public:
    // The required line edit sits in the dialog body.
    NameDialog() { name = new QLineEdit(Body()); }
    QLineEdit* name;
    int validations = 0;

protected:
    // Counts each call; throwing VxError for an empty name refuses OK.
    bool ValidateOK() override {
        ++validations;
        if (name->text().isEmpty())
            throw VxError("请输入名称！");
        return true;
    }
};

// OK runs ValidateOK, and the thrown error keeps the dialog open while the host shows it with
// style 16 and the system title. Cancel then returns 2 without validating, and the modal window is
// not freed by the frame.
TEST_F(FormTest, ADialogWhoseValidationRaisesStaysOpenAndTheHostShowsWhy) {
    NameDialog dialog;
    bool stayedOpen = false;
    WhenShown<NameDialog>([&](NameDialog& d) {
        QTest::mouseClick(d.OkButton(), Qt::LeftButton);
        stayedOpen = d.isVisible();
        QTest::mouseClick(d.CancelButton(), Qt::LeftButton);
    });
    EXPECT_EQ(ShowFormModal(dialog), 2);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(dialog.validations, 1); // Cancel does not validate
    ASSERT_EQ(host->messages.size(), 1u);
    EXPECT_EQ(host->messages[0].Style, 16);
    EXPECT_EQ(host->messages[0].Text, "请输入名称！");
    EXPECT_EQ(host->messages[0].Caption, host->systemInfo.Title);
    EXPECT_TRUE(destroyed.empty()); // a modal window is freed by whoever ran it
}

// A filled name closes with 1 and no message; Escape returns 2 without running validation.
TEST_F(FormTest, AValidDialogClosesWithOkAndEscapeGivesCancel) {
    NameDialog dialog;
    WhenShown<NameDialog>([](NameDialog& d) {
        QTest::keyClicks(d.name, "Zhang San");
        QTest::mouseClick(d.OkButton(), Qt::LeftButton);
    });
    EXPECT_EQ(ShowFormModal(dialog), 1);
    EXPECT_TRUE(host->messages.empty());

    NameDialog other;
    WhenShown<NameDialog>([](NameDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); });
    EXPECT_EQ(ShowFormModal(other), 2);
    EXPECT_EQ(other.validations, 0);
}

// The footer is 42 pixels high and ends on the dialog's last row; OK is the default button.
TEST_F(FormTest, ADialogHasAFortyTwoPixelFooterWithOkAndCancel) {
    TDForm dialog;
    dialog.resize(400, 300);
    dialog.show();
    EXPECT_EQ(dialog.FooterHeight(), 42);
    EXPECT_EQ(dialog.Footer()->height(), 42);
    EXPECT_EQ(dialog.Footer()->geometry().bottom(), dialog.height() - 1);
    EXPECT_EQ(dialog.OkButton()->text(), "确定(&O)");
    EXPECT_EQ(dialog.CancelButton()->text(), "取消(&C)");
    EXPECT_TRUE(dialog.OkButton()->isDefault());
    dialog.reject();
}

// Any result passed to done comes back unchanged from ShowFormModal.
TEST_F(FormTest, ModalResultsKeepTheHostValues) {
    for (int result : {1, 3, 4, 5, 6, 7}) {
        TDForm dialog;
        WhenShown<TDForm>([result](TDForm& d) { d.done(result); });
        EXPECT_EQ(ShowFormModal(dialog), result);
    }
}

// A terminated module returns 2 at once and never shows the dialog.
TEST_F(FormTest, ATerminatedModuleShowsNoModalWindow) {
    bridge->SetTerminated(true);
    TDForm dialog;
    EXPECT_EQ(ShowFormModal(dialog), 2);
    EXPECT_FALSE(dialog.FirstShowDone());
}

} // namespace
} // namespace vx::test
