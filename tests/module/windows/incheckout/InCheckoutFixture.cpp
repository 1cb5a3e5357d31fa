/*
 * Helpers build the inpatient settlement logic or window over TestData() and the clerk interface,
 * and find a shown window's actions, search box, panel editors and grids by object name. MakeLogic
 * and OpenWindow keep a raw pointer to the scripted centre in `centre` before handing ownership
 * on, so `centre` is only usable while that logic or window lives. AnswerLikeACentre dereferences
 * it and therefore needs a scripted centre made last. Lookups that find nothing return markers
 * such as "(no editor)", "(no grid)" or -1, so the test's comparison fails instead of crashing.
 */
#include "module/windows/incheckout/InCheckoutFixture.h"

#include "grid/GridControl.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

namespace vx::test {

void InCheckoutFixture::SetUp() {
    OpenDemoHospital();
}

std::unique_ptr<InCheckoutLogic> InCheckoutFixture::MakeLogic() {
    auto scripted = std::make_unique<ScriptedCentre>();
    // The raw pointer is taken before ownership passes to the logic.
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

std::unique_ptr<TfrmInCheckoutMgr_Alone>
InCheckoutFixture::OpenWindow(std::unique_ptr<ScriptedCentre> scripted) {
    EnsureQtApplication();
    // A null centre leaves `centre` null too; the window then uses the module's adapter.
    centre = scripted.get();
    auto window =
        std::make_unique<TfrmInCheckoutMgr_Alone>(nullptr, std::move(scripted), TestData());
    window->SetUi(TestClerkUi());
    window->EnsureConstructed();
    window->show();
    return window;
}

QAction* InCheckoutFixture::Action(QWidget& window, const char* name) {
    QAction* action = window.findChild<QAction*>(name);
    // EXPECT rather than ASSERT lets the function still return; a missing action comes back as
    // null.
    EXPECT_NE(action, nullptr) << name;
    return action;
}

void InCheckoutFixture::SearchStay(QWidget& window, const char* text) {
    auto* edit = window.findChild<QLineEdit*>("btnRegNoSearch_RYDJ");
    // ASSERT in a void helper only ends this helper, not the test.
    ASSERT_NE(edit, nullptr);
    edit->setText(text);
    QTest::keyClick(edit, Qt::Key_Return);
}

QWidget* InCheckoutFixture::Editor(QWidget& window, const char* field) {
    QWidget* panel = window.findChild<QWidget*>("cvg_Insure");
    // Editors are looked up only inside the cvg_Insure panel.
    return panel ? panel->findChild<QWidget*>(field) : nullptr;
}

QString InCheckoutFixture::EditorText(QWidget& window, const char* field) {
    QWidget* editor = Editor(window, field);
    if (auto* edit = qobject_cast<QLineEdit*>(editor))
        return edit->text();
    if (auto* combo = qobject_cast<QComboBox*>(editor))
        return combo->currentText();
    return "(no editor)";
}

QStringList InCheckoutFixture::Captions(QWidget& window, const char* grid) {
    QStringList captions;
    auto* control = window.findChild<widgets::GridControl*>(grid);
    if (!control)
        return {"(no grid)"};
    for (int i = 0; i < control->View().ColumnCount(); ++i)
        captions << control->View().Column(i).caption;
    return captions;
}

int InCheckoutFixture::GridRows(QWidget& window, const char* grid) {
    auto* control = window.findChild<widgets::GridControl*>(grid);
    // A missing grid gives -1, which keeps it apart from a grid with no rows.
    return control ? control->TableView()->model()->rowCount() : -1;
}

void InCheckoutFixture::AnswerLikeACentre() {
    // The answer rewrites the request in place and returns Done. IAR33 is given as 1200.5, which
    // the panel later shows as 1200.50.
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
