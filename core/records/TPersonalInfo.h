#pragma once
// The card-reading request (command 100210): who is at the counter and where. The driver
// answers into the same record (name, sex, birth date and the rest).
#include "xml/TVXSIDataSet.h"

#include <string>

class TPersonalInfo : public TVXSIDataSet {
public:
    static constexpr const char* NodePath = "/Root/PersonInfo";
    /// Where the card is read (Location).
    enum Place { OutpatientRegistration = 0, OutpatientCheckout = 1, InpatientAdmission = 2 };

    TPersonalInfo() : TVXSIDataSet(NodePath) {}

    void SetLocation(int location);
    void SetPtName(const std::string& name);
    void SetIDNumber(const std::string& idNumber);
    void SetPtType(const std::string& type);

    std::string PtName() const;
    std::string IDNumber() const;

protected:
    /// The fields, then the table is opened with its one row: the record always holds it.
    void CreateFields() override;
};
