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
void* MapAligned(std::size_t bytes);
} // namespace

CellStore::~CellStore() {
    Clear();
}

namespace {
// Huge pages need 2 MB aligned whole pages: map a little more, then trim to the aligned part.
void* MapAligned(std::size_t bytes) {
    const std::size_t span = bytes + HugePageBytes;
    void* raw = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (start + HugePageBytes - 1) & ~(HugePageBytes - 1);
    if (aligned > start)
        munmap(raw, aligned - start);
    const std::uintptr_t end = start + span;
    if (end > aligned + bytes)
        munmap(reinterpret_cast<void*>(aligned + bytes), end - (aligned + bytes));
    void* memory = reinterpret_cast<void*>(aligned);
    madvise(memory, bytes, MADV_HUGEPAGE); // only a hint: the chunk works without it
    return memory;
}
} // namespace

CellStore::Chunk CellStore::Allocate(std::size_t rows, std::size_t width) {
    Chunk chunk;
    chunk.capacityRows = rows;
    chunk.bytes = std::max<std::size_t>(1, rows * width) * sizeof(Variant);
    if (chunk.bytes >= HugePageBytes) {
        chunk.bytes = (chunk.bytes + HugePageBytes - 1) & ~(HugePageBytes - 1);
        chunk.cells = static_cast<Variant*>(MapAligned(chunk.bytes));
        chunk.mapped = true;
    } else {
        chunk.cells = static_cast<Variant*>(::operator new(chunk.bytes));
    }
    return chunk;
}

void CellStore::Release(Chunk& chunk, std::size_t constructedCells) {
    std::destroy_n(chunk.cells, constructedCells);
    if (chunk.mapped)
        munmap(chunk.cells, chunk.bytes);
    else
        ::operator delete(chunk.cells);
    chunk = {};
}

void CellStore::Clear() {
    for (std::size_t i = 0; i < m_chunks.size(); ++i) {
        const std::size_t firstRow = i << m_shift;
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
    while (m_shift < MaxShift && (std::size_t(2) << m_shift) * rowBytes <= ChunkBytesTarget)
        ++m_shift;
    m_mask = (std::uint32_t(1) << m_shift) - 1;
}

void CellStore::GrowFirstChunk() {
    Chunk& first = m_chunks.front();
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
