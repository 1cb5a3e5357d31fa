#pragma once
// The row a person picked in the host's picker, handed to the module as a read-only one-row
// IVXDataSet (the module reads its fields by name). Changes are refused with E_FAIL.
#include "com/ComObject.h"
#include "com/ComPtr.h"
#include "hostapi/DataSetInterfaces.h"

#include <string>
#include <utility>
#include <vector>

namespace vx::host {

struct PickedValue {
    std::string name;
    int type = 0; ///< vx::FieldType as an integer
    Variant value;
};

ComPtr<hostapi::IVXDataSet> MakePickedRow(std::vector<PickedValue> values);

} // namespace vx::host
