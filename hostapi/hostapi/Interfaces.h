#pragma once
// The host interfaces: the one contract between the host, the module and the drivers.
//
// Contract for every method: it returns an HRESULT; a failing one means the callee's
// LastError (where it has one) or the out text explains why. Out parameters are written only
// on success. Interface pointers handed out carry a reference the caller must Release
// (use vx::ComPtr). Methods keep the documented order; the comment "pos N" gives the
// original method position where callers rely on it. Strings are UTF-8.
#include "com/Com.h"
#include "hostapi/Records.h"

#include <string>

namespace vx::hostapi {

class TVXXMLDocument;

/// pos 3..5, shared by the host, its library object, the module and the drivers.
class IVXInterface : public IUnknown {
public:
    virtual HRESULT Version(double& version) = 0;     // pos 3
    virtual HRESULT Name(std::string& name) = 0;      // pos 4
    virtual HRESULT LastError(std::string& text) = 0; // pos 5
};

/// Result codes of Execute.
namespace ExecResult {
constexpr int NothingToDo = 0;
constexpr int Done = 1;
constexpr int NotHandled = 2;
constexpr int Failed = 3;
} // namespace ExecResult

/// An extension component: this module, an insurance driver, the host's library object.
/// Call order: the host creates it through CreateInstance, checks Initialized, then calls
/// Execute as often as it likes, and finally releases the last reference.
class IVXExtention : public IVXInterface {
public:
    virtual HRESULT ModuleHandle(VxHandle& handle) = 0;     // pos 6
    virtual HRESULT Initialized(VxBool16& initialized) = 0; // pos 7
    /// `text` goes in and, for commands that answer, comes back out.
    virtual HRESULT Execute(int code, int param, std::string& text, int& result) = 0; // pos 8
    virtual HRESULT ExecuteConstText(int code, int param, const std::string& text,
                                     int& result) = 0; // pos 9
};

/// The host application as the module sees it.
class IVxApplication : public IVXInterface {
public:
    virtual HRESULT GetSystemInfo(VxSystemInfo& info) = 0;    // pos 6
    virtual HRESULT GetConfigInfo(VxConfigInfo& info) = 0;    // pos 7
    virtual HRESULT GetUserInfo(VxUserInfo& info) = 0;        // pos 8
    virtual HRESULT GetPathInfo(VxPathInfo& info) = 0;        // pos 9
    virtual HRESULT GetFontInfo(VxFontInfo& info) = 0;        // pos 10
    virtual HRESULT SetOption(int option, VxBool16 flag) = 0; // pos 12
    /// Another extension component the host has loaded ("Vx.Insurance", "Vx.Print"); null with
    /// the reason in `error` when there is none.
    virtual HRESULT GetExtensionModule(const std::string& name, std::string& error,
                                       IUnknown** object) = 0; // pos 13
    /// A service factory (see IVXServiceFactory); null when the service is not available.
    virtual HRESULT GetServiceObject(const std::string& name, std::string& error,
                                     IUnknown** object) = 0; // pos 14
    /// The host's library object (query it for IVXLibrary2).
    virtual HRESULT GetLibrary(IUnknown** library, int reserved, std::string& text) = 0; // pos 17
    /// Loads a component (a driver) by bare file name from the program folder.
    virtual HRESULT LoadComponent(const std::string& fileName, std::string& error,
                                  IVXExtention** component) = 0; // pos 18
    virtual HRESULT ReleaseComponent(const std::string& fileName, std::string& text,
                                     int& value) = 0;       // pos 19
    virtual HRESULT NotifyForm(const VxFormInfo& info) = 0; // pos 20
    virtual HRESULT WaitIndicator(VxHandle window, const std::string* text,
                                  int action) = 0;                      // pos 21
    virtual HRESULT MessageBox(const VxMsgInfo& info, int& result) = 0; // pos 22
    virtual HRESULT InputBox(const std::string& caption, const std::string& prompt,
                             std::string& value, VxBool16& confirmed) = 0; // pos 23
};

/// The factory a service name resolves to; asked once more for the service itself.
class IVXServiceFactory : public IUnknown {
public:
    virtual HRESULT GetService(IUnknown** service, int reserved, const std::string& name,
                               int& value) = 0; // pos 9 of the original factory
};

/// The host's library object, first version.
class IVXLibrary : public IVXExtention {
public:
    virtual HRESULT ConnectionObject(IUnknown** connection) = 0;   // pos 12
    virtual HRESULT ConnectionMode(int& mode) = 0;                 // pos 13: 1 shared object
    virtual HRESULT ConnectionString(std::string& text) = 0;       // pos 14
    virtual HRESULT DebugMode(VxBool16& debug) = 0;                // pos 15
    virtual HRESULT ResourceModule(VxHandle& module) = 0;          // pos 20
    virtual HRESULT NewXMLDocument(TVXXMLDocument** document) = 0; // pos 22
    /// Texts of missing or empty statements contain "为空" or "不存在".
    virtual HRESULT SQLText(int sqlNumber, std::string& text) = 0; // pos 26
    virtual HRESULT TextResource(const std::string& name, int reserved,
                                 std::string& text) = 0; // pos 35
    /// "Empid", "EmpName", "EmpNo", "DBVer".
    virtual HRESULT UserValue(const std::string& name, std::string& value) = 0; // pos 36
    virtual HRESULT WriteLog(int level, const std::string& module, const std::string& source,
                             const std::string& title, const std::string& text) = 0; // pos 37
};

class IVXLibrary2 : public IVXLibrary {
public:
    virtual HRESULT InputCode(const std::string& text, int kind, std::string& code,
                              int flag) = 0; // pos 52
    /// 1 when the flag is set.
    virtual int QueryFlag(const std::string& name) = 0; // pos 62
    /// 1 when the option exists.
    virtual int ReadOption(const std::string& name, std::string& value) = 0; // pos 63
    virtual std::string MachineName() = 0;                                   // pos 75
    virtual std::string MachineAddress() = 0;                                // pos 76
};

class IVXLibrary3 : public IVXLibrary2 {
public:
    /// A second connection for read-only work, or null.
    virtual HRESULT SlaveConnection(IUnknown** connection) = 0; // pos 81
};

/// Checks a right of the logged-in user.
class IVXCheckUser : public IUnknown {
public:
    /// `granted` non-zero when the user holds the right; `prompt` -1 lets the host ask for a
    /// supervisor's login.
    virtual HRESULT CheckRight(const std::string& rightName, VxBool16 prompt,
                               VxBool16& granted) = 0; // pos 3
};

class IVXGridConfig;
class IVXDataPicker;
class IVXFindDialog;
class IVXPrivileges;
class IVXPrint;
class IVXPrint2;
class IVXExpression;
class IVXField;

} // namespace vx::hostapi

VX_INTERFACE_ID(vx::hostapi::IVXInterface, "{50A2A15F-9AB2-4DCC-BD6E-2D9C1FF5CD1A}");
VX_INTERFACE_ID(vx::hostapi::IVXExtention, "{B9C815F5-CED8-4530-94DD-5DC48B5384FA}");
VX_INTERFACE_ID(vx::hostapi::IVxApplication, "{D22F1CD6-D74E-4E16-BE8E-F952FA13A856}");
VX_INTERFACE_ID(vx::hostapi::IVXLibrary, "{6B751CCE-DCFA-48E0-883E-3E3CB65CB9C4}");
VX_INTERFACE_ID(vx::hostapi::IVXLibrary2, "{16A9CB12-DACE-48FC-A7F9-CD091F68D24A}");
VX_INTERFACE_ID(vx::hostapi::IVXLibrary3, "{05908F70-BED6-4586-BF72-CE88EC0605C9}");
VX_INTERFACE_ID(vx::hostapi::IVXCheckUser, "{60F63B77-E634-4CDF-B8BB-F102AA846A78}");
VX_INTERFACE_ID(vx::hostapi::IVXServiceFactory, "{7C1D5E0B-3F57-4C59-9A2E-1B8E4C0D6A11}");
