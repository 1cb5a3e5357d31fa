#include "windows/common/Institutions.h"

#include "data/RowValues.h"

namespace vx::windows {

void KeepTopInstitutions(MemTable& institutions) {
    if (data::Loaded(institutions) && institutions.FieldIndex("IAA01A") >= 0) {
        institutions.Last();
        while (!institutions.IsEmpty() && !institutions.Bof()) {
            if (data::CurrentInt(institutions, "IAA01A") > 0) {
                institutions.Delete();
                if (institutions.IsEmpty())
                    break;
                continue; // Delete leaves the cursor on the next row or, at the end, the last
            }
            institutions.Prior();
        }
    }
    if (institutions.Active())
        institutions.First();
}

} // namespace vx::windows
