#pragma once
// COM-like object model shared by host, module and drivers.
// Interfaces are abstract classes whose virtual methods keep the documented order.
// Every peer is built from this tree, so records are plain structs with owning members.
#include <atomic>
#include <compare>
#include <cstdint>
#include <string>

namespace vx {

using HRESULT = std::int32_t;
constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
constexpr HRESULT E_UNEXPECTED = static_cast<HRESULT>(0x8000FFFFu);

inline bool Succeeded(HRESULT hr) {
    return hr >= 0;
}
inline bool Failed(HRESULT hr) {
    return hr < 0;
}

/// 16-bit boolean as the host interfaces pass it: -1 true, 0 false.
using VxBool16 = std::int16_t;
constexpr VxBool16 VX_TRUE16 = -1;
constexpr VxBool16 VX_FALSE16 = 0;

/// Window, icon and module handles cross the boundary as opaque integers.
using VxHandle = std::uintptr_t;

struct GUID {
    std::uint32_t Data1 = 0;
    std::uint16_t Data2 = 0;
    std::uint16_t Data3 = 0;
    std::uint8_t Data4[8] = {};
    friend bool operator==(const GUID&, const GUID&) = default;
};

/// Parses "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"; throws std::invalid_argument otherwise.
GUID ParseGuid(std::string_view text);
std::string GuidToString(const GUID& guid);

class IUnknown {
public:
    virtual HRESULT QueryInterface(const GUID& iid, void** object) = 0;
    virtual std::uint32_t AddRef() = 0;
    virtual std::uint32_t Release() = 0;

protected:
    ~IUnknown() = default;
};

/// Declares the interface identifier of an interface type: `VX_INTERFACE_ID(IFoo, "{...}")`.
template <class T> struct InterfaceId;
#define VX_INTERFACE_ID(Interface, text)                                                           \
    template <> struct vx::InterfaceId<Interface> {                                                \
        static const vx::GUID& Get() {                                                             \
            static const vx::GUID id = vx::ParseGuid(text);                                        \
            return id;                                                                             \
        }                                                                                          \
    }

template <class T> const GUID& IidOf() {
    return InterfaceId<T>::Get();
}

extern const GUID IID_IUnknown;

} // namespace vx
