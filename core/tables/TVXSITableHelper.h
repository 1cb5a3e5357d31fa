#pragma once
// The common base of the catalogue table helpers: an exchange record whose fields are one
// insurance table's columns, declared from a list, with typed access to the current row.
//
// Getters read the current row (null as 0, "" or a zero date). Setters write the edit buffer
// and put a browsing table into edit state first (an empty table gets a new row), so a caller
// fills a row with setters and posts it.
#include "values/Currency.h"
#include "values/DateTime.h"
#include "values/FieldType.h"
#include "xml/TVXSIDataSet.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

/// One column of a helper's table; `size` for texts, `label` the display label (optional).
struct TTableHelperField {
    const char* name;
    vx::FieldType type;
    int size = 0;
    const char* label = "";
};

/// Field-list shorthands: int, text n, cur, dt, bool.
inline TTableHelperField HInt(const char* name, const char* label = "") {
    return {name, vx::FieldType::Integer, 0, label};
}
inline TTableHelperField HText(const char* name, int size, const char* label = "") {
    return {name, vx::FieldType::String, size, label};
}
inline TTableHelperField HCur(const char* name, const char* label = "") {
    return {name, vx::FieldType::Currency, 0, label};
}
inline TTableHelperField HDate(const char* name, const char* label = "") {
    return {name, vx::FieldType::DateTime, 0, label};
}

class TVXSITableHelper : public TVXSIDataSet {
public:
    explicit TVXSITableHelper(std::string xmlPath) : TVXSIDataSet(std::move(xmlPath)) {}

    int GetInt(std::string_view field) const;
    /// The display text of the column.
    std::string GetText(std::string_view field) const;
    vx::Currency GetCur(std::string_view field) const;
    vx::DateTime GetDate(std::string_view field) const;
    bool IsNullValue(std::string_view field) const;
    /// Writes the edit buffer, entering edit state when the table is browsing.
    void SetValue(std::string_view field, const vx::Variant& value);

    /// Post when a row is being edited or inserted; nothing otherwise.
    void PostIfEditing();

    /// Appends one row per row of `rows`, copying the columns both have (case-blind).
    void AppendRowsFrom(vx::MemTable& rows);

protected:
    /// One named parameter of a dictionary save: the column of the current row that fills it;
    /// `size` above 0 declares a text of that length, 0 an integer.
    struct TNamedColumn {
        const char* name;
        int size = 0;
    };
    /// The named-parameter save: `Operation`, then the columns in order, through statement
    /// `sqlNumber`; the table is emptied afterwards whatever happened. With `result`, the
    /// statement's rows are loaded into it.
    void SaveNamed(int sqlNumber, int operation, std::initializer_list<TNamedColumn> columns,
                   const std::string& logCaption = {}, vx::MemTable* result = nullptr);
    /// The XML text of the document's root element, as the document statements receive it.
    static std::string RootXml(vx::hostapi::TVXXMLDocument& document);

    void AddFields(std::initializer_list<TTableHelperField> fields);
    /// Fields prefix + from..to (two digits), all of one type and size.
    void AddFieldRange(const char* prefix, int from, int to, vx::FieldType type, int size = 0);
};

// Accessor shorthands for the helper headers: Get<NAME>() / Set<NAME>(value).
#define VX_HELPER_GET_INT(NAME)                                                                    \
    int Get##NAME() const {                                                                        \
        return GetInt(#NAME);                                                                      \
    }
#define VX_HELPER_SET_INT(NAME)                                                                    \
    void Set##NAME(int value) {                                                                    \
        SetValue(#NAME, vx::Variant(value));                                                       \
    }
#define VX_HELPER_GET_TEXT(NAME)                                                                   \
    std::string Get##NAME() const {                                                                \
        return GetText(#NAME);                                                                     \
    }
#define VX_HELPER_SET_TEXT(NAME)                                                                   \
    void Set##NAME(std::string_view value) {                                                       \
        SetValue(#NAME, vx::Variant(value));                                                       \
    }
#define VX_HELPER_GET_CUR(NAME)                                                                    \
    vx::Currency Get##NAME() const {                                                               \
        return GetCur(#NAME);                                                                      \
    }
#define VX_HELPER_SET_CUR(NAME)                                                                    \
    void Set##NAME(vx::Currency value) {                                                           \
        SetValue(#NAME, vx::Variant(value));                                                       \
    }
#define VX_HELPER_GET_DATE(NAME)                                                                   \
    vx::DateTime Get##NAME() const {                                                               \
        return GetDate(#NAME);                                                                     \
    }
#define VX_HELPER_SET_DATE(NAME)                                                                   \
    void Set##NAME(vx::DateTime value) {                                                           \
        SetValue(#NAME, vx::Variant(value));                                                       \
    }
#define VX_HELPER_INT(NAME) VX_HELPER_GET_INT(NAME) VX_HELPER_SET_INT(NAME)
#define VX_HELPER_TEXT(NAME) VX_HELPER_GET_TEXT(NAME) VX_HELPER_SET_TEXT(NAME)
#define VX_HELPER_CUR(NAME) VX_HELPER_GET_CUR(NAME) VX_HELPER_SET_CUR(NAME)
#define VX_HELPER_DATE(NAME) VX_HELPER_GET_DATE(NAME) VX_HELPER_SET_DATE(NAME)
