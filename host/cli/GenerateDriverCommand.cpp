// `generate-driver --institution N --dir DIR`: the driver project of one institution, written
// by the same engine as the institution window's generator, with the shipped templates and
// every target checked. The package file is looked for beside this program.
#include "app/HostApplication.h"
#include "app/HostDatabase.h"
#include "cli/Commands.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "errors/VxError.h"
#include "project/DriverProject.h"
#include "project/ProjectTemplates.h"

#include <charconv>
#include <filesystem>
#include <iostream>

namespace vx::host {

namespace {

int InstitutionId(const std::string& text) {
    int id = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
    if (ec != std::errc() || end != text.data() + text.size())
        throw VxError("保险机构ID必须是整数: " + text);
    return id;
}

driverproject::Institution ReadInstitution(HostDatabase& database, int id) {
    db::Query query(*database.Connection());
    query.SetText("select IAA01, IAA02, IAA03 from IAA1 where IAA01 = :IAA01");
    query.SetParam("IAA01", Variant(id));
    query.Open();
    if (!query.Next())
        throw VxError("保险机构(" + std::to_string(id) + ")不存在");
    return {id, query.Value("IAA02").AsText(), query.Value("IAA03").AsText()};
}

} // namespace

int RunGenerateDriverCommand(HostApplication& host, const CommandLine& line) {
    const std::optional<std::string> institution = line.Option("--institution");
    const std::optional<std::string> dir = line.Option("--dir");
    if (!institution || !dir || dir->empty())
        throw VxError("generate-driver 需要 --institution N 与 --dir DIR");
    const int id = InstitutionId(*institution);
    HostDatabase database(line.db, host.Settings().HomeDir(), host.Paths().BinPath);

    driverproject::ProjectRequest request;
    request.institution = ReadInstitution(database, id);
    // Refused before the folder is made: a code must not name a place outside it.
    driverproject::CheckCode(request.institution.code);
    request.folder = *dir;
    for (const driverproject::UnitGroup& group : driverproject::UnitGroups())
        request.units.insert(request.units.end(), group.units.begin(), group.units.end());
    request.mainTemplate = driverproject::MainUnitTemplate();
    request.projectTemplate = driverproject::ProjectTemplate();
    request.packageDir = std::filesystem::path(host.Paths().BinPath).lexically_normal().string();
    while (request.packageDir.size() > 1 && request.packageDir.back() == '/')
        request.packageDir.pop_back();
    // A script names a new folder; the window's browser only offers existing ones.
    std::filesystem::create_directories(*dir);
    for (const std::string& path : driverproject::WriteProject(request))
        std::cout << path << "\n";
    std::cout << "生成成功！" << std::endl;
    return 0;
}

} // namespace vx::host
