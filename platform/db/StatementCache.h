#pragma once
// What a connection keeps of the statement texts it ran: each text translated for the backend
// once, its parameters numbered once and its statement prepared once, then reused until the
// text falls out of the cache (least recently used first) or the connection closes.
#include "db/Backend.h"
#include "db/Dialect.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace vx::db::detail {

struct CachedStatement {
    StatementPlan plan;
    /// Plain SQL only: the backend's form of plan.sql.
    std::unique_ptr<PreparedText> prepared;
    std::uint64_t registryGeneration = 0; ///< of the scalar functions the translation saw
};

class StatementCache {
public:
    /// Enough for every statement a window runs in turn, few enough to hold little memory.
    static constexpr std::size_t DefaultCapacity = 256;

    explicit StatementCache(std::size_t capacity = DefaultCapacity) : m_capacity(capacity) {}

    /// The cached form of `text`, made with `make` when missing or outdated. The result stays
    /// valid while the caller holds it, even after it left the cache.
    template <class Make>
    std::shared_ptr<CachedStatement> Get(std::string_view text, bool bindParameters,
                                         std::uint64_t generation, Make&& make) {
        Map& map = m_maps[bindParameters ? 1 : 0];
        if (const auto it = map.find(text); it != map.end()) {
            if (it->second->entry->registryGeneration == generation) {
                m_order.splice(m_order.begin(), m_order, it->second);
                return it->second->entry;
            }
            Erase(map, it);
        }
        std::shared_ptr<CachedStatement> entry = make();
        entry->registryGeneration = generation;
        Insert(map, std::string(text), entry);
        return entry;
    }
    void Clear();
    std::size_t Size() const { return m_order.size(); }

private:
    struct Node;
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const noexcept {
            return std::hash<std::string_view>{}(text);
        }
    };
    using Order = std::list<Node>;
    using Map = std::unordered_map<std::string, Order::iterator, Hash, std::equal_to<>>;
    struct Node {
        Map* map;
        const std::string* key; ///< the map's own key (stays put when the map grows)
        std::shared_ptr<CachedStatement> entry;
    };

    void Insert(Map& map, std::string text, std::shared_ptr<CachedStatement> entry);
    void Erase(Map& map, Map::iterator it);

    std::size_t m_capacity;
    Order m_order; ///< most recently used first
    Map m_maps[2]; ///< by text: parameters left alone, parameters bound
};

} // namespace vx::db::detail
