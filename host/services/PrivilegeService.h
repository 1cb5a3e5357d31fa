#pragma once
// The host's user-privilege service "IVXPrivileges" over the tables Core_Users, Core_Rights
// and Core_UserRights.
//
// Answers: an administrator (Core_Users.IsAdmin) holds every right. A window command is
// allowed when the user was granted its right node; a command without a node is refused. A
// named right is allowed when granted, and also when no node of that name exists at all (a
// right nobody defined restricts nobody; RightDefined tells the two apart).
#include "com/ComPtr.h"
#include "hostapi/Privileges.h"

#include <memory>
#include <set>
#include <string>
#include <utility>

namespace vx::db {
class Connection;
}

namespace vx::host {

class HostApplication;

struct UserRights {
    bool found = false;
    int userId = 0;
    std::string loginCode;
    std::string userName;
    int staffId = 0; ///< BCE01
    bool isAdmin = false;
    std::set<std::pair<std::string, int>> commands; ///< granted (module, command)
    std::set<std::string> names;                    ///< granted right names
    std::set<std::string> definedNames;             ///< every named right node

    bool CommandAllowed(const std::string& module, int command) const;
    bool NameAllowed(const std::string& name) const;
    bool NameDefined(const std::string& name) const;
};

/// The enabled user with `loginCode` (compared ignoring case) and his rights; found is false
/// when there is none. Throws the database's error.
UserRights LoadUserRights(db::Connection& connection, const std::string& loginCode);

ComPtr<hostapi::IVXPrivileges> MakeHostPrivileges(UserRights rights);

/// Looks the host's login (setting LoginCode, --user) up in Core_Users: the user's id, name
/// and staff values become the host's user record, and "IVXPrivileges" is registered. A
/// database without the user tables leaves the settings alone and answers no rights.
void AttachPrivileges(HostApplication& host);

} // namespace vx::host
