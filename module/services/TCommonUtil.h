#pragma once
// Small helpers the windows share: input codes of names, the one-page view of a page control,
// and the statement that withdraws a stay's uploaded fee details.
#include "memtable/MemTable.h"

#include <string>

class QTabWidget;
class QWidget;

namespace vx {

class TCommonUtil final {
public:
    /// Input code kinds of the host: pinyin initials (stored in ABBRP) and five-stroke codes
    /// (ABBRW).
    static constexpr int PinyinInitials = 1;
    static constexpr int FiveStroke = 2;

    /// The host's input code of `text`.
    static std::string GetInputCode(const std::string& text, int kind, int flag = 0);
};

/// Adds a data field to a memory table: the size counts for sized text types only; the label
/// and the required flag are set when given.
vx::Field& AddField(vx::MemTable& table, const std::string& name, vx::FieldType type,
                    const std::string& displayLabel = {}, int size = 0, bool required = false);

/// Hides every page's tab of `pages`, then shows `page` and makes it the current one.
void ShowOnlyPage(QTabWidget& pages, QWidget& page);

/// Statement 2232: the visit's fee rows of that business kind (ACF01) that belong to no
/// settlement get upload state `toState`; rolled back on error.
void RunSQL2232(int visit, int businessKind, int toState);

} // namespace vx
