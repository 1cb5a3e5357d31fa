#pragma once
// Reference-counting implementation helper for objects that expose interfaces.
#include "com/Com.h"

#include <atomic>

namespace vx {

/// Base for implementation classes. Derived classes answer QueryInterface through
/// `FindInterface`; the object deletes itself when the last reference goes, after
/// calling `BeforeDestroy` so that derived shutdown can still use virtual calls.
class ComObjectBase {
public:
    ComObjectBase() = default;
    ComObjectBase(const ComObjectBase&) = delete;
    ComObjectBase& operator=(const ComObjectBase&) = delete;
    virtual ~ComObjectBase() = default;

    std::uint32_t AddRefImpl() { return ++m_refCount; }
    std::uint32_t ReleaseImpl() {
        const std::uint32_t left = --m_refCount;
        if (left == 0) {
            // Keep the object alive while its shutdown hands out and drops references.
            m_refCount = 1;
            BeforeDestroy();
            delete this;
        }
        return left;
    }
    HRESULT QueryInterfaceImpl(const GUID& iid, void** object) {
        if (!object)
            return E_POINTER;
        *object = FindInterface(iid);
        if (!*object)
            return E_NOINTERFACE;
        AddRefImpl();
        return S_OK;
    }
    std::uint32_t RefCount() const { return m_refCount; }

protected:
    /// The interface pointer for `iid` (already cast), or nullptr.
    virtual void* FindInterface(const GUID& iid) = 0;
    /// Last chance for virtual calls before the destructor runs.
    virtual void BeforeDestroy() {}

private:
    std::atomic<std::uint32_t> m_refCount{0};
};

/// Implements IUnknown's three methods for a class deriving from interfaces and ComObjectBase.
#define VX_IMPLEMENT_IUNKNOWN                                                                      \
    vx::HRESULT QueryInterface(const vx::GUID& iid, void** object) override {                      \
        return QueryInterfaceImpl(iid, object);                                                    \
    }                                                                                              \
    std::uint32_t AddRef() override {                                                              \
        return AddRefImpl();                                                                       \
    }                                                                                              \
    std::uint32_t Release() override {                                                             \
        return ReleaseImpl();                                                                      \
    }

} // namespace vx
