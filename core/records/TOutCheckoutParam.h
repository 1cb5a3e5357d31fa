#pragma once
// The outpatient checkout request (commands 100407 and 100409): one row naming the visit, the
// department and the doctor, and the list of bills (VAI01) being settled, written as
//   <CheckoutInfo><Ie RecordID="1" .../><VAIList><VAI01>12</VAI01>...</VAIList></CheckoutInfo>
#include "xml/TVXSIDataSet.h"

#include <string>
#include <vector>

class TOutCheckoutParam : public TVXSIDataSet {
public:
    static constexpr const char* NodePath = "/Root/CheckoutInfo";
    static constexpr const char* ClassName = "TOutCheckoutParam";

    TOutCheckoutParam() : TVXSIDataSet(NodePath) {}

    /// The bills of the checkout, in the order they are written; callers fill it.
    std::vector<int> VAIList;

    void SetAloneCall(int v);
    void SetBCE01A(int v);
    void SetBCE02A(const std::string& v);
    void SetBCE03A(const std::string& v);
    void SetBCK01B(int v);
    void SetBCK02B(const std::string& v);
    void SetBCK03B(const std::string& v);
    void SetBDP02(const std::string& v);
    void SetBillMode(int v);
    void SetStartBillNo(const std::string& v);
    void SetStartReceiptNo(const std::string& v);
    void SetVAA01(int v);
    void SetVAA03(const std::string& v);
    void SetVAA05(const std::string& v);
    void SetVAC01(int v);
    void SetVAC02(const std::string& v);

    /// The row, then (when the list is not empty) the VAIList element under the same path.
    void WriteXML(vx::hostapi::TVXXMLDocument& document, const std::string& path) override;
    /// Throws VxError "解析XML数据失败，类(%s)提取结点(%s)出错" when the node is missing; reads
    /// the "Ie" rows (the VAIList element is not a row) and the bill list, whose entries must
    /// be integers. A failure leaves the table and the list empty.
    void ReadXML(vx::hostapi::TVXXMLDocument& document, const std::string& path) override;

protected:
    void CreateFields() override;
};
