/*
 * Reads the database name and the institutions for the frame check window, and builds its status
 * line from them.
 */
#include "windows/framecheck/FrameCheckLogic.h"

#include "data/DataPort.h"

namespace vx {

FrameCheckLogic::FrameCheckLogic(std::unique_ptr<data::DataPort> data) : m_data(std::move(data)) {}

FrameCheckLogic::~FrameCheckLogic() = default;

void FrameCheckLogic::Load() {
    m_database = m_data->DatabaseName();
    m_data->Rows(2251, {}, m_institutions);
}

// A table that is not active counts as 0 institutions.
std::string FrameCheckLogic::Summary() const {
    return "数据库: " + m_database + "，保险机构 " +
           std::to_string(m_institutions.Active() ? m_institutions.RecordCount() : 0) + " 个";
}

} // namespace vx
