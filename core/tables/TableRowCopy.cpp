/*
 * Copies column values between tables by name and skips source columns the target lacks. Without a
 * source row, each shared column is set to null in the target. CopyCurrentColumns uses the
 * source's current position, while CopyMatchingColumns rewinds to the first row.
 */
#include "tables/TableRowCopy.h"

#include "memtable/Field.h"

namespace vx::core {

namespace {
void CopyColumns(const vx::MemTable& source, vx::MemTable& target, bool hasRow) {
    for (int i = 0; i < source.FieldCount(); ++i) {
        const vx::Field& from = source.Fields(i);
        if (!target.FindField(from.Name()))
            continue;
        target.SetFieldValue(from.Name(), hasRow ? from.Value() : vx::Variant());
    }
}
} // namespace

void CopyCurrentColumns(const vx::MemTable& source, vx::MemTable& target) {
    // RecNo above 0 stands for a positioned row; otherwise the shared columns are nulled.
    CopyColumns(source, target, source.Active() && source.RecNo() > 0);
}

void CopyMatchingColumns(vx::MemTable& source, vx::MemTable& target) {
    const bool hasRow = source.Active() && !source.IsEmpty();
    if (hasRow)
        source.First();
    CopyColumns(source, target, hasRow);
}

} // namespace vx::core
