#pragma once
// The editor side of the catalogue table helpers: drop-down lists filled from a helper's
// institution list, and the base-dictionary picker.
#include "data/adapters/DataSetUtils.h"
#include "memtable/MemTable.h"

#include <string>

class QComboBox;
class QWidget;

namespace vx {

/// Fills an image combo box with an institution's list of a helper that offers one
/// (TIAE1Helper, TIAF1Helper, TIAW1Helper, TIAG1Helper): item text the description, item
/// data the value. `defaultValue` receives the default (empty: none).
template <class Helper>
void FillHelperCombo(QComboBox* combo, int institution, std::string& defaultValue) {
    vx::MemTable rows;
    Helper::LoadDropDownRows(institution, rows);
    FillImageCombo(combo, rows, Helper::DropDownValueField, defaultValue, "",
                   Helper::DropDownDescriptionField);
}

/// The same list as items, without a widget.
template <class Helper> TImageComboItems LoadHelperComboItems(int institution) {
    vx::MemTable rows;
    Helper::LoadDropDownRows(institution, rows);
    return LoadImageComboItems(rows, Helper::DropDownValueField, "",
                               Helper::DropDownDescriptionField);
}

/// Opens the host's data picker on `editor` over the institution's items of the base
/// dictionary category `category` (statement 2300), starting from `text`. True when a row was
/// picked; `code` then holds its IAX04.
bool PickIAX1Item(QWidget* editor, int institution, int category, const std::string& text,
                  std::string& code);

} // namespace vx
