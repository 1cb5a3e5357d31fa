#pragma once
// The part every extension component writes alike: a driver, the host's library object, the
// stand-ins of the tests. (The module's own extension object adds host checks and lifecycle
// commands on top and keeps its own frame.)
//
// Contract of an extension component:
// - Call order: its library's CreateInstance hands out the object with one reference; the
//   caller may read Initialized, Name and Version, calls Execute as often as it likes from one
//   thread, reads LastError after a result of 3, and releases its last reference; the
//   library's ReleaseInstance then ends the library's use.
// - Ownership: texts are copied in and out; an interface pointer handed out carries a
//   reference the receiver releases. The object deletes itself with its last reference.
// - Errors: nothing is thrown across the boundary. A method body runs through Guard (or
//   GuardCommand for Execute), which turns what it throws into a status, result 3 and the
//   last-error text as com/Boundary.h lays down.
#include "com/Boundary.h"
#include "com/ComObject.h"
#include "hostapi/Interfaces.h"

#include <string>
#include <utility>

namespace vx::hostapi {

static_assert(ExecResult::Failed == FailedResult, "one failure result on both sides");

/// Base of an object answering `View` (IVXExtention or an interface derived from it). It answers
/// QueryInterface for IUnknown, IVXInterface and IVXExtention (a derived class adds its other
/// views by overriding FindInterface), Name and Version from what it was given, LastError from
/// the text its guarded calls left, ModuleHandle 0, Initialized true, and ExecuteConstText 0.
template <class View = IVXExtention> class ExtensionObject : public View, public ComObjectBase {
public:
    VX_IMPLEMENT_IUNKNOWN

    HRESULT Version(double& version) override {
        version = m_version;
        return S_OK;
    }
    HRESULT Name(std::string& name) override {
        name = m_name;
        return S_OK;
    }
    HRESULT LastError(std::string& text) override {
        text = m_lastError;
        return S_OK;
    }
    HRESULT ModuleHandle(VxHandle& handle) override {
        handle = 0;
        return S_OK;
    }
    HRESULT Initialized(VxBool16& initialized) override {
        initialized = VX_TRUE16;
        return S_OK;
    }
    HRESULT ExecuteConstText(int, int, const std::string&, int& result) override {
        result = ExecResult::NothingToDo;
        return S_OK;
    }

    const std::string& LastErrorText() const { return m_lastError; }
    void SetLastError(std::string text) { m_lastError = std::move(text); }

protected:
    /// `rules` say what a failure of a guarded call answers (com/Boundary.h).
    ExtensionObject(std::string name, double version, BoundaryRules rules)
        : m_name(std::move(name)), m_version(version), m_rules(rules) {}

    void* FindInterface(const GUID& iid) override {
        if (iid == IID_IUnknown || iid == IidOf<IVXInterface>() || iid == IidOf<IVXExtention>())
            return static_cast<View*>(this);
        return nullptr;
    }

    /// Runs a method's body; what it throws becomes the status and the last error.
    template <class Body> HRESULT Guard(Body&& body) noexcept {
        return CallGuarded(m_rules, m_lastError, std::forward<Body>(body));
    }
    /// Runs Execute's body; a failure also makes `result` 3.
    template <class Body> HRESULT GuardCommand(int& result, Body&& body) noexcept {
        return CallGuarded(m_rules, m_lastError, result, std::forward<Body>(body));
    }

private:
    std::string m_name;
    double m_version;
    BoundaryRules m_rules;
    std::string m_lastError;
};

} // namespace vx::hostapi
