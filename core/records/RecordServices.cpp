/*
 * Holds the process-wide record services in one shared pointer and supplies the default column
 * check. RecordServices throws when nothing is installed; RecordServicesPtr returns null instead,
 * for callers that can do without the services.
 */
#include "records/RecordServices.h"

#include "errors/VxError.h"

#include <algorithm>
#include <cctype>

namespace vx::core {

namespace {
std::shared_ptr<IRecordServices>& Installed() {
    static std::shared_ptr<IRecordServices> services;
    return services;
}
} // namespace

std::shared_ptr<IRecordServices> InstallRecordServices(std::shared_ptr<IRecordServices> services) {
    std::shared_ptr<IRecordServices> previous = std::move(Installed());
    Installed() = std::move(services);
    return previous;
}

bool IRecordServices::HasColumn(const std::string& table, const std::string& column) {
    // The table name goes into the statement text, so only a non-empty run of letters, digits and
    // underscores passes: "VAE1_x" does, while "VAE1 x" throws.
    const bool identifier =
        !table.empty() && std::all_of(table.begin(), table.end(),
                                      [](unsigned char c) { return std::isalnum(c) || c == '_'; });
    if (!identifier)
        throw VxError("无效的表名: " + table);
    MemTable columns;
    OpenText("select * from " + table + " where 1 = 0", columns);
    return columns.FindField(column) != nullptr;
}

IRecordServices& RecordServices() {
    IRecordServices* services = Installed().get();
    if (!services)
        throw VxError("交易记录服务未安装，无法读取数据库。");
    return *services;
}

IRecordServices* RecordServicesPtr() {
    return Installed().get();
}

} // namespace vx::core
