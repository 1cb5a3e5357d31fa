/*
 * Resolves the host's login to an enabled user and that user's rights, then publishes those rights
 * as one shared IVXPrivileges object. AttachPrivileges reaches the database through the host's
 * connection service and calls LoadUserRights. LoadUserRights runs three queries: the user, the
 * user's granted commands and right names, and every defined right name. The user's id, login,
 * name and staff id then override the host settings, and a factory handing out one HostPrivileges
 * is registered. Every module and right name goes through Key, so lookups match regardless of
 * ASCII case.
 */
#include "services/PrivilegeService.h"

#include "app/HostApplication.h"
#include "com/ComObject.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "hostapi/DbConnection.h"
#include "services/ServiceFactory.h"
#include "text/Utf8.h"

namespace vx::host {

using namespace hostapi;

namespace {

// Stores and looks up every set entry in one case, so "Billing" and "BILLING" are the same right.
std::string Key(const std::string& name) {
    return AsciiUpper(name);
}

// Keeps the UserRights it was built with, and Refresh does nothing, so its answers stay as loaded
// by AttachPrivileges.
class HostPrivileges final : public IVXPrivileges, public ComObjectBase {
public:
    explicit HostPrivileges(UserRights rights) : m_rights(std::move(rights)) {}
    VX_IMPLEMENT_IUNKNOWN

    HRESULT Version(double& version) override {
        version = 1.0;
        return S_OK;
    }
    HRESULT Name(std::string& name) override {
        name = "IVXPrivileges";
        return S_OK;
    }
    HRESULT LastError(std::string& text) override {
        text.clear();
        return S_OK;
    }
    HRESULT UserId(int& userId) override {
        userId = m_rights.userId;
        return S_OK;
    }
    HRESULT Refresh() override { return S_OK; }
    // The third argument is ignored; only the module and the command number decide.
    HRESULT CommandRight(int command, const std::string& module, int, int& allowed) override {
        allowed = m_rights.CommandAllowed(module, command) ? 1 : 0;
        return S_OK;
    }
    HRESULT RightByName(const std::string& name, int& allowed) override {
        allowed = m_rights.NameAllowed(name) ? 1 : 0;
        return S_OK;
    }
    HRESULT RightDefined(const std::string& name, int& exists) override {
        exists = m_rights.NameDefined(name) ? 1 : 0;
        return S_OK;
    }
    // Names come in the set's sorted upper-case order, each followed by a newline; a user with no
    // named rights gets an empty string.
    HRESULT RightNames(std::string& names) override {
        names.clear();
        for (const std::string& name : m_rights.names)
            names += name + "\n";
        return S_OK;
    }

protected:
    void* FindInterface(const GUID& iid) override {
        if (iid == IID_IUnknown || iid == IidOf<IVXInterface>() || iid == IidOf<IVXPrivileges>())
            return static_cast<IVXPrivileges*>(this);
        return nullptr;
    }

private:
    UserRights m_rights;
};

} // namespace

bool UserRights::CommandAllowed(const std::string& module, int command) const {
    return isAdmin || commands.count({Key(module), command}) > 0;
}
bool UserRights::NameAllowed(const std::string& name) const {
    // For example, "EXPORT" with no row in Core_Rights is allowed for anyone, while a defined but
    // ungranted "EXPORT" is refused unless the user is an administrator.
    return isAdmin || names.count(Key(name)) > 0 || !NameDefined(name);
}
bool UserRights::NameDefined(const std::string& name) const {
    return definedNames.count(Key(name)) > 0;
}

UserRights LoadUserRights(db::Connection& connection, const std::string& loginCode) {
    UserRights rights;
    rights.loginCode = loginCode;
    db::Query user(connection, true);
    user.SetText("select UserID, LoginCode, UserName, BCE01, IsAdmin from Core_Users "
                 "where upper(LoginCode) = upper(:Login) and ENABL = 1");
    user.SetParam("Login", Variant(loginCode));
    user.Open();
    // With no enabled match, found stays false, the caller's login is kept and every set is empty,
    // so every command is refused and only undefined names pass.
    if (!user.Next())
        return rights;
    rights.found = true;
    rights.userId = user.Value(0).AsInt();
    rights.loginCode = user.Value(1).AsText();
    rights.userName = user.Value(2).AsText();
    // A null BCE01 becomes 0, which AttachPrivileges takes as "no staff id" and so leaves
    // Value.Empid untouched.
    rights.staffId = user.Value(3).IsNull() ? 0 : user.Value(3).AsInt();
    rights.isAdmin = user.Value(4).AsInt() != 0;

    db::Query granted(connection, true);
    granted.SetText("select r.Module, r.Command, r.RightName from Core_Rights r "
                    "join Core_UserRights u on u.RightID = r.RightID where u.UserID = :UserID");
    granted.SetParam("UserID", Variant(rights.userId));
    granted.Open();
    // One right row can carry a command, a name or both; each non-null part goes into its own set
    // independently.
    while (granted.Next()) {
        if (!granted.Value(1).IsNull())
            rights.commands.insert({Key(granted.Value(0).AsText()), granted.Value(1).AsInt()});
        if (!granted.Value(2).IsNull())
            rights.names.insert(Key(granted.Value(2).AsText()));
    }
    // Loads the names of all users' rights, because NameAllowed must tell an ungranted name from
    // one nobody defined.
    db::Query defined(connection, true);
    defined.SetText("select RightName from Core_Rights where RightName is not null");
    defined.Open();
    while (defined.Next())
        rights.definedNames.insert(Key(defined.Value(0).AsText()));
    return rights;
}

ComPtr<IVXPrivileges> MakeHostPrivileges(UserRights rights) {
    return ComPtr<IVXPrivileges>(new HostPrivileges(std::move(rights)));
}

void AttachPrivileges(HostApplication& host) {
    UserRights rights;
    const std::string login = host.Settings().Get("LoginCode");
    // A missing connection service, connection or Core_Users table leaves the default rights; a
    // database error is logged at level 5 and treated the same, so registration below still
    // happens.
    try {
        ComPtr<IVXDbConnection> shared;
        if (host.Services().connection)
            shared = host.Services().connection().As<IVXDbConnection>();
        std::shared_ptr<db::Connection> connection = shared ? shared->Connection() : nullptr;
        if (connection && connection->HasTable("Core_Users"))
            rights = LoadUserRights(*connection, login);
    } catch (const std::exception& e) {
        host.Log().Write(5, "vxhost", "权限", "读取用户权限", e.what());
    }
    if (rights.found) {
        HostSettings& settings = host.Settings();
        settings.Override("UserId", std::to_string(rights.userId));
        settings.Override("LoginCode", rights.loginCode);
        settings.Override("UserName", rights.userName);
        settings.Override("Value.EmpName", rights.userName);
        if (rights.staffId != 0)
            settings.Override("Value.Empid", std::to_string(rights.staffId));
    } else {
        host.Log().Write(0, "vxhost", "权限", "读取用户权限",
                         "用户[" + login + "]不存在, 没有权限");
    }
    // Registered even when the user was not found, so callers always get an object, then one
    // holding no rights.
    host.Services().serviceFactories["IVXPrivileges"] =
        MakeSharedServiceFactory(ComPtr<IUnknown>(MakeHostPrivileges(std::move(rights)).Get()));
}

} // namespace vx::host
