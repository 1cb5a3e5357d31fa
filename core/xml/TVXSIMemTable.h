#pragma once
// The exchange record whose columns travel with it: the field list goes into the document
// beside the rows, so a driver can hand back a table of any shape.
//
// Document form under the base path P (the given path with "/" added in front and behind
// when missing; "/Root/" when none is given):
//   P + "FieldDefs": one "Ie" per field (RecordID, Name, Caption, Type, Size)
//   P + "Data":      the rows, as every exchange record writes them
// Type is the field-type code of FieldType.h.
#include "xml/TVXSIDataSet.h"

#include <string>
#include <string_view>

class TVXSIMemTable : public TVXSIDataSet {
public:
    /// The definitions table is created and opened here; the data table starts without fields.
    TVXSIMemTable();

    /// Adds a definition row and the data field: `caption` becomes the display label when not
    /// empty; text fields (types 1 and 24) take `size`, and type 1 with size 0 gets (and
    /// records) 20. The data table must be closed (SetActive(true) opens it after the last
    /// field). Throws VxError for an unknown type code, a negative size, an empty or repeated
    /// name; nothing is added then.
    void AddField(const std::string& name, const std::string& caption, int size, int type);
    /// Drops the definitions, closes the data table and drops its fields.
    void Clear();
    /// The definitions: Name (text 40), Caption (text 100), Type, Size (integers).
    vx::MemTable& FieldDefs() { return m_fieldDefs; }
    const vx::MemTable& FieldDefs() const { return m_fieldDefs; }

    /// Throws VxError "请先创建字段！" when no field was added; otherwise the writer's errors.
    void WriteXML(vx::hostapi::TVXXMLDocument& document, const std::string& path) override;
    /// Clears, rebuilds the fields from P + "FieldDefs", opens and reads P + "Data". Throws
    /// VxError when the definitions node is missing or empty, or a definition's Type or Size is
    /// not an integer.
    void ReadXML(vx::hostapi::TVXXMLDocument& document, const std::string& path) override;

    /// P for a given path (see the header comment).
    static std::string BasePath(std::string_view path);

private:
    void ReadFieldDefs(vx::hostapi::TVXXMLDocument& document, const std::string& path);

    vx::MemTable m_fieldDefs;
};
