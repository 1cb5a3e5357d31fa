#pragma once
// Storage of a memory table's cells: rows of `width` values in fixed-size chunks, so growing
// never moves or re-touches rows already stored (at 100,000 rows of 20 fields a single vector
// would copy 80 MB at each doubling). The first chunk grows gradually, so small tables stay
// small; large chunks ask the kernel for huge pages, which cuts page faults a hundredfold.
#include "values/Variant.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace vx {

class CellStore final {
public:
    CellStore() = default;
    ~CellStore();
    CellStore(const CellStore&) = delete;
    CellStore& operator=(const CellStore&) = delete;

    /// Drops every row and sets the number of values per row.
    void Reset(std::size_t width);
    std::size_t Width() const { return m_width; }
    std::uint32_t RowCount() const { return m_rows; }
    /// Adds a row of nulls and returns its number.
    std::uint32_t AddRow();

    Variant* Row(std::uint32_t row) {
        return m_chunks[row >> m_shift].cells + std::size_t(row & m_mask) * m_width;
    }
    const Variant* Row(std::uint32_t row) const {
        return m_chunks[row >> m_shift].cells + std::size_t(row & m_mask) * m_width;
    }

private:
    struct Chunk {
        Variant* cells = nullptr;
        std::size_t capacityRows = 0;
    };
    static Chunk Allocate(std::size_t rows, std::size_t width);
    static void Release(Chunk& chunk, std::size_t constructedCells);
    void GrowFirstChunk();
    void Clear();

    std::size_t m_width = 0;
    std::uint32_t m_rows = 0;
    std::uint32_t m_shift = 0; ///< rows per full chunk = 1 << m_shift
    std::uint32_t m_mask = 0;
    std::vector<Chunk> m_chunks;
};

} // namespace vx
