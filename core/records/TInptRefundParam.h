#pragma once
// The request that undoes an inpatient settlement (command 100614): which payment record to
// undo, then the stay (its registration record), written as
//   <Root><RefundInfo><Ie .../></RefundInfo><RegInfo><Ie .../></RegInfo></Root>
#include "xml/TVXSIDataSet.h"

#include <memory>
#include <string>

class TInptRegInfo;

class TInptRefundParam : public TVXSIDataSet {
public:
    static constexpr const char* NodePath = "/Root/RefundInfo";

    TInptRefundParam();
    ~TInptRefundParam() override;

    TInptRegInfo& RegInfo() { return *m_regInfo; }

    /// The payment record (IAS1) of the settlement to undo.
    void SetIAS01(int v);
    /// The centre's settlement serial number.
    void SetIAS12(const std::string& v);

    /// The refund row under `path` (empty: the node path) first, then the registration.
    void WriteXML(vx::hostapi::TVXXMLDocument& document, const std::string& path) override;
    /// Both records, each from its own node.
    void ReadXML(vx::hostapi::TVXXMLDocument& document, const std::string& path) override;

protected:
    void CreateFields() override;

private:
    std::unique_ptr<TInptRegInfo> m_regInfo;
};
