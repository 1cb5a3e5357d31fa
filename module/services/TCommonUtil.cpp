/*
 * Thin helpers over the host bridge, the memory table, Qt's tab widget and the core data module;
 * none keeps state of its own.
 */
#include "services/TCommonUtil.h"

#include "data/SqlArg.h"
#include "data/TCoreDM.h"
#include "frame/TVxApplication.h"
#include "values/FieldType.h"

#include <QTabWidget>

namespace vx {

std::string TCommonUtil::GetInputCode(const std::string& text, int kind, int flag) {
    return AppBridge().GetInputCode(text, kind, flag);
}

vx::Field& AddField(vx::MemTable& table, const std::string& name, vx::FieldType type,
                    const std::string& displayLabel, int size, bool required) {
    vx::FieldDef def;
    def.name = name;
    def.type = type;
    // A size given with a type that is not sized text is dropped, so such a field always gets size
    // 0.
    def.size = vx::IsSizedText(type) ? size : 0;
    def.displayLabel = displayLabel;
    def.required = required;
    return table.AddField(std::move(def));
}

void ShowOnlyPage(QTabWidget& pages, QWidget& page) {
    for (int i = 0; i < pages.count(); ++i)
        pages.setTabVisible(i, false);
    const int index = pages.indexOf(&page);
    // A page that is not in `pages` leaves every tab hidden and the current index unchanged.
    if (index < 0)
        return;
    pages.setTabVisible(index, true);
    pages.setCurrentIndex(index);
}

void RunSQL2232(int visit, int businessKind, int toState) {
    auto query = CoreDM().NewQuery(false);
    const SqlArg args[] = {visit, businessKind, toState};
    CoreDM().RunSQLNumber(*query, 2232, args, 2);
}

} // namespace vx
