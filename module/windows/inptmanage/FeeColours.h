#pragma once
// The background colours of the fee list: one per insurance class (甲类, 乙类, 丙类) and one for
// items outside the insurance catalogue, kept per workstation in an INI file of the host's
// configuration folder, and the choice of font and background for one fee row.
//
// Colours are stored as the workstation files have always held them: a colour number
// $00BBGGRR written in decimal. The window colour is the system colour number $80000005.
#include "values/Variant.h"

#include <QColor>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vx::inptmanage {

/// A colour number $00BBGGRR; empty: the window colour (the palette's base colour).
using FeeColour = std::optional<std::uint32_t>;

struct FeeColours {
    FeeColour classA = 0xF0CAA6; ///< 甲类: sky blue
    FeeColour classB = 0x808000; ///< 乙类: teal
    FeeColour classC = 0x00FFFF; ///< 丙类: yellow
    FeeColour outOfCatalogue;    ///< 目录外自费: the window colour
};

/// The file's name in the configuration folder, its section and its keys.
inline constexpr const char* FeeColoursFileName = "frmVxInsurance_InptManage.ini";
inline constexpr const char* FeeColoursSection = "费用明细背景色";
inline constexpr const char* ClassAKey = "甲类";
inline constexpr const char* ClassBKey = "乙类";
inline constexpr const char* ClassCKey = "丙类";
inline constexpr const char* OutOfCatalogueKey = "目录外自费";

/// The file in the host's configuration folder.
std::string FeeColoursPath();

/// The colours of the file; a missing file, key or unreadable value gives that default.
FeeColours ReadFeeColours(const std::string& path);
/// Writes the four keys; the file's other sections and keys stay as they were. Throws VxError
/// when the file cannot be written.
void WriteFeeColours(const std::string& path, const FeeColours& colours);

/// A stored number as a colour; the window colour becomes `window`.
QColor ToQColor(const FeeColour& colour, const QColor& window);
/// A picked colour as a stored number; an invalid colour is the window colour.
FeeColour FromQColor(const QColor& colour);

enum class FeeBackground { Window, ClassA, ClassB, ClassC, OutOfCatalogue };

struct FeeRowLook {
    QColor font;
    FeeBackground background = FeeBackground::Window;
};

/// How a fee row is drawn: red text when the booked amount (VAJ38B) is 0 or null, else black;
/// the window colour for an own-pay row (VAJ39 = 1); otherwise the class named in the shown
/// 赔付类型 text, or in the shown 偿付类别 text when that is empty; no class: 目录外自费.
FeeRowLook LookOf(bool ownPay, std::string_view payKindText, std::string_view repayText,
                  const Variant& bookedAmount);

/// The colour of a background choice.
QColor BackgroundColour(const FeeColours& colours, FeeBackground background, const QColor& window);

} // namespace vx::inptmanage
