#pragma once
// A dataset, a field and a find routine as the host's shared dialogs see them. The module hands
// out adapters over its memory tables and grids; the host hands back a picked row the same way.
//
// Contract: every method returns an HRESULT: S_OK, or E_UNEXPECTED when the operation failed
// (the object stays as the failing operation left it). Booleans are 16-bit (-1 / 0) except
// IsEmpty, which answers one byte (1 / 0). Interface pointers handed out carry a reference.
// Strings are UTF-8.
#include "com/Com.h"
#include "hostapi/Guids.h"
#include "values/Variant.h"

#include <cstdint>
#include <string>

namespace vx::hostapi {

/// One field of a dataset; the value is the one of the dataset's current row.
class IVXField : public IUnknown {
public:
    virtual HRESULT FieldName(std::string& name) = 0; // pos 3
    /// The field type code of the exchange documents (vx::FieldType as an integer).
    virtual HRESULT DataType(int& type) = 0;                       // pos 4
    virtual HRESULT Size(int& size) = 0;                           // pos 5
    virtual HRESULT FieldNo(int& number) = 0;                      // pos 6
    virtual HRESULT GetAsVariant(Variant& value) = 0;              // pos 7
    virtual HRESULT SetAsVariant(const Variant& value) = 0;        // pos 8
    virtual HRESULT GetAsWideString(std::string& value) = 0;       // pos 9
    virtual HRESULT SetAsWideString(const std::string& value) = 0; // pos 10
    virtual HRESULT IsNull(VxBool16& isNull) = 0;                  // pos 11
    virtual HRESULT GetAsInteger(int& value) = 0;                  // pos 12
    virtual HRESULT SetAsInteger(int value) = 0;                   // pos 13
    virtual HRESULT GetAsFloat(double& value) = 0;                 // pos 14
    virtual HRESULT SetAsFloat(double value) = 0;                  // pos 15
    virtual HRESULT GetAsBoolean(VxBool16& value) = 0;             // pos 16
    virtual HRESULT SetAsBoolean(VxBool16 value) = 0;              // pos 17
};

/// A dataset: rows, a current row and the edit cycle.
class IVXDataSet : public IUnknown {
public:
    virtual HRESULT Active(VxBool16& active) = 0;       // pos 3
    virtual HRESULT GetFilter(std::string& filter) = 0; // pos 4
    /// Errors are ignored; the filter stays as it was.
    virtual HRESULT SetFilter(const std::string& filter) = 0; // pos 5
    virtual HRESULT GetFiltered(VxBool16& filtered) = 0;      // pos 6
    virtual HRESULT SetFiltered(VxBool16 filtered) = 0;       // pos 7
    /// The statement text of a query; empty (get) or ignored (set) for other datasets.
    virtual HRESULT GetSQL(std::string& text) = 0;       // pos 8
    virtual HRESULT SetSQL(const std::string& text) = 0; // pos 9
    virtual HRESULT GetRecNo(int& recNo) = 0;            // pos 10
    virtual HRESULT SetRecNo(int recNo) = 0;             // pos 11
    /// A new field adapter by position from 0.
    virtual HRESULT Fields(int index, IVXField** field) = 0;                           // pos 12
    virtual HRESULT GetFieldValues(const std::string& name, Variant& value) = 0;       // pos 13
    virtual HRESULT SetFieldValues(const std::string& name, const Variant& value) = 0; // pos 14
    virtual HRESULT RecordCount(int& count) = 0;                                       // pos 15
    virtual HRESULT Open() = 0;                                                        // pos 16
    /// Closes the dataset; a query executes and answers the affected rows, others -1.
    virtual HRESULT ExecSQL(int& rowsAffected) = 0; // pos 17
    virtual HRESULT Append() = 0;                   // pos 18
    virtual HRESULT Insert() = 0;                   // pos 19
    virtual HRESULT Cancel() = 0;                   // pos 20
    virtual HRESULT Close() = 0;                    // pos 21
    virtual HRESULT Delete() = 0;                   // pos 22
    virtual HRESULT Edit() = 0;                     // pos 23
    virtual HRESULT Post() = 0;                     // pos 24
    virtual HRESULT DisableControls() = 0;          // pos 25
    virtual HRESULT EnableControls() = 0;           // pos 26
    /// Only the first call saves the scroll handlers and clears them.
    virtual HRESULT DisableScrollEvents() = 0; // pos 27
    /// Puts the saved scroll handlers back, when saved.
    virtual HRESULT EnableScrollEvents() = 0; // pos 28
    /// Calls the saved BeforeScroll, then the saved AfterScroll handler.
    virtual HRESULT FireScrollEvents() = 0;     // pos 29
    virtual HRESULT First() = 0;                // pos 30
    virtual HRESULT Prior() = 0;                // pos 31
    virtual HRESULT Next() = 0;                 // pos 32
    virtual HRESULT Last() = 0;                 // pos 33
    virtual HRESULT FieldCount(int& count) = 0; // pos 34
    virtual HRESULT Eof(VxBool16& eof) = 0;     // pos 35
    virtual HRESULT Bof(VxBool16& bof) = 0;     // pos 36
    /// One byte: 1 empty, 0 not.
    virtual HRESULT IsEmpty(std::uint8_t& empty) = 0; // pos 37
    /// Both answer null (and S_OK) when there is no such field.
    virtual HRESULT FieldByName(const std::string& name, IVXField** field) = 0; // pos 38
    virtual HRESULT FindField(const std::string& name, IVXField** field) = 0;   // pos 39
};

/// The routine the host's find dialog calls for each search.
class IVXFindEvent : public IUnknown {
public:
    virtual HRESULT Find(const std::string& text, VxBool16 caseSensitive, VxBool16 forward,
                         VxBool16 currentColumnOnly) = 0; // pos 3
};

} // namespace vx::hostapi

VX_INTERFACE_ID(vx::hostapi::IVXField, vx::hostapi::guids::IVXField);
VX_INTERFACE_ID(vx::hostapi::IVXDataSet, "{A64253A4-4411-42B4-AF83-383008D7895D}");
VX_INTERFACE_ID(vx::hostapi::IVXFindEvent, "{D083DD4C-FC1A-47CD-ACF9-D639DD25576C}");
