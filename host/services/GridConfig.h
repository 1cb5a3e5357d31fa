#pragma once
// The host's grid configuration service ("IVXGridConfig"): grid layouts kept in the table
// Core_GridLayouts of the host database, one per module, form, grid and user, so a layout
// saved in one run is there in the next. Editing shows GridLayoutDialog (or the editor a
// caller supplies).
#include "com/ComObject.h"
#include "com/ComPtr.h"
#include "hostapi/GridConfig.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace vx::db {
class Connection;
}

namespace vx::host {

class HostApplication;

struct GridLayoutKeyRecord {
    std::string module;
    std::string form;
    std::string grid;
    int userId = 0;
};

/// Reads and writes layouts with bound values; creates its table when a database lacks it.
class GridLayoutStore {
public:
    using ConnectionSource = std::function<std::shared_ptr<db::Connection>()>;
    explicit GridLayoutStore(ConnectionSource connection);

    std::optional<std::string> Load(const GridLayoutKeyRecord& key);
    /// Replaces the layout of the key.
    void Save(const GridLayoutKeyRecord& key, const std::string& layoutXml);
    void Remove(const GridLayoutKeyRecord& key);

private:
    db::Connection& Open();

    ConnectionSource m_connection;
    bool m_tableChecked = false;
};

/// Shows a layout to the user; true with the new text in `layoutXml` when it was changed.
using GridLayoutEditor = std::function<bool(VxHandle owner, std::string& layoutXml)>;

/// The dialog editor: GridLayoutDialog when a Qt application runs, else no change.
bool EditLayoutWithDialog(VxHandle owner, std::string& layoutXml);

class GridConfigService final : public hostapi::IVXGridConfig, public ComObjectBase {
public:
    GridConfigService(std::shared_ptr<GridLayoutStore> store, std::function<int()> userId,
                      GridLayoutEditor editor = EditLayoutWithDialog);
    VX_IMPLEMENT_IUNKNOWN

    HRESULT Version(double& version) override;
    HRESULT Name(std::string& name) override;
    HRESULT LastError(std::string& text) override;
    HRESULT GetModule(std::string& name) override;
    HRESULT SetModule(const std::string& name) override;
    HRESULT GetForm(std::string& name) override;
    HRESULT SetForm(const std::string& name) override;
    HRESULT GetGrid(std::string& name) override;
    HRESULT SetGrid(const std::string& name) override;
    HRESULT Layout(hostapi::TVXXMLNode** root) override;
    HRESULT EditLayout(VxHandle window, const std::string& layoutXml, int& changed) override;
    HRESULT DeleteLayout() override;

protected:
    void* FindInterface(const GUID& iid) override;

private:
    GridLayoutKeyRecord Key() const;
    HRESULT Fail(const std::string& text);

    std::shared_ptr<GridLayoutStore> m_store;
    std::function<int()> m_userId;
    GridLayoutEditor m_editor;
    GridLayoutKeyRecord m_key;
    ComPtr<hostapi::TVXXMLDocument> m_document; ///< keeps the node of Layout alive
    std::string m_lastError;
};

/// The factory the host registers under "IVXGridConfig"; each GetService gives a new service
/// object on the host's shared connection for the logged-in user.
ComPtr<IUnknown> MakeGridConfigFactory(HostApplication& host,
                                       GridLayoutStore::ConnectionSource connection);

} // namespace vx::host
