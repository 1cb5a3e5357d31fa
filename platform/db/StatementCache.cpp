/*
 * Keeps the least-recently-used bookkeeping behind Get: a list of nodes, newest first, and two
 * text maps that point into it.
 */
#include "db/StatementCache.h"

namespace vx::db::detail {

void StatementCache::Insert(Map& map, std::string text, std::shared_ptr<CachedStatement> entry) {
    m_order.push_front(Node{&map, nullptr, std::move(entry)});
    m_order.front().key = &map.emplace(std::move(text), m_order.begin()).first->first;
    // Drops the oldest entries while the cache is over capacity; a caller still holding an entry
    // keeps it alive.
    while (m_order.size() > m_capacity) {
        Node& oldest = m_order.back();
        oldest.map->erase(oldest.map->find(*oldest.key));
        m_order.pop_back();
    }
}

void StatementCache::Erase(Map& map, Map::iterator it) {
    m_order.erase(it->second);
    map.erase(it);
}

void StatementCache::Clear() {
    // The prepared statements go before the session that made them closes.
    m_maps[0].clear();
    m_maps[1].clear();
    m_order.clear();
}

} // namespace vx::db::detail
