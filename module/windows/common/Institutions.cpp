#include "windows/common/Institutions.h"

#include "data/RowValues.h"

namespace vx::windows {

void DropSubInstitutions(MemTable& institutions) {
    if (!data::Loaded(institutions))
        return;
    if (institutions.FieldIndex("IAA01A") >= 0) {
        institutions.Last();
        while (!institutions.IsEmpty() && !institutions.Bof()) {
            // A root has no parent: 0, or -1 where the tree marks its roots so.
            if (data::CurrentInt(institutions, "IAA01A") > 0) {
                institutions.Delete();
                if (institutions.IsEmpty())
                    break;
                continue; // Delete leaves the cursor on the next row or, at the end, the last
            }
            institutions.Prior();
        }
    }
    institutions.First();
}

} // namespace vx::windows
