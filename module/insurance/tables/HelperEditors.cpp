/*
 * Opens the shared data picker on TIAX1Helper's pick list, filtered by institution and category
 * and seeded with the editor's text. A pick writes its IAX04 into code and returns true; otherwise
 * code stays unchanged and false returns.
 */
#include "insurance/tables/HelperEditors.h"

#include "services/TVXDataPicker.h"
#include "tables/TIAX1Helper.h"

#include <array>

namespace vx {

bool PickIAX1Item(QWidget* editor, int institution, int category, const std::string& text,
                  std::string& code) {
    TVXDataPicker& picker = VxDataPicker();
    const std::array<TPickArg, 2> arguments{TPickArg(institution), TPickArg(category)};
    if (!picker.Pick(editor, TIAX1Helper::SqlPickList, text, vx::Variant(), arguments, {}, "", 0,
                     ""))
        return false;
    code = picker.PickedText("IAX04");
    return true;
}

} // namespace vx
