#pragma once
// The host's shared dialogs: the data picker (a lookup driven by a repository statement) and
// the find dialog. Contract as in Interfaces.h: HRESULT results, out values written on success,
// handed-out interfaces carry a reference, 16-bit booleans (-1 / 0), UTF-8 strings.
#include "com/Com.h"
#include "hostapi/DataSetInterfaces.h"
#include "hostapi/Guids.h"
#include "values/Variant.h"

#include <string>

namespace vx::hostapi {

/// The statement parameters of a pick, numbered from 0.
class IVXParamList : public IUnknown {
public:
    virtual HRESULT GetCount(int& count) = 0;                // pos 3
    virtual HRESULT GetParam(int index, Variant& value) = 0; // pos 4
    /// Grows or shrinks the list; new entries are null.
    virtual HRESULT SetCount(int count) = 0; // pos 5
    virtual HRESULT Clear() = 0;             // pos 6
    /// Fails for an index outside the list.
    virtual HRESULT SetParam(int index, const Variant& value) = 0; // pos 7
};

/// Property kinds of the data picker.
namespace PickerProperty {
constexpr int Text2 = 2;        ///< a caller's text, cleared before every pick
constexpr int SearchText = 4;   ///< the search text, cleared before every pick
constexpr int InitialValue = 6; ///< the value the picker starts on (mode 2)
constexpr int Number = 7;       ///< always "1"
constexpr int Caption = 8;
} // namespace PickerProperty

/// Call order: set the properties and both parameter lists, Execute, then read PickedRow
/// (valid until the next Execute).
class IVXDataPicker : public IUnknown {
public:
    /// The picked row: a one-row dataset; null before a pick or when nothing was picked.
    virtual HRESULT PickedRow(IVXDataSet** row) = 0; // pos 3
    /// The second arguments.
    virtual HRESULT Params2(IVXParamList** list) = 0; // pos 4
    /// The statement arguments.
    virtual HRESULT Params(IVXParamList** list) = 0;                     // pos 5
    virtual HRESULT GetProperty(int kind, std::string& value) = 0;       // pos 6
    virtual HRESULT SetProperty(int kind, const std::string& value) = 0; // pos 7
    /// Runs the picker over statement `sqlNumber`; `picked` -1 when a row was chosen.
    virtual HRESULT Execute(VxHandle window, int sqlNumber, int mode, const std::string& extra,
                            VxBool16& picked) = 0; // pos 8
    /// Forgets properties, parameters and the picked row.
    virtual HRESULT Reset() = 0; // pos 9
};

/// The host's find dialog: searches a dataset itself, or calls a find event.
class IVXFindDialog : public IUnknown {
public:
    virtual HRESULT GetFindEvent(IVXFindEvent** event) = 0; // pos 3
    /// Null clears it.
    virtual HRESULT SetFindEvent(IVXFindEvent* event) = 0; // pos 4
    /// Shows the dialog over `dataSet` (searching `fieldName`, empty: every field), or with a
    /// null dataset over the find event.
    virtual HRESULT Execute(IVXDataSet* dataSet, const std::string& fieldName) = 0; // pos 5
};

} // namespace vx::hostapi

VX_INTERFACE_ID(vx::hostapi::IVXParamList, "{3E2F6A41-7C55-4D0B-9B1E-6F2A8D4C1B37}");
VX_INTERFACE_ID(vx::hostapi::IVXDataPicker, vx::hostapi::guids::IVXDataPicker);
VX_INTERFACE_ID(vx::hostapi::IVXFindDialog, vx::hostapi::guids::IVXFindDialog);
