#pragma once
// The inpatient checkout request (discharge or interim settlement, command 100613): the stay
// being checked out (its registration record) and one row of amounts, written as
//   <Root><RegInfo><Ie .../></RegInfo><CheckoutInfo><Ie .../></CheckoutInfo></Root>
#include "values/Currency.h"
#include "values/DateTime.h"
#include "xml/TVXSIDataSet.h"

#include <memory>
#include <string>

class TInptRegInfo;

class TInptCheckoutParam : public TVXSIDataSet {
public:
    static constexpr const char* NodePath = "/Root/CheckoutInfo";

    TInptCheckoutParam();
    ~TInptCheckoutParam() override;

    TInptRegInfo& RegInfo() { return *m_regInfo; }

    vx::Currency IAS37_Amount() const;
    vx::Currency IAS39_Amount() const;

    void SetAloneCall(int v);
    void SetCheckoutDate(const vx::DateTime& v);
    void SetIAS37_Amount(vx::Currency v);
    void SetIAS39_Amount(vx::Currency v);
    void SetSettleAmount(vx::Currency v);
    void SetSettleCount(int v);
    /// Written as 1 or 0.
    void SetMidCheckout(bool v);

    /// The registration first, then the checkout row under `path` (empty: the node path).
    void WriteXML(vx::hostapi::TVXXMLDocument& document, const std::string& path) override;
    /// Both records, each from its own node.
    void ReadXML(vx::hostapi::TVXXMLDocument& document, const std::string& path) override;

protected:
    /// The fields, then the line "TInptCheckoutParam创建表结束 FieldCount=13" in the module's
    /// own log (when services are installed).
    void CreateFields() override;

private:
    std::unique_ptr<TInptRegInfo> m_regInfo;
};
