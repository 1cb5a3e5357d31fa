/*
 * Builds a ProjectRequest from an institution and the generator's templates, then writes the
 * driver project when asked, reporting through the ClerkUi.
 */
#include "windows/generator/CreateProjLogic.h"

#include "errors/VxError.h"
#include "project/ProjectTemplates.h"

namespace vx {

CreateProjLogic::CreateProjLogic(driverproject::Institution institution, std::string packageDir,
                                 windows::ClerkUi ui)
    : m_ui(std::move(ui)) {
    m_request.institution = std::move(institution);
    // Every unit of every group starts in the request, matching the dialog's lists, which start
    // fully ticked.
    for (const driverproject::UnitGroup& group : driverproject::UnitGroups())
        m_request.units.insert(m_request.units.end(), group.units.begin(), group.units.end());
    m_request.mainTemplate = driverproject::MainUnitTemplate();
    m_request.projectTemplate = driverproject::ProjectTemplate();
    // Trailing slashes are dropped, so "/opt/host/" becomes "/opt/host". A lone "/" is kept.
    while (packageDir.size() > 1 && packageDir.back() == '/')
        packageDir.pop_back();
    m_request.packageDir = std::move(packageDir);
}

void CreateProjLogic::Generate() {
    // The focus request comes before the throw, because the throw ends Generate before anything is
    // written.
    if (m_request.folder.empty()) {
        if (m_ui.focus)
            m_ui.focus(FolderControl);
        throw VxError("请设置源码保存目录！");
    }
    driverproject::WriteProject(m_request);
    if (m_ui.inform)
        m_ui.inform("生成成功！", Caption);
}

} // namespace vx
