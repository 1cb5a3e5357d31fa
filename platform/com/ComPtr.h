#pragma once
// Owning interface pointer: AddRef on copy, Release on destruction.
#include "com/Com.h"

#include <utility>

namespace vx {

template <class T> class ComPtr {
public:
    ComPtr() = default;
    ComPtr(std::nullptr_t) {}
    /// Takes a new reference to `raw`.
    explicit ComPtr(T* raw) : m_ptr(raw) {
        if (m_ptr)
            m_ptr->AddRef();
    }
    ComPtr(const ComPtr& other) : ComPtr(other.m_ptr) {}
    ComPtr(ComPtr&& other) noexcept : m_ptr(std::exchange(other.m_ptr, nullptr)) {}
    template <class U> ComPtr(const ComPtr<U>& other) : ComPtr(static_cast<T*>(other.Get())) {}
    ~ComPtr() { Reset(); }

    ComPtr& operator=(ComPtr other) noexcept {
        std::swap(m_ptr, other.m_ptr);
        return *this;
    }

    /// Adopts a pointer whose reference the caller already owns.
    static ComPtr Attach(T* raw) {
        ComPtr p;
        p.m_ptr = raw;
        return p;
    }
    T* Detach() { return std::exchange(m_ptr, nullptr); }

    void Reset() {
        if (T* p = std::exchange(m_ptr, nullptr))
            p->Release();
    }
    T* Get() const { return m_ptr; }
    T* operator->() const { return m_ptr; }
    T& operator*() const { return *m_ptr; }
    explicit operator bool() const { return m_ptr != nullptr; }

    /// For out parameters: releases the current pointer and hands out its slot.
    T** Put() {
        Reset();
        return &m_ptr;
    }

    /// QueryInterface for another interface; an empty pointer when not supported.
    template <class U> ComPtr<U> As() const {
        ComPtr<U> result;
        if (m_ptr) {
            void* raw = nullptr;
            if (Succeeded(m_ptr->QueryInterface(IidOf<U>(), &raw)) && raw)
                result = ComPtr<U>::Attach(static_cast<U*>(raw));
        }
        return result;
    }

private:
    T* m_ptr = nullptr;
};

/// Hands a new reference out through an out parameter (null stays null).
template <class T> void CopyTo(const ComPtr<T>& value, T** out) {
    *out = value.Get();
    if (*out)
        (*out)->AddRef();
}

} // namespace vx
