#pragma once
// The diagnoses of an inpatient stay: hospital disease (BAK), the stay's diagnosis columns (VAO)
// and the matched insurance disease (IAD). A registration record owns one, closed; a record
// made on its own is opened when created.
#include "xml/TVXSIDataSet.h"

class TInptDiagnose : public TVXSIDataSet {
public:
    TInptDiagnose() = default;

protected:
    void CreateFields() override;
};
