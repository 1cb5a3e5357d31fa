#pragma once
// Copies of loaded rows that the window's lists and dialogs need.
#include "memtable/MemTable.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TVXSIMemTable;

namespace vx::inptmanage {

/// `target` becomes `source`'s columns, all writable, holding `source`'s rows in order.
void CopyTable(const vx::MemTable& source, vx::MemTable& target);
/// As CopyTable, plus a Boolean column `flag`, false on every row; the columns named in
/// `booleans` become Boolean (a 0/1 column shown as a check box).
void CopyWithFlag(const vx::MemTable& source, vx::MemTable& target, const std::string& flag,
                  std::initializer_list<const char*> booleans = {});

/// The IAA01 of every row of an institution list; none for a closed list.
std::vector<int> InstitutionIds(const vx::MemTable& institutions);

/// The rows `selected` answers (record numbers in grid order), or the current row when it
/// answers none.
std::vector<int> ChosenOrCurrent(const std::function<std::vector<int>()>& selected,
                                 const vx::MemTable& table);

/// An exchange table with `source`'s fields (names, captions, sizes, types) holding `rows` of
/// it; with a `key` column, each row's key is its record number in `source`.
std::unique_ptr<TVXSIMemTable>
ExchangeRows(const vx::MemTable& source, const std::vector<int>& rows, const std::string& key = {});

} // namespace vx::inptmanage
