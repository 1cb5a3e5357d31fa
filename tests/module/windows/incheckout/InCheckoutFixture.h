#pragma once
// The inpatient settlement window's logic over the small demo hospital (its insured stays
// 900001–900004) on either backend, with a scripted centre or the demo driver.
#include "module/windows/WindowFixture.h"

#include "windows/incheckout/InCheckoutLogic.h"
#include "windows/incheckout/TfrmInCheckoutMgr_Alone.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <string>

namespace vx::test {

class InCheckoutFixture : public WindowFixture {
protected:
    void SetUp() override;

    /// The logic with a scripted centre (kept in `centre`) and TestData(), opened.
    std::unique_ptr<InCheckoutLogic> MakeLogic();
    /// The logic with the module's insurance adapter and TestData(), opened.
    std::unique_ptr<InCheckoutLogic> AdapterLogic();
    /// The window, shown offscreen, with TestData() and the clerk's answers of TestClerkUi();
    /// a null centre is the module's insurance adapter, else it is kept in `centre`.
    std::unique_ptr<TfrmInCheckoutMgr_Alone> OpenWindow(std::unique_ptr<ScriptedCentre> scripted);
    /// The window's command `name`; a test failure when there is none.
    static QAction* Action(QWidget& window, const char* name);
    /// Types `text` into the search box and presses Enter.
    static void SearchStay(QWidget& window, const char* text);
    /// The panel's editor of `field` and the text it shows.
    static QWidget* Editor(QWidget& window, const char* field);
    static QString EditorText(QWidget& window, const char* field);
    /// The captions of a grid's columns, in order.
    static QStringList Captions(QWidget& window, const char* grid);
    /// The rows a grid shows.
    static int GridRows(QWidget& window, const char* grid);
    /// The centre's usual answers: 王建国's card (with his name as the centre writes it), a
    /// registration number for 100601.
    void AnswerLikeACentre();

    ScriptedCentre* centre = nullptr; ///< owned by the logic made last

    // The demo's insured stays (住院号 ZY + id): discharged with the hospital's checkout, card
    // read but not registered; settled long ago; in hospital; in hospital at institution 2
    // under a name the centre writes differently.
    static constexpr int StayReady = 900001, StaySettled = 900002, StayInHospital = 900003,
                         StayOtherCentre = 900004;
};

} // namespace vx::test
