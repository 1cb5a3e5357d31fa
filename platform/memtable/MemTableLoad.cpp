// Structure copies and loading rows from a query's row stream.
#include "errors/VxError.h"
#include "memtable/MemTable.h"
#include "memtable/MemTableInternal.h"

namespace vx {

void MemTable::CopyStructure(const MemTable& source) {
    // Copying onto itself would clear the very definitions it is about to read.
    if (&source == this)
        return;
    Close();
    ClearFields();
    for (const FieldDef& def : source.m_defs)
        AddFieldUnchecked(def);
}

void MemTable::CopyStructure(const IRowSource& source) {
    Close();
    ClearFields();
    for (int i = 0; i < source.ColumnCount(); ++i) {
        const ColumnInfo& column = source.Column(i);
        FieldDef def;
        def.type = column.type;
        def.size = column.size;
        // Queries may repeat a name or give none; the original named them apart.
        const std::string base =
            column.name.empty() ? "COLUMN" + std::to_string(i + 1) : column.name;
        def.name = base;
        // Columns A, A and an unnamed third become A, A_1 and COLUMN3; if A_1 were already taken,
        // the second would become A_2.
        for (int n = 1; FieldIndex(def.name) >= 0; ++n)
            def.name = base + "_" + std::to_string(n);
        AddFieldUnchecked(std::move(def));
    }
}

void MemTable::LoadFromRowSource(IRowSource& source, LoadMode mode, bool ignoreErrors) {
    // The guard lives until return, so it also covers the StructureOnly exit and any exception.
    ControlsOff controlsOff(*this);
    // Every mode other than Append rebuilds the fields from the source and reopens the table;
    // Append keeps the current fields and matches columns by name.
    if (mode != LoadMode::Append) {
        CopyStructure(source);
        Open();
        if (mode == LoadMode::StructureOnly)
            return;
    }
    AppendRows(source, ignoreErrors, mode != LoadMode::Append);
}

void MemTable::AppendRows(IRowSource& source, bool ignoreErrors, bool byPosition) {
    CheckBrowseMode();
    // A field takes the first column of its name; a rebuilt table renamed repeated columns,
    // so there the columns go by position.
    std::vector<int> target(std::size_t(source.ColumnCount()), -1);
    // By name, source columns ID, NAME, ID against fields ID and NAME give targets 0, 1, -1, so
    // the second ID is skipped. Columns left at -1 are never read.
    std::vector<bool> taken(m_defs.size(), false);
    for (std::size_t i = 0; i < target.size(); ++i) {
        const int field = byPosition ? int(i) : FieldIndex(source.Column(int(i)).name);
        // By position, source columns beyond the field count are dropped.
        if (field >= 0 && field < FieldCount() && !taken[std::size_t(field)]) {
            taken[std::size_t(field)] = true;
            target[i] = field;
        }
    }

    Fire(m_handlers.beforeScroll);
    {
        // The scope sends the reset on exit even when a row throws, so observers see the rows
        // loaded so far.
        ResetScope reset(*this);
        try {
            while (source.Next()) {
                const Slot slot = AllocateSlot();
                try {
                    Variant* cells = CellsOf(slot);
                    for (std::size_t i = 0; i < target.size(); ++i) {
                        if (target[i] < 0)
                            continue;
                        // Only a VxError from the conversion can be ignored; a failure while
                        // reading the source propagates.
                        Variant value = source.Value(int(i));
                        try {
                            cells[target[i]] =
                                ToFieldValue(m_defs[std::size_t(target[i])], std::move(value));
                        } catch (const VxError&) {
                            if (!ignoreErrors)
                                throw; // the value stays null when errors are ignored
                        }
                    }
                    m_hidden[slot] = Passes(slot) ? 0 : 1;
                } catch (...) {
                    // A failing row is freed before it joins m_order, so no half-filled row
                    // remains.
                    FreeSlot(slot);
                    throw;
                }
                m_order.push_back(slot);
                if (m_filter && !m_hidden[slot])
                    m_view.push_back(slot);
                if (!m_hidden[slot])
                    AddToSums(slot);
            }
        } catch (...) {
            // Rows loaded before the failure stay, and the cursor goes to the first of them before
            // the error propagates; afterScroll is not fired on this path.
            m_cur = RecordCount() > 0 ? 0 : -1;
            m_bof = true;
            m_eof = RecordCount() == 0;
            throw;
        }
        m_cur = RecordCount() > 0 ? 0 : -1;
        m_bof = true;
        m_eof = RecordCount() == 0;
    }
    Fire(m_handlers.afterScroll);
}

} // namespace vx
