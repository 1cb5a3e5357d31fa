/*
 * Declares the payment-rule columns and, through a before-post handler, stamps each newly inserted
 * rule with its owner item's position.
 */
#include "tables/TIBP1Helper.h"

#include "memtable/Field.h"

void TIBP1Helper::CreateFields() {
    AddFields({HInt("IBP01"), HInt("IAH01"), HText("IBP03", 64), HText("IBP04", 64), HCur("IBP05"),
               HText("IBP06", 1024), HDate("IBP07"), HDate("IBP08"), HText("IBP09", 128),
               HInt("IAH1RecNo")});
}

void TIBP1Helper::SetOwnerPosition(std::function<int()> position) {
    m_ownerPosition = std::move(position);
    vx::MemTable& table = Table();
    // The handler captures this, so the table must not run it after the helper is gone. Calling
    // this again replaces the earlier handler.
    table.Handlers().beforePost = [this](vx::MemTable& t) {
        if (t.State() != vx::TableState::Insert || !m_ownerPosition)
            return;
        // Only inserts lacking IAH1RecNo are stamped; rows given a position keep it.
        if (t.FieldByName("IAH1RecNo").IsNull())
            t.SetFieldValue("IAH1RecNo", vx::Variant(m_ownerPosition()));
    };
}
