/*
 * Keeps grid layouts as XML text in a database table keyed by module, form, grid and user, and
 * exposes them through the IVXGridConfig service. A caller sets module, form and grid on a
 * GridConfigService. Each Layout, EditLayout or DeleteLayout call adds the current user id and
 * hands the key to GridLayoutStore, which runs bound SQL on the connection its source returns. The
 * factory creates one store and shares it with every service it hands out, so the table-creation
 * check runs once per factory. Exceptions below the interface become E_FAIL, and their text is
 * kept for LastError.
 */
#include "services/GridConfig.h"

#include "app/HostApplication.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "errors/VxError.h"
#include "ui/GridLayoutDialog.h"
#include "ui/WidgetHandles.h"
#include "xml/XmlDocument.h"

#include <QApplication>

namespace vx::host {

namespace {

constexpr const char* CreateTable =
    "create table if not exists Core_GridLayouts (Module varchar(64) not null, "
    "FormName varchar(128) not null, GridName varchar(128) not null, UserID integer not null, "
    "LayoutXml text not null, primary key (Module, FormName, GridName, UserID))";

// Every statement binds the same four parameters as the table's primary key, so a key selects at
// most one row.
void BindKey(db::Query& query, const GridLayoutKeyRecord& key) {
    query.SetParam("Module", Variant(key.module));
    query.SetParam("FormName", Variant(key.form));
    query.SetParam("GridName", Variant(key.grid));
    query.SetParam("UserID", Variant(key.userId));
}

constexpr const char* KeyCondition = " where Module = :Module and FormName = :FormName and "
                                     "GridName = :GridName and UserID = :UserID";

class GridConfigFactory final : public hostapi::IVXServiceFactory, public ComObjectBase {
public:
    GridConfigFactory(HostApplication& host, GridLayoutStore::ConnectionSource connection)
        : m_host(host), m_store(std::make_shared<GridLayoutStore>(std::move(connection))) {}
    VX_IMPLEMENT_IUNKNOWN

