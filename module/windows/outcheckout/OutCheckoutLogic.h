#pragma once
// What the outpatient independent settlement window does, without widgets: the insurance side
// of hospital registrations and outpatient checkouts that already exist in the database
// (insurance registration and its cancellation, settlement of ticked checkouts, refund of an
// independent settlement). The window wires its pages to these operations and shows what
// they leave in the tables and panels.
//
// Failures are raised as vx::VxError with the text the clerk sees; vx::VxAbort ends an
// operation silently (the centre did not handle it). Nothing is rolled back: the insurance
// visit record saved before a centre call stays saved when the call fails.
//
// Each page keeps the insurance visit record of the visit it shows, and every operation works
// on the record of the visit it acts on: a record is never saved for another visit. A visit's
// state (IAR32) only moves forward: registration takes a visit without a live registration,
// cancellation a registered one, settlement a new or registered one, refund a settled one.
// Bills that belong to a submitted settlement are neither offered nor sent again.
//
// Insurance commands go through an OutCheckoutCentre (by default the module's insurance
// adapter); the clerk's answers and the data picker go through OutCheckoutUi, so tests run
// every step without a display.
#include "values/DateTime.h"
#include "windows/outcheckout/OutCheckoutPanel.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class TIAR1Helper;
class TOutCheckoutParam;
class TVXSIPayments;

namespace vx::hostapi {
class TVXXMLDocument;
}

/// Where the insurance commands go.
class OutCheckoutCentre {
public:
    virtual ~OutCheckoutCentre() = default;
    /// One insurance command: 0 not provided, 1 done, 2 not handled, 3 failed (LastError).
    virtual int Execute(int code, int institution, std::string& xml) = 0;
    virtual std::string LastError() const = 0;
    /// The default institution of the list, 0 when there is none.
    virtual int DefaultInstitution(vx::MemTable& institutions) = 0;
};

/// The module's insurance adapter (SIAdapter()).
std::unique_ptr<OutCheckoutCentre> MakeAdapterCentre();

/// One pick over a repository statement: the statement's parameters :P0, :P1 … get `args`,
/// the search text :Text / :TextLike get `text`; the picked row answers `fields`.
struct OutCheckoutPick {
    int sqlNumber = 0;
    std::string text;
    std::vector<vx::Variant> args;
    std::vector<std::string> fields;
};
using OutCheckoutPicked = std::map<std::string, std::string>;

struct OutCheckoutUi {
    /// Yes/No question; true for Yes. Unset: Yes.
    std::function<bool(const std::string& text)> confirm;
    /// Information box (text, title).
    std::function<void(const std::string& text, const std::string& title)> inform;
    /// A warning the operation goes on after.
    std::function<void(const std::string& text)> warn;
    /// The data picker; false when nothing was picked. Unset: the host's picker.
    std::function<bool(const OutCheckoutPick& pick, OutCheckoutPicked& row)> pick;
    /// Puts the focus on a control ("IAA01" institution row of the page, "cmbIAA01", …).
    std::function<void(const std::string& control)> focus;
    /// Runs what a list does by itself (loading the details of a new current row) so that a
    /// failure is shown, never thrown into the caller. Unset: runs it as it is.
    std::function<void(const std::function<void()>& handler)> guard;
};

class OutCheckoutLogic {
public:
    static constexpr const char* Caption = "医保门诊独立结算窗口";
    enum class Page { Registration, Settlement };

    // Statements by SQL number.
    static constexpr int SqlInstitutions = 2251, SqlSubCentres = 2158, SqlCategories = 2254,
                         SqlRegistrations = 2474, SqlCheckouts = 2475, SqlDetails = 1499,
                         SqlDiseases = 2715, SqlRefundPatients = 2363, SqlSettlements = 2365,
                         SqlCheckoutBills = 2476;
    // Registration states of the insurance visit record (IAR32).
    static constexpr int VisitNew = 0, VisitRegistered = 1, VisitCancelled = 2, VisitSettled = 4;
    // Insurance commands.
    static constexpr int CmdReadCard = 100210, CmdRegister = 100401, CmdCancel = 100403,
                         CmdSettle = 100407, CmdRefund = 100408, CmdSettled = 100409;

    explicit OutCheckoutLogic(OutCheckoutUi ui = {},
                              std::unique_ptr<OutCheckoutCentre> centre = {});
    ~OutCheckoutLogic();
    OutCheckoutLogic(const OutCheckoutLogic&) = delete;
    OutCheckoutLogic& operator=(const OutCheckoutLogic&) = delete;

    /// Replaces the clerk's side (answers, picker, focus).
    void SetUi(OutCheckoutUi ui) { m_ui = std::move(ui); }

    /// Opening: institutions, both panels on the first one, the dates around `today`.
    void Open(vx::DateTime today);

    OutCheckoutPanel& Panel(Page page) {
        return page == Page::Registration ? m_regPanel : m_setPanel;
    }
    /// Institution change of a panel: the sub-centre and category lists follow it.
    void ChangeInstitution(Page page, int institution);
    /// The 医保疾病名称 row's button: the disease picker over the row's text.
    void PickDisease(Page page, const std::string& text);
    /// 医保刷卡 of a page.
    void ReadCard(Page page);

    // --- registration page
    vx::DateTime regDate;
    /// The search box's button: picks a hospital registration of the day.
    void SearchRegistration(const std::string& text);
    /// 医保门诊挂号 / 医保门诊退号.
    void Register();
    void CancelRegistration();

