#pragma once
// Case-blind field-name lookup without building a folded copy of the name for each call.
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

namespace vx {

inline char FoldAscii(char c) {
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

struct FoldedNameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const noexcept {
        std::size_t h = 14695981039346656037ull; // FNV-1a over the folded bytes
        for (char c : name) {
            h ^= static_cast<unsigned char>(FoldAscii(c));
            h *= 1099511628211ull;
        }
        return h;
    }
};

struct FoldedNameEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const noexcept {
        if (a.size() != b.size())
            return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (FoldAscii(a[i]) != FoldAscii(b[i]))
                return false;
        return true;
    }
};

/// Field name -> field index, names compared with ASCII letters folded.
using FieldNameIndex = std::unordered_map<std::string, int, FoldedNameHash, FoldedNameEqual>;

} // namespace vx
