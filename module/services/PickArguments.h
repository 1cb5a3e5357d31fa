#pragma once
// Arguments of a pick, as the windows pass them, turned into the variants the host's parameter
// lists hold.
#include "values/Variant.h"

#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

class QObject;

namespace vx {

/// Tag of a class reference, which a pick cannot pass.
struct TPickClassArg {
    std::string className;
};

/// One argument: integer, boolean, character, floating-point, text, currency, variant, 64-bit
/// integer, or (refused) an object or a class.
class TPickArg {
public:
    TPickArg(int v) : m_value(v) {}
    TPickArg(bool v) : m_value(v) {}
    TPickArg(char v) : m_value(v) {}
    TPickArg(double v) : m_value(v) {}
    TPickArg(const char* v) : m_value(std::string(v)) {}
    TPickArg(std::string v) : m_value(std::move(v)) {}
    TPickArg(vx::Currency v) : m_value(v) {}
    TPickArg(vx::Variant v) : m_value(std::move(v)) {}
    TPickArg(std::int64_t v) : m_value(v) {}
    TPickArg(const QObject* v) : m_value(v) {}
    TPickArg(TPickClassArg v) : m_value(std::move(v)) {}

    const auto& Raw() const { return m_value; }

private:
    std::variant<int, bool, char, double, std::string, vx::Currency, vx::Variant, std::int64_t,
                 const QObject*, TPickClassArg>
        m_value;
};

/// integer, boolean, 64-bit integer, double and text stay as they are; a character becomes a
/// one-character text; currency its text; a variant holding a date-time or bytes stays, any
/// other variant becomes its text. Objects raise "不支持对象类型:%s！请将其转换为 varray of byte "
/// with the class name, classes "不支持Class类型:%s！ " with "vtClass".
vx::Variant ToPickVariant(const TPickArg& argument);
std::vector<vx::Variant> ToPickVariants(std::span<const TPickArg> arguments);

} // namespace vx
