/*
 * Declares the refund request dataset rooted at /Root/RefundInfo, with setters for its row and a
 * CreateFields that builds the field list.
 */
#pragma once
// The outpatient refund request (command 100408): one row naming the visit and the checkout
// being refunded.
#include "xml/TVXSIDataSet.h"

#include <string>

class TOutRefundParam : public TVXSIDataSet {
public:
    static constexpr const char* NodePath = "/Root/RefundInfo";

    TOutRefundParam() : TVXSIDataSet(NodePath) {}

    void SetAloneCall(int v);
    void SetBCE01A(int v);
    void SetBCE02A(const std::string& v);
    void SetBCE03A(const std::string& v);
    void SetBCK01B(int v);
    void SetBCK02B(const std::string& v);
    void SetBCK03B(const std::string& v);
    void SetBDP02(const std::string& v);
    void SetVAA01(int v);
    void SetVAA03(const std::string& v);
    void SetVAA05(const std::string& v);
    void SetVAC01(int v);
    void SetVAC02(const std::string& v);
    void SetVAK01(int v);

protected:
    // Overrides the base's field building; the definition adds the fields without opening the
    // table.
    void CreateFields() override;
};
