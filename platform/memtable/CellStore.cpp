/*
 * Keeps a memory table's cells as rows of fixed width in chunks of 1 << m_shift rows. A row's high
 * bits pick the chunk and its low bits the slot within it. Reset must come first: it clears the
 * rows and picks the chunk size for the width. AddRow constructs each new row in place, and only
 * the first chunk ever moves, while it doubles to full size.
 */
#include "memtable/CellStore.h"

#include <algorithm>
#include <new>
#include <sys/mman.h>

namespace vx {

namespace {
constexpr std::size_t ChunkBytesTarget = std::size_t(4) << 20;
constexpr std::size_t HugePageBytes = std::size_t(2) << 20;
constexpr std::uint32_t MinShift = 6;
constexpr std::uint32_t MaxShift = 16;
constexpr std::size_t FirstCapacityRows = 16;
} // namespace

CellStore::~CellStore() {
    Clear();
}

namespace {
// Large chunks come from the allocator, so memory freed by one table serves the next without
// being faulted in and cleared again; the kernel is asked to back their aligned middle with huge
// pages, which cuts the page faults of a first load a hundredfold.
void AdviseHugePages(void* memory, std::size_t bytes) {
    const auto start = reinterpret_cast<std::uintptr_t>(memory);
    // Rounds the start up and the end down to 2 MB boundaries, so only whole huge pages inside the
    // block are advised. A 5 MB block starting 1 MB past a boundary advises 4 MB.
    const std::uintptr_t first = (start + HugePageBytes - 1) & ~(HugePageBytes - 1);
    const std::uintptr_t last = (start + bytes) & ~(HugePageBytes - 1);
    if (last > first)
        madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE); // only a hint
}
} // namespace

CellStore::Chunk CellStore::Allocate(std::size_t rows, std::size_t width) {
    Chunk chunk;
    chunk.capacityRows = rows;
    // At least one cell's memory is allocated, so width zero still gets a block. The memory stays
    // raw until AddRow constructs cells, and huge pages are advised only from 4 MB up.
    const std::size_t bytes = std::max<std::size_t>(1, rows * width) * sizeof(Variant);
    chunk.cells = static_cast<Variant*>(::operator new(bytes));
    if (bytes >= 2 * HugePageBytes)
        AdviseHugePages(chunk.cells, bytes);
    return chunk;
}

void CellStore::Release(Chunk& chunk, std::size_t constructedCells) {
    std::destroy_n(chunk.cells, constructedCells);
    ::operator delete(chunk.cells);
    chunk = {};
}

void CellStore::Clear() {
    for (std::size_t i = 0; i < m_chunks.size(); ++i) {
        const std::size_t firstRow = i << m_shift;
        // The last chunk may be partly filled, so only its rows below m_rows hold constructed
        // cells to destroy.
        const std::size_t rowsHere = std::min(m_chunks[i].capacityRows, m_rows - firstRow);
        Release(m_chunks[i], rowsHere * m_width);
    }
    m_chunks.clear();
    m_rows = 0;
}

void CellStore::Reset(std::size_t width) {
    Clear();
    m_width = width;
    const std::size_t rowBytes = std::max<std::size_t>(1, width) * sizeof(Variant);
    m_shift = MinShift;
    // Doubles the chunk while twice its rows still fit in 4 MB, from 64 rows up to at most 65536.
    // A 640-byte row stops at shift 12: 4096 rows, about 2.6 MB.
    while (m_shift < MaxShift && (std::size_t(2) << m_shift) * rowBytes <= ChunkBytesTarget)
        ++m_shift;
    m_mask = (std::uint32_t(1) << m_shift) - 1;
}

void CellStore::GrowFirstChunk() {
    Chunk& first = m_chunks.front();
    // The first chunk doubles from 16 rows up to one full chunk, moving the stored cells each
    // time. Once it is full, the next row opens chunk 1.
    const std::size_t rows = std::min(first.capacityRows * 2, std::size_t(1) << m_shift);
    Chunk bigger = Allocate(rows, m_width);
    const std::size_t cells = std::size_t(m_rows) * m_width;
    std::uninitialized_move_n(first.cells, cells, bigger.cells);
    Release(first, cells);
    first = bigger;
}

std::uint32_t CellStore::AddRow() {
    const std::uint32_t row = m_rows;
    const std::size_t chunkIndex = row >> m_shift;
    const std::size_t fullRows = std::size_t(1) << m_shift;
    if (chunkIndex == m_chunks.size())
        m_chunks.push_back(
            Allocate(chunkIndex == 0 ? std::min(FirstCapacityRows, fullRows) : fullRows, m_width));
    else if (chunkIndex == 0 && row == m_chunks.front().capacityRows)
        GrowFirstChunk();
    std::uninitialized_value_construct_n(Row(row), m_width);
    ++m_rows;
    return row;
}

} // namespace vx
