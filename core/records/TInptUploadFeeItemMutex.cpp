/*
 * Runs the unlock statement with the institution id first and the visit id second.
 */
#include "records/TInptUploadFeeItemMutex.h"

#include "tables/TableStore.h"

void TInptUploadFeeItemMutex::Unlock() {
    vx::core::TableStore().Execute(UnlockSql,
                                   {vx::Variant(m_institutionId), vx::Variant(m_visitId)});
}
