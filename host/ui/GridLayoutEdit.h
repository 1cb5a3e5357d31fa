#pragma once
// The logic of the layout dialog: the columns of a layout document (order, visibility,
// caption, width, sum and count footers) and its switches, edited in memory and written back
// into the document. Attributes the dialog does not show are kept as they were.
#include <string>
#include <vector>

#include <pugixml.hpp>

namespace vx::host {

struct LayoutColumnRow {
    std::string name;
    std::string caption;
    bool visible = true;
    int width = 0;
    bool sum = false;
    bool count = false;
    pugi::xml_node source; ///< the column's element in the original document
};

class GridLayoutEdit {
public:
    /// Throws VxError when the text is not a layout document (no "Root" element).
    explicit GridLayoutEdit(const std::string& layoutXml);

    std::vector<LayoutColumnRow>& Columns() { return m_columns; }
    const std::vector<LayoutColumnRow>& Columns() const { return m_columns; }
    void MoveUp(int row);
    void MoveDown(int row);

    bool footer = false;
    bool indicator = false;
    bool rowNumbers = false;
    bool groupBox = false;

    std::string ToXml() const;
    bool Changed() const { return ToXml() != m_original; }

private:
    pugi::xml_document m_document;
    std::vector<LayoutColumnRow> m_columns;
    std::string m_original;
};

} // namespace vx::host
