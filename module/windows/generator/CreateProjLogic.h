#pragma once
// What the driver project generator's dialog does, without widgets: the request it builds from
// the institution and the pages, and the generation with its messages. The texts themselves
// come from the generator's engine, which `vxhost generate-driver` shares.
#include "project/DriverProject.h"
#include "windows/common/ClerkContext.h"

#include <string>

namespace vx {

class CreateProjLogic {
public:
    static constexpr const char* Caption = "医保源码生成器";
    static constexpr const char* FolderControl = "edtFolder";

    /// `packageDir`: the folder of the system's package file (the host's program folder).
    CreateProjLogic(driverproject::Institution institution, std::string packageDir,
                    windows::ClerkUi ui);

    void SetUi(windows::ClerkUi ui) { m_ui = std::move(ui); }
    const driverproject::Institution& Institution() const { return m_request.institution; }
    /// What 生成源码 writes; the dialog keeps folder, units and templates up to date.
    driverproject::ProjectRequest& Request() { return m_request; }

    /// 生成源码: "请设置源码保存目录！" with the focus on the folder when none is set;
    /// otherwise the files are written and "生成成功！" is shown.
    void Generate();

private:
    driverproject::ProjectRequest m_request;
    windows::ClerkUi m_ui;
};

} // namespace vx
