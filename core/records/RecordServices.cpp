#include "records/RecordServices.h"

#include "errors/VxError.h"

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
