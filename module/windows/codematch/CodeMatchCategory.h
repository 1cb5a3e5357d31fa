#pragma once
// A mapping category as the category dialog edits it, its checks and its store, and the
// script that carries a platform's categories to another database.
//
// The category's table and column names become parts of the statements that list its records,
// so they are checked as names ("name" or "table.name") before anything is stored.
#include "data/DataPort.h"
#include "memtable/MemTable.h"
#include "values/Variant.h"

#include <string>

namespace vx::codematch {

/// The dialog's rows, by category column.
struct CategoryDraft {
    std::string ZAL03; ///< 分类名称
    std::string ZAL02; ///< HIS对照表名, also the alias of the record statement
    std::string ZAL06; ///< 主键列名
    std::string ZAL07; ///< 编码列名
    std::string ZAL13; ///< 名称列名
    std::string ZAL14; ///< 说明列名, may be empty
    std::string ZAL15; ///< 记录数据集SQL
};

inline constexpr const char* FillingNotes =
    "1、除说明字段外其它各项不能为空；\r\n2、各字段名填写规则：表名.主键；\r\n3、HIS对照记录数据集"
    "SQL：数据集内容为参与对照的记录，查询结果必须包含主建、编码、名称字段，如果说明字段不为空，"
    "也必须包含说明字段。";

/// Whether `text` is a name (letters, digits, underscores, not starting with a digit) or, with
/// `qualified`, also "table.name".
bool IsSqlName(const std::string& text, bool qualified);

/// Raises the dialog's message for the first empty row, in the dialog's order, then for a
/// table or column that is not a name and a record statement that is not a SELECT.
void CheckCategory(const CategoryDraft& draft);

/// Checks and stores the category (`id` null: a new one) under `parent` (null: top) for the
/// platform; returns the stored id.
int StoreCategory(data::DataPort& data, const CategoryDraft& draft, const vx::Variant& id,
                  const vx::Variant& parent, int platform);

/// The insert script of the categories in `categories` (the category list): one statement
/// that adds each category with its parent, skipping the ones the database already holds, so
/// it can be run twice. Raises "对照分类为空，不能生成SQL脚本！" for an empty list.
std::string CategoryScript(const vx::MemTable& categories);

} // namespace vx::codematch
