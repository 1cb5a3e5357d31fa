#pragma once
// What the module knows of "its" application: the title, window and icon the host lent it.
#include "com/Com.h"

#include <string>

namespace vx {

class ModuleApplication {
public:
    static ModuleApplication& Instance();
    void Adopt(const std::string& title, vx::VxHandle handle, vx::VxHandle icon) {
        m_title = title;
        m_handle = handle;
        m_icon = icon;
    }
    const std::string& Title() const { return m_title; }
    vx::VxHandle Handle() const { return m_handle; }
    vx::VxHandle Icon() const { return m_icon; }

private:
    std::string m_title;
    vx::VxHandle m_handle = 0;
    vx::VxHandle m_icon = 0;
};

} // namespace vx