    HRESULT GetService(IUnknown** service, int, const std::string&, int&) override {
        if (!service)
            return E_POINTER;
        // The user id is asked of the host at each use, not once here, and is 0 when the host
        // cannot give user info. The caller receives the IVXGridConfig pointer with a reference
        // added.
        HostApplication* host = &m_host;
        auto userId = [host] {
            hostapi::VxUserInfo info;
            return Succeeded(host->GetUserInfo(info)) ? info.UserId : 0;
        };
        *service = static_cast<hostapi::IVXGridConfig*>(new GridConfigService(m_store, userId));
        (*service)->AddRef();
        return S_OK;
    }

protected:
    void* FindInterface(const GUID& iid) override {
        if (iid == IID_IUnknown || iid == IidOf<hostapi::IVXServiceFactory>())
            return static_cast<hostapi::IVXServiceFactory*>(this);
        return nullptr;
    }

private:
    HostApplication& m_host;
    std::shared_ptr<GridLayoutStore> m_store;
};

} // namespace

// --- store

GridLayoutStore::GridLayoutStore(ConnectionSource connection)
    : m_connection(std::move(connection)) {}

db::Connection& GridLayoutStore::Open() {
    // A connection is requested on every call; a missing source or a null connection throws, and
    // the service turns that into LastError.
    std::shared_ptr<db::Connection> connection = m_connection ? m_connection() : nullptr;
    if (!connection)
        throw VxError("没有数据库连接, 无法读写表格设置.");
    // The create statement runs once per store; later calls skip it.
    if (!m_tableChecked) {
        // Databases made before layouts were kept here lack the table.
        connection->Execute(CreateTable);
        m_tableChecked = true;
    }
    return *connection; // the connection source keeps it alive for the host's lifetime
}

std::optional<std::string> GridLayoutStore::Load(const GridLayoutKeyRecord& key) {
    db::Query query(Open());
    query.SetText(std::string("select LayoutXml from Core_GridLayouts") + KeyCondition);
    BindKey(query, key);
    query.Open();
    // No row for the key gives nullopt, which Layout reports as S_FALSE.
    if (!query.Next())
        return std::nullopt;
    return query.Value(0).AsText();
}

void GridLayoutStore::Save(const GridLayoutKeyRecord& key, const std::string& layoutXml) {
    db::Connection& connection = Open();
    // Joins a transaction the caller has open; otherwise the two statements commit together.
    std::optional<db::Transaction> transaction;
    // Deleting before inserting replaces the layout, because an insert alone would clash with the
    // primary key when a row exists. If either statement throws, Commit is never reached.
    if (!connection.InTransaction())
        transaction.emplace(connection);
    db::Query remove(connection);
    remove.SetText(std::string("delete from Core_GridLayouts") + KeyCondition);
    BindKey(remove, key);
    remove.ExecSQL();
    db::Query insert(connection);
    insert.SetText("insert into Core_GridLayouts (Module, FormName, GridName, UserID, LayoutXml) "
                   "values (:Module, :FormName, :GridName, :UserID, :LayoutXml)");
    BindKey(insert, key);
    insert.SetParam("LayoutXml", Variant(layoutXml));
    insert.ExecSQL();
    if (transaction)
        transaction->Commit();
}

void GridLayoutStore::Remove(const GridLayoutKeyRecord& key) {
    db::Query query(Open());
    query.SetText(std::string("delete from Core_GridLayouts") + KeyCondition);
    BindKey(query, key);
    query.ExecSQL();
}

// --- editor

bool EditLayoutWithDialog(VxHandle owner, std::string& layoutXml) {
    // Widget dialogs need a QApplication; under a QCoreApplication or QGuiApplication, or with
    // none, the cast yields null.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return false; // a console host has nobody to ask
    GridLayoutDialog dialog(layoutXml, WidgetFromHandle(owner));
    // A cancelled dialog and an accepted one with no edits both count as no change, so nothing
    // gets saved.
    if (dialog.exec() != QDialog::Accepted || !dialog.Edit().Changed())
        return false;
    layoutXml = dialog.Edit().ToXml();
    return true;
}

// --- service

GridConfigService::GridConfigService(std::shared_ptr<GridLayoutStore> store,
                                     std::function<int()> userId, GridLayoutEditor editor)
    : m_store(std::move(store)), m_userId(std::move(userId)), m_editor(std::move(editor)) {}

void* GridConfigService::FindInterface(const GUID& iid) {
    // Also answers IVXInterface, with the same pointer as IVXGridConfig.
    if (iid == IID_IUnknown || iid == IidOf<hostapi::IVXGridConfig>() ||
        iid == IidOf<hostapi::IVXInterface>())
        return static_cast<hostapi::IVXGridConfig*>(this);
    return nullptr;
}

HRESULT GridConfigService::Fail(const std::string& text) {
    m_lastError = text;
    return E_FAIL;
}

GridLayoutKeyRecord GridConfigService::Key() const {
    // The user id is filled in at each call, so a user switch between calls reaches another row;
    // without a user-id function the id is 0.
    GridLayoutKeyRecord key = m_key;
    key.userId = m_userId ? m_userId() : 0;
    return key;
}

HRESULT GridConfigService::Version(double& version) {
    version = 1.0;
    return S_OK;
}
HRESULT GridConfigService::Name(std::string& name) {
    name = "IVXGridConfig";
    return S_OK;
}
HRESULT GridConfigService::LastError(std::string& text) {
    text = m_lastError;
    return S_OK;
}
HRESULT GridConfigService::GetModule(std::string& name) {
    // The getters return only the names set by the setters; the user id is not among them.
    name = m_key.module;
    return S_OK;
}
HRESULT GridConfigService::SetModule(const std::string& name) {
    m_key.module = name;
    return S_OK;
}
HRESULT GridConfigService::GetForm(std::string& name) {
    name = m_key.form;
    return S_OK;
}
HRESULT GridConfigService::SetForm(const std::string& name) {
    m_key.form = name;
    return S_OK;
}
HRESULT GridConfigService::GetGrid(std::string& name) {
    name = m_key.grid;
    return S_OK;
}
HRESULT GridConfigService::SetGrid(const std::string& name) {
    m_key.grid = name;
    return S_OK;
}

HRESULT GridConfigService::Layout(hostapi::TVXXMLNode** root) {
    // The out pointer is cleared before any lookup, so it is null on every return but a successful
    // parse, including S_FALSE when nothing is stored.
    if (!root)
        return E_POINTER;
    *root = nullptr;
    try {
        const std::optional<std::string> text = m_store->Load(Key());
        if (!text)
            return S_FALSE;
        ComPtr<hostapi::TVXXMLDocument> document = core::CreateXmlDocument();
        // Stored text that fails to parse gives E_FAIL, with the parser's own error appended to
        // the message.
        if (Failed(document->LoadXML(*text))) {
            std::string error;
            document->LastError(error);
            return Fail("表格设置格式错误: " + error);
        }
        // The document is kept so the returned root belongs to a live document; each call replaces
        // the one kept before.
        m_document = document;
        return m_document->DocumentElement(root);
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
}

HRESULT GridConfigService::EditLayout(VxHandle window, const std::string& layoutXml, int& changed) {
    // changed is zeroed first, so it reads 0 on every path except a completed save.
    changed = 0;
    try {
        std::string text = layoutXml;
        // The editor works on a copy; when it is empty or reports no change, the call succeeds and
        // nothing is saved.
        if (!m_editor || !m_editor(window, text))
            return S_OK;
        m_store->Save(Key(), text);
        changed = 1;
        return S_OK;
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
}

HRESULT GridConfigService::DeleteLayout() {
    try {
        // Removing a key with no stored layout deletes nothing and still returns S_OK.
        m_store->Remove(Key());
        return S_OK;
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
}

ComPtr<IUnknown> MakeGridConfigFactory(HostApplication& host,
                                       GridLayoutStore::ConnectionSource connection) {
    return ComPtr<IUnknown>(static_cast<hostapi::IVXServiceFactory*>(
        new GridConfigFactory(host, std::move(connection))));
}

} // namespace vx::host
