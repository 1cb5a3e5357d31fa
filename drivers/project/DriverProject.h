#pragma once
// The driver project generator: from one insurance institution and two editable templates it
// writes the starting point of that institution's driver, a CMake project that builds against
// this system's package and loads in the module like any driver:
//   CMakeLists.txt      the library, the linked targets that are checked, the package's place
//   VXSI<code>.cpp      the two entry points, naming the component "VXSI.<code>"
//   uMain.h             the driver class, from the main-unit template
//   CMakePresets.json   from the project template, its placeholders replaced
//
// BuildProject only computes the texts; WriteProject checks the request and writes them, in
// that order, into the chosen folder. Failures are vx::VxError with the text the developer sees.
#include <string>
#include <vector>

namespace vx::driverproject {

/// The institution the driver serves (IAA01, IAA02, IAA03).
struct Institution {
    int id = 0;
    std::string code;
    std::string name;
};

/// Folders a project inside the team's source tree reaches its shared pieces through, relative
/// to the project's folder ("/" separated). All empty outside that tree.
struct PathPrefixes {
    std::string sharedUnits;    ///< the system's common sources
    std::string insuranceUnits; ///< the insurance sources beside the drivers
    std::string release;        ///< the built system: host, module, drivers, package files
    friend bool operator==(const PathPrefixes&, const PathPrefixes&) = default;
};

/// The folder name that marks the team's insurance source tree.
inline constexpr const char* TreeMarker = "Medicare";

/// The prefixes for a project in `folder`. Inside the tree (a path component exactly
/// "Medicare"), the shared units start as "../../Common/", the insurance units as "Common/" and
/// the release path as "../../../Release"; every folder below the marker puts one more "../" in
/// front of all three. `folder` may end in "/" or not: it counts as ending in one.
PathPrefixes ComputePrefixes(const std::string& folder);

/// A group of linked targets on the dialog's page "引用单元".
struct UnitGroup {
    std::string caption;
    std::vector<std::string> units;
};

/// The targets this system's package offers a driver, in their groups, all checked by default.
const std::vector<UnitGroup>& UnitGroups();

/// Exact lines of the main-unit template that take the institution; an edited line is left as
/// it is. The constant becomes `InSURE_NAME = "<name>";`, the ID line `IAA1Info.IAA01 = <id>;`
/// with the name as comment.
inline constexpr const char* NameConstantLine = "inline constexpr const char* InSURE_NAME = \"\";";
inline constexpr const char* InstitutionIdLine = "    IAA1Info.IAA01 = 7;";

/// Placeholders of the project template, replaced everywhere.
inline constexpr const char* GuidPlaceholder = "::::GUID";
inline constexpr const char* ProjectNamePlaceholder = "::::DPRNAME";
inline constexpr const char* ReleasePathPlaceholder = "::::VANTORIX_PATH";
inline constexpr const char* NamePlaceholder = "::::INSURE_NAME";

/// What one generation needs.
struct ProjectRequest {
    Institution institution;
    /// The folder the files go into; it must exist.
    std::string folder;
    /// Checked targets, in the order of UnitGroups.
    std::vector<std::string> units;
    std::string mainTemplate;
    std::string projectTemplate;
    /// Where this system's package file (VXInsuranceConfig.cmake) is: the host's program folder.
    std::string packageDir;
    /// Registry-format GUID for ::::GUID; empty: a new one.
    std::string guid;
};

struct GeneratedFile {
    std::string name;
    std::string text;
};

/// "VXSI" + code: the project, the target and the library's name.
std::string ProjectName(const std::string& code);
/// Raises when `code` cannot name files and a target inside the folder: empty, or holding "/",
/// "\\", "..", or a character other than letters, digits, "_", "-" and ".".
void CheckCode(const std::string& code);
/// How the project template's placeholders are escaped: by the template's language, told by its
/// first character ("{" JSON, "<" XML, anything else as it is).
enum class TemplateLanguage { Json, Xml, Plain };
TemplateLanguage LanguageOf(const std::string& projectTemplate);

/// The main unit: the template with the two exact lines replaced.
std::string MainUnit(const std::string& mainTemplate, const Institution& institution);
/// The project template with every placeholder replaced, escaped for its language.
std::string ProjectFile(const std::string& projectTemplate, const Institution& institution,
                        const std::string& releasePath, const std::string& guid);
/// CMakeLists.txt: one link line per checked target.
std::string CMakeLists(const ProjectRequest& request, const PathPrefixes& prefixes);
/// VXSI<code>.cpp: the entry points of the driver class.
std::string EntryUnit(const Institution& institution);

/// The four files in writing order; checks the code first.
std::vector<GeneratedFile> BuildProject(const ProjectRequest& request);
/// Checks the request ("请设置源码保存目录！" without a folder), writes the files into the
/// folder (existing ones replaced) and returns their paths. A write failure stops with the
/// system's message; files already written stay.
std::vector<std::string> WriteProject(const ProjectRequest& request);

/// A new GUID in registry format.
std::string NewGuid();

} // namespace vx::driverproject
