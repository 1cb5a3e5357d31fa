#pragma once
// The settlement page (门诊结算) of the outpatient settlement window: the checkouts of one
// patient's visits with their charge details, card reading, and the settlement of the ticked
// checkouts, cut into check, collect bills, save the visit, build the request, read the answer.
//
// Bills that belong to a submitted settlement are neither offered nor sent again. Nothing is
// rolled back: the visit record saved before the centre call stays saved when the call fails,
// and what the centre settled is stored even when a later local step fails.
#include "memtable/MemTable.h"
#include "values/DateTime.h"
#include "windows/outcheckout/OutCheckoutContext.h"
#include "windows/outcheckout/OutCheckoutInsuredVisit.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

class TOutCheckoutParam;
class TVXSIPayments;

namespace vx::hostapi {
class TVXXMLDocument;
}

namespace vx::outcheckout {

/// "%s" with every "V_VAJ_FULL"/"V_VAI_FULL" (letter case ignored) replaced for the checkout's
/// PARTS: 1 the working tables, 2 the archive tables, anything else the text as it is.
std::string DetailTablesFor(const std::string& text, int parts);

class SettlementPage {
public:
    SettlementPage(const Context& context, vx::MemTable& institutions);
    ~SettlementPage();
    SettlementPage(const SettlementPage&) = delete;
    SettlementPage& operator=(const SettlementPage&) = delete;

    InsuredVisit& Insured() { return m_insured; }

    vx::DateTime settleStart, settleEnd;
    /// The settlement list (checkouts plus Selected) and the current checkout's details.
    vx::MemTable kbmVAK1, kbmVAJ1;

    /// "主单" (append false) or "追加" (append true).
    void SearchCheckouts(const std::string& text, bool append);
    /// The charge details of the settlement list's current row.
    void LoadDetails();
    /// 医保刷卡.
    void ReadCard();
    /// 医保门诊结算.
    void Settle();
    /// 全部选择 / 清除选择.
    void SelectAll(bool selected);
    /// 删除门诊结算单: the current row leaves the list (not the database) after a Yes.
    void DropCurrentCheckout();
    bool SettlementListLoaded() const { return m_checkoutsCreated && kbmVAK1.Active(); }

    /// The payment rows of the latest settlement request.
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

    /// The checkouts of `visitId` into the list; refused when any is not `patient`'s.
    void LoadCheckouts(int visitId, bool append, int patient);
    void CreateList(const vx::MemTable& structure);
    void OnCheckoutScrolled();

    // Settlement in steps.
    Chosen CheckSettlement();
    /// One query for the bills of every chosen checkout.
    Bills CollectBills(const std::vector<int>& checkouts) const;
    /// Bills already settled, or too many for the payment row's list of bill ids.
    void RefuseBills(const Bills& bills);
    TIAR1Helper& SaveSettlementVisit();
    /// The 100407 request: the checkout with its bills, one payment row of `total` (kept as
    /// Payments()), the visit.
    std::string BuildRequest(TOutCheckoutParam& checkout, TIAR1Helper& visit, const Bills& bills,
                             vx::Currency total);
    void FillCheckoutRequest(TOutCheckoutParam& checkout, const TIAR1Helper& visit,
                             const Bills& bills) const;
    void ReadSettlementAnswer(vx::hostapi::TVXXMLDocument& answer, TVXSIPayments& pay) const;
    /// The visit record settled and the journal's entry `requestId` (empty: none) closed, in
    /// one transaction.
    void RecordSettlement(TIAR1Helper& visit, TVXSIPayments& pay,
                          vx::hostapi::TVXXMLDocument& answer, const std::string& requestId);
    void ClearPage();

    const Context& m_context;
    InsuredVisit m_insured;
    int m_visitId = 0;       ///< the visit the list was searched for
    int m_settlePatient = 0; ///< the patient whose checkouts the list holds
    /// Bills the centre settled while the window is open, refused again even when nothing
    /// local could record them.
    std::set<int> m_settledBills;
    std::unique_ptr<TVXSIPayments> m_payments;
    bool m_checkoutsCreated = false;
    bool m_loadingCheckouts = false;
    Amounts m_lastAmounts;
};

} // namespace vx::outcheckout