    // --- settlement page
    vx::DateTime settleStart, settleEnd;
    /// "主单" (append false) or "追加" (append true).
    void SearchCheckouts(const std::string& text, bool append);
    /// The charge details of the settlement list's current row.
    void LoadDetails();
    /// 医保门诊结算.
    void Settle();
    /// 全部选择 / 清除选择.
    void SelectAll(bool selected);
    /// 删除门诊结算单: the current row leaves the list (not the database) after a Yes.
    void DropCurrentCheckout();
    bool SettlementListLoaded() const { return m_checkoutsCreated && kbmVAK1.Active(); }

    // --- refund page
    vx::DateTime refundStart, refundEnd;
    int refundInstitution = 0;
    /// 病人检索; `text` is trimmed in place.
    void SearchSettlements(std::string& text);
    /// 医保门诊退费 of the current row.
    void Refund();

    vx::MemTable kbmIAA1, kbmMZGH, kbmVAK1, kbmVAJ1, kbmIAS1;
    /// The insurance visit record of a page: the visit of the registration row, or the visit
    /// the settlement list was searched for.
    TIAR1Helper& Visit(Page page) { return page == Page::Registration ? *m_regVisit : *m_setVisit; }
    /// The payment rows of the latest settlement or refund request.
    TVXSIPayments* Payments() { return m_payments.get(); }
    /// The amounts shown after the latest settlement: 报销总额, 账户支付, 现金支付.
    struct Amounts {
        vx::Currency reimbursed, account, cash;
    };
    const Amounts& LastAmounts() const { return m_lastAmounts; }

    /// The bills of the chosen checkouts, in list order, working tables before the archive.
    struct Bills {
        std::vector<int> ids;
        std::vector<int> settled; ///< those already in a submitted settlement
    };

private:
    /// What the checks of a settlement let through: the ticked checkouts and their total.
    struct Chosen {
        std::vector<int> checkouts;
        vx::Currency total;
    };
    /// An IAR1 row of a visit as stored.
    struct StoredVisit {
        int id = 0;
        int kind = 0;
        int state = 0;
    };

    void LoadPanelLists(OutCheckoutPanel& panel, int institution);
    void ClearPanel(Page page);
    /// The page's record, emptied first when it holds another visit than `visitId`.
    TIAR1Helper& RecordFor(Page page, int visitId);
    int& RecordOwner(Page page) { return page == Page::Registration ? m_regVisitId : m_setVisitId; }
    /// The visit the page's operations act on: the registration row's, or the settlement's.
    int CurrentVisit(Page page) const;
    /// The visit's stored records, newest first.
    std::vector<StoredVisit> StoredRecords(int visitId) const;
    /// Registration and settlement start a new row unless the record is the visit's own
    /// unfinished one of that kind.
    static void KeepOnlyOpenRecord(TIAR1Helper& visit, int visitId, int kind);

    // Settlement in steps.
    Chosen CheckSettlement();
    Bills CollectBills(const std::vector<int>& checkouts) const;
    /// Bills already settled, or too many for the payment row's list of bill ids.
    void RefuseBills(const Bills& bills);
    TIAR1Helper& SaveSettlementVisit();
    void FillCheckoutRequest(TOutCheckoutParam& checkout, const TIAR1Helper& visit,
                             const Bills& bills) const;
    void ReadSettlementAnswer(vx::hostapi::TVXXMLDocument& answer, TVXSIPayments& pay) const;
    void RecordSettlement(TIAR1Helper& visit, TVXSIPayments& pay,
                          vx::hostapi::TVXXMLDocument& answer);
    void ClearSettlementPage();

    void ShowVisitIn(Page page);
    void NeedInstitution(Page page, int institution) const;
    bool Pick(const OutCheckoutPick& pick, OutCheckoutPicked& row);
    std::vector<vx::Variant> DateRange(vx::DateTime from, vx::DateTime to) const;
    /// The checkouts of `visitId` into the list; refused when any is not `patient`'s.
    void LoadCheckouts(int visitId, bool append, int patient);
    /// Result handling of a centre call that may be "not provided" or "not handled".
    void CheckResult(int result);
    void Inform(const std::string& text);
    void OnCheckoutScrolled();
    /// A new payment record set for `institution`, kept as Payments().
    TVXSIPayments& NewPayments(int institution);
    /// One payment row of the visit not yet sent: bill `billId`, business kind `acf01`, every
    /// amount `amount`, the bill ids `billIds`; left in insert state for the caller's fields.
    TVXSIPayments& StartPaymentRow(const TIAR1Helper& visit, int billId, int acf01,
                                   vx::Currency amount, const std::string& billIds);

    OutCheckoutUi m_ui;
    std::unique_ptr<OutCheckoutCentre> m_centre;
    std::unique_ptr<TIAR1Helper> m_regVisit, m_setVisit;
    int m_regVisitId = 0, m_setVisitId = 0;
    int m_settlePatient = 0; ///< the patient whose checkouts the settlement list holds
    /// Bills the centre settled while the window is open, refused again even when nothing
    /// local could record them.
    std::set<int> m_settledBills;
    std::unique_ptr<TVXSIPayments> m_payments;
    OutCheckoutPanel m_regPanel, m_setPanel;
    bool m_checkoutsCreated = false;
    bool m_loadingCheckouts = false;
    Amounts m_lastAmounts;
};

/// "%s" with every "V_VAJ_FULL"/"V_VAI_FULL" (letter case ignored) replaced for the checkout's
/// PARTS: 1 the working tables, 2 the archive tables, anything else the text as it is.
std::string DetailTablesFor(const std::string& text, int parts);
