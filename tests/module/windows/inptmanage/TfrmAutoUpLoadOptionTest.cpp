// The automatic upload options dialog as a clerk uses it, offscreen.
#include "windows/inptmanage/TfrmAutoUpLoadOption.h"

#include "hostapi/Records.h"
#include "module/ModuleFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimeEdit>

namespace vx::test {
namespace {

using namespace inptmanage;

// Tests of the upload options dialog as a clerk uses it, offscreen. The dialog gets a default
// address and a question callback that records "text|title" and answers with answerYes, so a test
// decides the answer before pressing OK. SetSettings fills the boxes from a stored record, the
// method radio buttons enable only the boxes that method uses, and OK turns the boxes back into
// the record that Settings returns.
class TfrmAutoUpLoadOptionTest : public ModuleFixture {
protected:
    void SetUp() override {
        ModuleFixture::SetUp();
        EnsureQtApplication();
        dialog = std::make_unique<TfrmAutoUpLoadOption>(
            "192.168.1.20", [this](const std::string& text, const std::string& title) {
                questions.push_back(text + "|" + title);
                return answerYes;
            });
        dialog->EnsureConstructed();
        dialog->show();
    }
    template <class T> T* Widget(const char* name) {
        // EXPECT rather than ASSERT keeps this usable in a function that returns a value; a
        // missing widget yields null.
        T* widget = dialog->findChild<T*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    /// Which value boxes are enabled: time, interval, unit, address, pre-checkout.
    std::vector<bool> Enabled() {
        return {Widget<QTimeEdit>("edtUploadTime")->isEnabled(),
                Widget<QLineEdit>("edtInterval")->isEnabled(),
                Widget<QComboBox>("cbIntervalUnit")->isEnabled(),
                Widget<QLineEdit>("edtHostIP")->isEnabled(),
                Widget<QCheckBox>("chkAutoPreCheckout")->isEnabled()};
    }

    std::unique_ptr<TfrmAutoUpLoadOption> dialog;
    std::vector<std::string> questions;
    bool answerYes = true;
};

TEST_F(TfrmAutoUpLoadOptionTest, ShowsTheStoredMethodAndEnablesOnlyItsBoxes) {
    EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8("计划任务"));
    EXPECT_EQ(Widget<QTabWidget>("pcOption")->tabText(0), QString::fromUtf8("住院费用上传设置"));
    // Fresh settings are manual.
    EXPECT_TRUE(Widget<QRadioButton>("rbManual")->isChecked());
    // Manual uses none of the boxes, so all five are disabled.
    EXPECT_EQ(Enabled(), (std::vector<bool>{false, false, false, false, false}));

    TInptAutoUpLoadInfoSet stored;
    stored.IAA01 = 1;
    stored.UpLoadMethod = PeriodicUpload;
    stored.UpLoadInterval = 30;
    // Unit 1 is shown as 秒 in the unit box.
    stored.IntervalUnit = 1;
    stored.HostIP = "10.0.0.7";
    stored.AutoPreCheckout = true;
    dialog->SetSettings(stored);
    EXPECT_TRUE(Widget<QRadioButton>("rbPeriodic")->isChecked());
    EXPECT_EQ(Widget<QLineEdit>("edtInterval")->text(), "30");
    EXPECT_EQ(Widget<QComboBox>("cbIntervalUnit")->currentText(), QString::fromUtf8("秒"));
    EXPECT_EQ(Widget<QLineEdit>("edtHostIP")->text(), "10.0.0.7");
    EXPECT_TRUE(Widget<QCheckBox>("chkAutoPreCheckout")->isChecked());
    // Periodic uses the interval and its unit but not the time of day.
    EXPECT_EQ(Enabled(), (std::vector<bool>{false, true, true, true, true}));

    Widget<QRadioButton>("rbDaily")->click();
    // Daily uses the time but not the interval; the address and pre-checkout stay enabled.
    EXPECT_EQ(Enabled(), (std::vector<bool>{true, false, false, true, true}));
    Widget<QRadioButton>("rbManual")->click();
    EXPECT_EQ(Enabled(), (std::vector<bool>{false, false, false, false, false}));
}

TEST_F(TfrmAutoUpLoadOptionTest, OkWithoutAnAddressAsksAndNoKeepsTheDialogOpen) {
    Widget<QRadioButton>("rbDaily")->click();
    Widget<QTimeEdit>("edtUploadTime")->setTime(QTime(22, 45, 0));
    Widget<QCheckBox>("chkAutoPreCheckout")->setChecked(true);
    // Answering no to the empty-address question leaves the box empty and the dialog open.
    answerYes = false;
    dialog->OkButton()->click();
    EXPECT_EQ(questions, std::vector<std::string>{"IP地址为空，是否使用当前机器IP？|计划任务"});
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(Widget<QLineEdit>("edtHostIP")->text(), "");

    // Answering yes fills in the default address and accepts the dialog.
    answerYes = true;
    dialog->OkButton()->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), hostapi::MsgResult::Ok);
    const TInptAutoUpLoadInfoSet settings = dialog->Settings();
    EXPECT_EQ(settings.UpLoadMethod, DailyUpload);
    EXPECT_EQ(settings.HostIP, "192.168.1.20");
    EXPECT_EQ(TimeOfDayText(settings.UploadTime), "22:45:00");
    EXPECT_TRUE(settings.AutoPreCheckout);
}

TEST_F(TfrmAutoUpLoadOptionTest,
       PeriodicTakesSixtyForAnIntervalThatIsNotANumberAndManualAsksNothing) {
    Widget<QRadioButton>("rbPeriodic")->click();
    // An interval that is not a number is saved as 60.
    Widget<QLineEdit>("edtInterval")->setText(QString::fromUtf8("十五"));
    Widget<QLineEdit>("edtHostIP")->setText("ws-9");
    dialog->OkButton()->click();
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(dialog->Settings().UpLoadInterval, 60);
    EXPECT_EQ(dialog->Settings().HostIP, "ws-9");

    // The previous OK closed the dialog, so it is shown again before the next clicks.
    dialog->show();
    Widget<QRadioButton>("rbManual")->click();
    Widget<QLineEdit>("edtHostIP")->clear();
    dialog->OkButton()->click();
    // Manual never asks about the address, even when the box is empty.
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(dialog->Settings().UpLoadMethod, ManualUpload);
    EXPECT_EQ(dialog->Settings().HostIP, "");
    // Pre-checkout was never ticked in this test, so it stays false.
    EXPECT_FALSE(dialog->Settings().AutoPreCheckout);
}

} // namespace
} // namespace vx::test
