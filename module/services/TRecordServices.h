#pragma once
// The module's answer to what the exchange records need beyond the table store: the database
// version (TVersionUtils), the operator (VXUserInfo), record-built query texts (CoreDM), the
// host log (AppBridge) and the module's own daily log (TLogWriter).
#include "records/RecordServices.h"

#include <cstdint>

namespace vx {

class TRecordServices final : public vx::core::IRecordServices {
public:
    int CompareDBVersion(const std::string& version) override;
    vx::core::RecordUser CurrentUser() override;
    void OpenText(const std::string& text, vx::MemTable& into) override;
    void WriteLog(int level, const std::string& source, const std::string& text,
                  const std::string& title) override;
    void WriteModuleLog(const std::string& message) override;
};

/// The lifecycle listener: installs the services on 0; on 1 removes them and drops the
/// payments helper's caches with them.
void RecordServicesListener(std::uint8_t event);

} // namespace vx
