/*
 * Fills a combo box with institution names from a loaded table, each item carrying the
 * institution's IAA01 as integer data, and can then select an item by that id.
 */
#include "windows/common/InstitutionBox.h"

#include <QComboBox>

namespace vx::windows {

void FillInstitutionBox(QComboBox& box, const MemTable& institutions, bool withBlank) {
    box.clear();
    if (withBlank)
        box.addItem(QString(), 0);
    if (!institutions.Active())
        return;
    const int id = institutions.FieldIndex("IAA01");
    const int name = institutions.FieldIndex("IAA03");
    if (id < 0 || name < 0)
        return;
    // Table row order becomes item order, and the integer IAA01 data is what findData matches in
    // FillInstitutionBoxOn.
    for (int row = 0; row < institutions.RecordCount(); ++row)
        box.addItem(QString::fromStdString(institutions.ValueAt(row, name).AsText()),
                    institutions.ValueAt(row, id).AsInt());
}

void FillInstitutionBoxOn(QComboBox& box, const MemTable& institutions, int current) {
    FillInstitutionBox(box, institutions);
    // findData gives -1 for an id not in the box, and setCurrentIndex(-1) leaves the box with no
    // chosen item.
    box.setCurrentIndex(box.findData(current));
}

} // namespace vx::windows
