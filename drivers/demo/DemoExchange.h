#pragma once
// The request document as the centre's commands read it, and the strict reading of its values:
// an id is a whole number written as one ("6.9" and "1e1" are not ids), an amount a decimal
// number the centre can hold. Every refusal names the value and the attribute it came from.
#include "values/Currency.h"

#include <pugixml.hpp>

#include <optional>
#include <string>

namespace vx::demo {

/// The request as a document; the answer is the same document with the centre's values.
class Exchange {
public:
    /// Throws VxError for text that is not XML or has no Root element.
    explicit Exchange(const std::string& xml);
    pugi::xml_node Root() const { return m_document.child("Root"); }
    pugi::xml_node Section(const char* section) const;
    /// The first row of a section; an empty node when the request has none.
    pugi::xml_node Row(const char* section) const { return Section(section).child("Ie"); }
    /// The first row of a section for the answer, created (RecordID 1) when missing.
    pugi::xml_node AnswerRow(const char* section);
    std::string Text() const;

private:
    pugi::xml_document m_document;
};

std::string Attr(const pugi::xml_node& row, const char* name);
/// The attribute as a whole number; nullopt when it is missing or empty. Throws VxError
/// naming `caption` for anything else.
std::optional<int> OptionalId(const pugi::xml_node& row, const char* name, const char* caption);
/// A positive whole number the request must carry. Throws VxError naming `caption`.
int RequiredId(const pugi::xml_node& row, const char* name, const char* caption);
/// A whole number given as element text (bill ids of VAIList). Throws VxError.
int IdText(const std::string& text, const char* caption);

/// The largest amount the centre settles: its accounts keep money in 1/10000 yuan and a fund
/// share must never leave 64 bits.
inline constexpr std::int64_t MaxAmountYuan = 9'999'999'999;
/// The amount rounded half away from zero to the fen; nullopt when missing or empty. Throws
/// VxError naming `caption` for text that is not a number or lies beyond MaxAmountYuan.
std::optional<Currency> OptionalAmount(const pugi::xml_node& row, const char* name,
                                       const char* caption);

/// Characters (not bytes) of a UTF-8 text.
std::size_t CharacterCount(const std::string& text);

void Set(pugi::xml_node row, const char* name, const std::string& value);
void Set(pugi::xml_node row, const char* name, int value);
void Set(pugi::xml_node row, const char* name, Currency value);

} // namespace vx::demo
