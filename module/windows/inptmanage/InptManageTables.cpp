#include "windows/inptmanage/InptManageTables.h"

namespace vx::inptmanage {

namespace {

void Copy(const vx::MemTable& source, vx::MemTable& target, const std::string* flag) {
    target.Close();
    target.CopyStructure(source);
    for (int i = 0; i < target.FieldCount(); ++i)
        target.Fields(i).SetReadOnly(false);
    if (flag)
        target.AddField(*flag, FieldType::Boolean);
    target.Open();
    const int columns = source.FieldCount();
    for (int row = 0; row < source.RecordCount(); ++row) {
        target.Append();
        for (int column = 0; column < columns; ++column)
            target.Fields(column).SetValue(source.ValueAt(row, column));
        if (flag)
            target.Fields(columns).SetAsBoolean(false);
        target.Post();
    }
    target.First();
}

} // namespace

void CopyTable(const vx::MemTable& source, vx::MemTable& target) {
    Copy(source, target, nullptr);
}

void CopyWithFlag(const vx::MemTable& source, vx::MemTable& target, const std::string& flag) {
    Copy(source, target, &flag);
}

} // namespace vx::inptmanage
