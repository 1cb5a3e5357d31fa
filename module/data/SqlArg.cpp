/*
 * Builds statement arguments and turns each into the value the format language receives, doubling
 * quotes in plain text values.
 */
#include "data/SqlArg.h"

namespace vx {

SqlArg SqlArg::Fragment(std::string sql) {
    return SqlArg(Kind::Fragment, Variant(std::move(sql)));
}

SqlArg SqlArg::Like(const std::string& value, db::LikeMatch match) {
    // The escaped literal is stored as a fragment, so its quotes are not doubled a second time.
    return SqlArg(Kind::Fragment, Variant(db::LikeLiteral(value, match)));
}

Variant SqlArg::FormatValue() const {
    // Fragments and non-text values pass through unchanged; for example, O'Neil becomes O''Neil.
    if (m_kind == Kind::Fragment || !m_value.IsText())
        return m_value;
    // The statement text holds the quotes; doubling the value's own keeps it one literal.
    std::string text = m_value.AsText();
    std::string doubled;
    doubled.reserve(text.size());
    for (char c : text) {
        doubled += c;
        if (c == '\'')
            doubled += '\'';
    }
    return Variant(std::move(doubled));
}

std::vector<Variant> FormatValues(std::span<const SqlArg> args) {
    std::vector<Variant> values;
    values.reserve(args.size());
    for (const SqlArg& a : args)
        values.push_back(a.FormatValue());
    return values;
}

} // namespace vx
