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
// Insurance commands go through an OutCheckoutCentre (by default the module's insurance
// adapter); the clerk's answers and the data picker go through OutCheckoutUi, so tests run
// every step without a display.
#include "values/DateTime.h"
#include "windows/outcheckout/OutCheckoutPanel.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class TIAR1Helper;
class TVXSIPayments;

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
};

class OutCheckoutLogic {
public:
    static constexpr const char* Caption = "医保门诊独立结算窗口";
    enum class Page { Registration, Settlement };

    // Statements by SQL number.
    static constexpr int SqlInstitutions = 2251, SqlSubCentres = 2158, SqlCategories = 2254,
                         SqlRegistrations = 2474, SqlCheckouts = 2475, SqlDetails = 1499,
                         SqlDiseases = 2715, SqlRefundPatients = 2363, SqlSettlements = 2365;
    // Insurance commands.
    static constexpr int CmdReadCard = 100210, CmdRegister = 100401, CmdCancel = 100403,
                         CmdSettle = 100407, CmdRefund = 100408, CmdSettled = 100409;

    explicit OutCheckoutLogic(OutCheckoutUi ui = {}, std::unique_ptr<OutCheckoutCentre> centre = {});
    ~OutCheckoutLogic();
    OutCheckoutLogic(const OutCheckoutLogic&) = delete;
    OutCheckoutLogic& operator=(const OutCheckoutLogic&) = delete;

    /// Replaces the clerk's side (answers, picker, focus).
    void SetUi(OutCheckoutUi ui) { m_ui = std::move(ui); }

    /// Opening: institutions, both panels on the first one, the dates around `today`.
    void Open(vx::DateTime today);

    OutCheckoutPanel& Panel(Page page) { return page == Page::Registration ? m_regPanel : m_setPanel; }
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
    TIAR1Helper& Visit() { return *m_visit; }
    /// The payment rows of the latest settlement or refund request.
    TVXSIPayments* Payments() { return m_payments.get(); }
    /// The amounts shown after the latest settlement: 报销总额, 账户支付, 现金支付.
    struct Amounts {
        vx::Currency reimbursed, account, cash;
    };
    const Amounts& LastAmounts() const { return m_lastAmounts; }

private:
    void LoadPanelLists(OutCheckoutPanel& panel, int institution);
    void ClearPanel(OutCheckoutPanel& panel);
    void ShowVisitIn(Page page);
    void NeedInstitution(Page page, int institution) const;
    bool Pick(const OutCheckoutPick& pick, OutCheckoutPicked& row);
    std::vector<vx::Variant> DateRange(vx::DateTime from, vx::DateTime to) const;
    void LoadCheckouts(int visitId, bool append);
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
    std::unique_ptr<TIAR1Helper> m_visit;
    std::unique_ptr<TVXSIPayments> m_payments;
    OutCheckoutPanel m_regPanel, m_setPanel;
    bool m_checkoutsCreated = false;
    bool m_loadingCheckouts = false;
    Amounts m_lastAmounts;
};

/// "%s" with every "V_VAJ_FULL"/"V_VAI_FULL" (letter case ignored) replaced for the checkout's
/// PARTS: 1 the working tables, 2 the archive tables, anything else the text as it is.
std::string DetailTablesFor(const std::string& text, int parts);
