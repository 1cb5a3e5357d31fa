#include "windows/framecheck/FrameCheckLogic.h"

#include "data/TCoreDM.h"

namespace vx {

void FrameCheckLogic::Load() {
    TCoreDM& dm = CoreDM();
    m_database = dm.MainConnection().DatabaseName();
    dm.OpenSQLNumberIntoMemTable(m_institutions, 2251, nullptr, false, true, false);
}

std::string FrameCheckLogic::Summary() const {
    return "数据库: " + m_database + "，保险机构 " +
           std::to_string(m_institutions.Active() ? m_institutions.RecordCount() : 0) + " 个";
}

} // namespace vx
