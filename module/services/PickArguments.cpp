/*
 * Turns the typed pick arguments into Variants for the host's parameter lists, one std::visit
 * branch per alternative of TPickArg. Object and class arguments throw VxError, so a single
 * refused argument stops the whole conversion.
 */
#include "services/PickArguments.h"

#include "errors/VxError.h"
#include "frame/forms/TVxBaseForm.h"
#include "text/Format.h"

#include <QObject>

namespace vx {

namespace {
// Merges the lambdas into one visitor whose overload set covers every alternative; the deduction
// guide lets Overloaded be built from the lambdas directly.
template <class... T> struct Overloaded : T... { using T::operator()...; };
template <class... T> Overloaded(T...) -> Overloaded<T...>;
} // namespace

Variant ToPickVariant(const TPickArg& argument) {
    return std::visit(
        Overloaded{
            [](int v) { return Variant(v); },
            [](bool v) { return Variant(v); },
            [](char v) { return Variant(std::string(1, v)); },
            [](double v) { return Variant(v); },
            [](const std::string& v) { return Variant(v); },
            [](Currency v) { return Variant(Variant(v).AsText()); },
            [](const Variant& v) {
                // Only date-time and bytes variants are kept with their type; all other variants
                // are flattened to their text.
                if (v.Type() == VariantType::DateTime || v.Type() == VariantType::Bytes)
                    return v;
                return Variant(v.AsText());
            },
            [](std::int64_t v) { return Variant(v); },
            [](const QObject* v) -> Variant {
                // A null object is reported with the name "nil".
                const std::string name = v ? DocumentedClassName(*v) : "nil";
                throw VxError(Format("不支持对象类型:%s！请将其转换为 varray of byte ", {name}));
            },
            [](const TPickClassArg&) -> Variant {
                // The message always names "vtClass"; the argument's className is not used.
                throw VxError(Format("不支持Class类型:%s！ ", {std::string("vtClass")}));
            },
        },
        argument.Raw());
}

std::vector<Variant> ToPickVariants(std::span<const TPickArg> arguments) {
    std::vector<Variant> result;
    result.reserve(arguments.size());
    // Converts in order; the first refused argument throws, and no partial list is returned.
    for (const TPickArg& argument : arguments)
        result.push_back(ToPickVariant(argument));
    return result;
}

} // namespace vx
