/*
 * Keeps one process-wide store in a function-local static shared pointer: InstallTableStore swaps
 * it and returns the old one, TableStore throws VxError when none is set, and TableStorePtr
 * returns null instead.
 */
#include "tables/TableStore.h"

#include "errors/VxError.h"

namespace vx::core {

namespace {
std::shared_ptr<ITableStore>& Installed() {
    static std::shared_ptr<ITableStore> store;
    return store;
}
} // namespace

std::shared_ptr<ITableStore> InstallTableStore(std::shared_ptr<ITableStore> store) {
    std::shared_ptr<ITableStore> previous = std::move(Installed());
    Installed() = std::move(store);
    return previous;
}

ITableStore& TableStore() {
    ITableStore* store = Installed().get();
    if (!store)
        throw VxError("数据访问服务未安装，无法读写保险表。");
    return *store;
}

ITableStore* TableStorePtr() {
    return Installed().get();
}

} // namespace vx::core
