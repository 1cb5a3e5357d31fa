/*
 * Declares a scripted host application and its library for unit tests. A test sets the public
 * answer fields before running code under test, then reads the recorded vectors afterwards.
 * FakeHost owns one FakeLibrary and hands it out through GetLibrary; the library keeps a reference
 * back to the host so its QueryFlag lands in the host's calls. The library's public maps answer
 * lookups by name or number.
 */
#pragma once
// An in-process host for unit tests: records every call and answers from public fields.
#include "com/ComObject.h"
#include "com/ComPtr.h"
#include "hostapi/ExtensionObject.h"
#include "hostapi/Interfaces.h"
#include "hostapi/Xml.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace vx::test {

// Declared ahead because FakeHost holds a ComPtr<FakeLibrary> before the class is defined.
class FakeLibrary;

class FakeHost final : public hostapi::IVxApplication, public ComObjectBase {
public:
    FakeHost();
    ~FakeHost() override;
    VX_IMPLEMENT_IUNKNOWN

    // Scripted answers
    std::string name = "Vantorix";
    double version = 1.6;
    hostapi::VxSystemInfo systemInfo{"测试主程序", 1, 2, 3, 4};
    hostapi::VxConfigInfo configInfo;
    hostapi::VxUserInfo userInfo{7, "clerk", "张三", ""};
    hostapi::VxPathInfo pathInfo{"/tmp/vx/work/", "/tmp/vx/bin/", "/tmp/vx/temp/",
                                 "/tmp/vx/config/"};
    hostapi::VxFontInfo fontInfo;
    // False makes GetLibrary answer a null library.
    bool provideLibrary = true;
    // Written into the result of every MessageBox call.
    int messageBoxAnswer = hostapi::MsgResult::Ok;
    bool inputConfirmed = true;
    std::string inputAnswer;
    // When true, InputBox returns E_FAIL and leaves its outputs untouched.
    bool inputBoxFails = false;
    /// Services by name; absent names answer null with an error text.
    std::map<std::string, ComPtr<IUnknown>> services;
    std::map<std::string, ComPtr<IUnknown>> extensionModules;
    /// Components (drivers) that LoadComponent hands out by file name; other names fail.
    std::map<std::string, ComPtr<hostapi::IVXExtention>> components;
    // Written by SetOption: the option number maps to its flag as decimal text.
    std::map<int, std::string> options;

    // What happened
    std::vector<std::string> calls;
    // Each MessageBox argument, in call order.
    std::vector<hostapi::VxMsgInfo> messages;
    std::vector<hostapi::VxFormInfo> formNotifications;
    // Pairs of action code and text from WaitIndicator, with an empty text when none was passed.
    std::vector<std::pair<int, std::string>> waitActions;
    bool WasCalled(const std::string& call) const;

    // Gives tests the library to script, without going through GetLibrary.
    FakeLibrary& Library() { return *m_library; }

    HRESULT Version(double& v) override;
    HRESULT Name(std::string& n) override;
    HRESULT LastError(std::string& text) override;
    HRESULT GetSystemInfo(hostapi::VxSystemInfo& info) override;
    HRESULT GetConfigInfo(hostapi::VxConfigInfo& info) override;
    HRESULT GetUserInfo(hostapi::VxUserInfo& info) override;
    HRESULT GetPathInfo(hostapi::VxPathInfo& info) override;
    HRESULT GetFontInfo(hostapi::VxFontInfo& info) override;
    HRESULT SetOption(int option, VxBool16 flag) override;
    HRESULT GetExtensionModule(const std::string& n, std::string& error,
                               IUnknown** object) override;
    HRESULT GetServiceObject(const std::string& n, std::string& error, IUnknown** object) override;
    HRESULT GetLibrary(IUnknown** library, int reserved, std::string& text) override;
    HRESULT LoadComponent(const std::string& fileName, std::string& error,
                          hostapi::IVXExtention** component) override;
    HRESULT ReleaseComponent(const std::string& fileName, std::string& text, int& value) override;
    HRESULT NotifyForm(const hostapi::VxFormInfo& info) override;
    HRESULT WaitIndicator(VxHandle window, const std::string* text, int action) override;
    HRESULT MessageBox(const hostapi::VxMsgInfo& info, int& result) override;
    HRESULT InputBox(const std::string& caption, const std::string& prompt, std::string& value,
                     VxBool16& confirmed) override;

protected:
    void* FindInterface(const GUID& iid) override;

private:
    // Created in the constructor and kept for the host's lifetime; GetLibrary gives callers extra
    // references to it.
    ComPtr<FakeLibrary> m_library;
};

class FakeLibrary final : public hostapi::ExtensionObject<hostapi::IVXLibrary3> {
public:
    explicit FakeLibrary(FakeHost& host);

    double version = 3.0;
    bool isVersion3 = true; ///< answers the IVXLibrary3 query
    // QueryFlag answers from this map, with 0 for absent names.
    std::map<std::string, int> flags;
    std::map<std::string, std::string> options; ///< ReadOption
    std::map<std::string, std::string> userValues;
    std::map<int, std::string> sqlTexts;
    int connectionMode = 2;
    bool debugMode = false;
    std::string connectionString;
    ComPtr<IUnknown> connectionObject;
    ComPtr<IUnknown> slaveConnection;
    // Computes the code InputCode returns from the text and kind; when empty, the code is an empty
    // string.
    std::function<std::string(const std::string&, int)> inputCode;
    struct LogEntry {
        int level;
        std::string module, source, title, text;
    };
    // Every WriteLog call in order, searched by HasLog.
    std::vector<LogEntry> log;
    // The kind of each InputCode call, recorded even when inputCode is empty.
    std::vector<int> inputCodeKinds;
    bool HasLog(int level, const std::string& title) const;

    HRESULT Version(double& v) override;
    HRESULT Execute(int code, int param, std::string& text, int& result) override;
    HRESULT ConnectionObject(IUnknown** connection) override;
    HRESULT ConnectionMode(int& mode) override;
    HRESULT ConnectionString(std::string& text) override;
    HRESULT DebugMode(VxBool16& debug) override;
    HRESULT ResourceModule(VxHandle& module) override;
    HRESULT NewXMLDocument(hostapi::TVXXMLDocument** document) override;
    HRESULT SQLText(int sqlNumber, std::string& text) override;
    HRESULT TextResource(const std::string& n, int reserved, std::string& text) override;
    HRESULT UserValue(const std::string& n, std::string& value) override;
    HRESULT WriteLog(int level, const std::string& module, const std::string& source,
                     const std::string& title, const std::string& text) override;
    HRESULT InputCode(const std::string& text, int kind, std::string& code, int flag) override;
    int QueryFlag(const std::string& n) override;
    int ReadOption(const std::string& n, std::string& value) override;
    std::string MachineName() override { return "VXTEST"; }
    std::string MachineAddress() override { return "127.0.0.1"; }
    HRESULT SlaveConnection(IUnknown** connection) override;

protected:
    void* FindInterface(const GUID& iid) override;

private:
    // A plain reference, so the library must not be used after its host is destroyed.
    FakeHost& m_host;
};

/// A service factory handing out one fixed service object.
ComPtr<IUnknown> MakeServiceFactory(ComPtr<IUnknown> service);

} // namespace vx::test
