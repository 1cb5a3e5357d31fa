#include "windows/inptmanage/InptManageTables.h"

#include "text/Utf8.h"

namespace vx::inptmanage {

namespace {

void Copy(const vx::MemTable& source, vx::MemTable& target, const std::string* flag,
          std::initializer_list<const char*> booleans = {}) {
    target.Close();
    target.ClearFields();
    for (int i = 0; i < source.FieldCount(); ++i) {
        FieldDef def = source.Def(i);
        def.readOnly = false;
        for (const char* name : booleans)
            if (SameTextIgnoringCase(def.name, name))
                def.type = FieldType::Boolean;
        target.AddField(std::move(def));
    }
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

void CopyWithFlag(const vx::MemTable& source, vx::MemTable& target, const std::string& flag,
                  std::initializer_list<const char*> booleans) {
    Copy(source, target, &flag, booleans);
}

} // namespace vx::inptmanage
