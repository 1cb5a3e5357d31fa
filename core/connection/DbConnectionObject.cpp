/*
 * Wraps a shared database connection in a reference-counted object that answers only IUnknown and
 * IVXDbConnection, so a host can pass the connection through the interface and each holder shares
 * it.
 */
#include "connection/DbConnectionObject.h"

#include "com/ComObject.h"
#include "hostapi/DbConnection.h"

namespace vx::core {
namespace {
class DbConnectionObject final : public hostapi::IVXDbConnection, public ComObjectBase {
public:
    explicit DbConnectionObject(std::shared_ptr<db::Connection> c) : m_connection(std::move(c)) {}
    VX_IMPLEMENT_IUNKNOWN
    std::shared_ptr<db::Connection> Connection() override { return m_connection; }

protected:
    void* FindInterface(const GUID& iid) override {
        if (iid == IID_IUnknown || iid == IidOf<hostapi::IVXDbConnection>())
            return static_cast<hostapi::IVXDbConnection*>(this);
        return nullptr;
    }

private:
    std::shared_ptr<db::Connection> m_connection;
};
} // namespace

ComPtr<IUnknown> MakeDbConnectionObject(std::shared_ptr<db::Connection> connection) {
    // Cast to IVXDbConnection first, so the IUnknown returned is the same pointer FindInterface
    // gives for both ids.
    return ComPtr<IUnknown>(
        static_cast<hostapi::IVXDbConnection*>(new DbConnectionObject(std::move(connection))));
}

} // namespace vx::core
