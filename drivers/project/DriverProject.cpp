/*
 * Generates the source project of one institution's insurance driver. BuildProject checks the
 * institution code, works out relative paths from the target folder back to the tree's root, and
 * renders four texts: CMakeLists.txt, the entry unit, uMain.h from the main template and
 * CMakePresets.json from the project template. WriteProject writes them into the folder, replacing
 * any files of those names, and returns their paths. Values put into the project template are
 * escaped for JSON, XML or plain text, depending on the template's first character.
 */
#include "project/DriverProject.h"

#include "com/Com.h"
#include "errors/VxError.h"
#include "project/TextEscapes.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace vx::driverproject {

namespace {

// Splits on '/' only and drops empty parts, so "/a//b/" gives {"a", "b"}; a backslash stays inside
// a part.
std::vector<std::string> Components(const std::string& path) {
    std::vector<std::string> parts;
    std::string part;
    for (const char c : path) {
        if (c != '/') {
            part += c;
        } else if (!part.empty()) {
            parts.push_back(part);
            part.clear();
        }
    }
    if (!part.empty())
        parts.push_back(part);
    return parts;
}

std::string Repeat(const std::string& text, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i)
        out += text;
    return out;
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    // The search resumes after the inserted text, so a replacement that itself contains `from` is
    // not replaced again.
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

/// The template's lines without their line ends, and whether the last one had one.
std::vector<std::string> Lines(const std::string& text, bool& endsInNewline) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // The line ends are stripped here and MainUnit rejoins the lines with '\n', so a CRLF
        // template comes out with LF line ends.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    // getline yields no empty last line after a final '\n', so this flag is the only record
    // MainUnit has of that line end.
    endsInNewline = !text.empty() && text.back() == '\n';
    return lines;
}

// ASCII letters, digits, '_', '-' and '.' only, so that "VXSI" + code can serve as a file name.
bool CodeCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.';
}

void WriteFile(const std::filesystem::path& path, const std::string& text) {
    // trunc overwrites an existing file of the same name.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        throw VxError("无法写入文件(" + path.string() + "): " + std::strerror(errno));
    out << text;
    // Buffered output may fail only when it is flushed, so the stream is checked again after
    // close.
    out.close();
    if (!out)
        throw VxError("无法写入文件(" + path.string() + "): " + std::strerror(errno));
}

} // namespace

PathPrefixes ComputePrefixes(const std::string& folder) {
    // The folder counts as ending in a separator, so the project's own folder is one of the
    // steps back to the tree's root.
    const std::vector<std::string> parts = Components(folder);
    // The first part equal to TreeMarker is taken; when there is none, the prefixes are empty and
    // CMakeLists adds no release hint.
    std::size_t marker = 0;
    while (marker < parts.size() && parts[marker] != TreeMarker)
        ++marker;
    if (marker == parts.size())
        return {};
    // Example: with parts {"x", TreeMarker, "drivers", "VXSI01"}, the marker is at 1 and 4 - 1 - 1
    // = 2, so up is "../../" and the release prefix is "../../../../../Release".
    const std::string up = Repeat("../", parts.size() - marker - 1);
    return {up + "../../Common/", up + "Common/", up + "../../../Release"};
}

const std::vector<UnitGroup>& UnitGroups() {
    // A function-local static, built once on the first call; C++ makes its initialisation
    // thread-safe.
    static const std::vector<UnitGroup> groups{
        {"Vantorix公共单元(platform, hostapi)", {"vx_platform", "vx_hostapi"}},
        {"医保公共单元(core)", {"vx_core"}},
    };
    return groups;
}

std::string ProjectName(const std::string& code) {
    return "VXSI" + code;
}

void CheckCode(const std::string& code) {
    if (code.empty())
        throw VxError("保险机构编码为空，不能生成源码！");
    // "..", '/' and '\\' would let the file name leave the folder. The check also rejects "a..b",
    // although a single dot is allowed.
    if (code.find('/') != std::string::npos || code.find('\\') != std::string::npos ||
        code.find("..") != std::string::npos)
        throw VxError("保险机构编码(" + code + ")含有路径字符，不能作为源码文件名！");
    for (const char c : code)
        if (!CodeCharacter(c))
            throw VxError("保险机构编码(" + code +
                          ")只能由字母、数字、下划线、减号和点组成，才能作为源码文件名！");
}

TemplateLanguage LanguageOf(const std::string& projectTemplate) {
    // The BOM bytes are skipped one by one, as members of a set and not as a sequence. A template
    // that is empty or all blank counts as Plain.
    const std::size_t first = projectTemplate.find_first_not_of(" \t\r\n\xEF\xBB\xBF");
    if (first == std::string::npos)
        return TemplateLanguage::Plain;
    if (projectTemplate[first] == '{')
        return TemplateLanguage::Json;
    if (projectTemplate[first] == '<')
        return TemplateLanguage::Xml;
    return TemplateLanguage::Plain;
}

std::string MainUnit(const std::string& mainTemplate, const Institution& institution) {
    bool newline = false;
    std::vector<std::string> lines = Lines(mainTemplate, newline);
    const std::string literal = CppLiteral(institution.name);
    for (std::string& line : lines) {
        // Only lines exactly equal to the marker lines, compared after CR stripping, are replaced.
        // The institution's name enters both as a C++ literal, once inside the constant and once
        // in a trailing comment.
        if (line == NameConstantLine)
            line = "inline constexpr const char* InSURE_NAME = \"" + literal + "\";";
        else if (line == InstitutionIdLine)
            line = "    IAA1Info.IAA01 = " + std::to_string(institution.id) + "; // \"" + literal +
                   "\"";
    }
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        out += lines[i];
        // Every line but the last gets '\n'; the last gets one only when the template's last line
        // had it.
        if (i + 1 < lines.size() || newline)
            out += '\n';
    }
    return out;
}

std::string ProjectFile(const std::string& projectTemplate, const Institution& institution,
                        const std::string& releasePath, const std::string& guid) {
    const TemplateLanguage language = LanguageOf(projectTemplate);
    auto escaped = [language](const std::string& value) {
        switch (language) {
        case TemplateLanguage::Json:
            return JsonString(value);
        case TemplateLanguage::Xml:
            return XmlText(value);
        case TemplateLanguage::Plain:
            break;
        }
        return value;
    };
    std::string text = projectTemplate;
    ReplaceAll(text, GuidPlaceholder, escaped(guid));
    ReplaceAll(text, ProjectNamePlaceholder, escaped(ProjectName(institution.code)));
    ReplaceAll(text, ReleasePathPlaceholder, escaped(releasePath));
    // The name is replaced last, so placeholder text inside a name is left as it is, because the
    // earlier replacements have already run and ReplaceAll does not rescan inserted text.
    ReplaceAll(text, NamePlaceholder, escaped(institution.name));
    return text;
}

std::string CMakeLists(const ProjectRequest& request, const PathPrefixes& prefixes) {
    const Institution& institution = request.institution;
    const std::string name = ProjectName(institution.code);
    std::string hints;
    // packageDir is used as given, while the release prefix is made relative to
    // CMAKE_CURRENT_SOURCE_DIR. With neither, find_package gets no HINTS clause.
    if (!request.packageDir.empty())
        hints += " \"" + CMakeQuoted(request.packageDir) + "\"";
    if (!prefixes.release.empty())
        hints += " \"${CMAKE_CURRENT_SOURCE_DIR}/" + CMakeQuoted(prefixes.release) + "\"";
    std::string units;
    for (const std::string& unit : request.units)
        units += "    VXInsurance::" + unit + "\n";
    return "# " + name + ": the insurance driver of " + CommentLine(institution.name) +
           " (institution " + std::to_string(institution.id) +
           ").\n"
           "cmake_minimum_required(VERSION 3.25)\n"
           "project(" +
           name +
           " LANGUAGES CXX)\n"
           "\n"
           "set(CMAKE_CXX_STANDARD 20)\n"
           "set(CMAKE_CXX_STANDARD_REQUIRED ON)\n"
           "set(CMAKE_POSITION_INDEPENDENT_CODE ON)\n"
           "\n"
           "# The insurance module's package: the driver base, the exchange records and the\n"
           "# platform below them. It is found in the build tree (or release folder) of the\n"
           "# system named here; point elsewhere with -DVXInsurance_DIR=<folder of\n"
           "# VXInsuranceConfig.cmake>.\n"
           "find_package(VXInsurance REQUIRED CONFIG" +
           (hints.empty() ? "" : " HINTS" + hints) +
           ")\n"
           "\n"
           "add_library(" +
           name + " SHARED " + name +
           ".cpp uMain.h)\n"
           "# The host loads a driver by its bare file name (IAA06) and calls only the two\n"
           "# entry points; everything else stays inside the library.\n"
           "set_target_properties(" +
           name +
           " PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)\n"
           "target_link_libraries(" +
           name + " PRIVATE\n" + units +
           ")\n"
           "target_link_options(" +
           name +
           " PRIVATE -Wl,--no-undefined -Wl,--exclude-libs,ALL)\n"
           "\n"
           "# Set by the presets: the built driver goes beside the host that loads it.\n"
           "if(VXSI_RELEASE_DIR)\n"
           "  get_filename_component(_release \"${VXSI_RELEASE_DIR}\" ABSOLUTE BASE_DIR\n"
           "                         \"${CMAKE_CURRENT_SOURCE_DIR}\")\n"
           "  set_target_properties(" +
           name +
           " PROPERTIES LIBRARY_OUTPUT_DIRECTORY \"${_release}\")\n"
           "endif()\n";
}

std::string EntryUnit(const Institution& institution) {
    const std::string name = ProjectName(institution.code);
    const std::string id = std::to_string(institution.id);
    // The code and the name are written as C++ literals, so quotes or backslashes in them cannot
    // end the string early.
    return "// " + name + ": the entry points of the insurance driver of \"" +
           CppLiteral(institution.name) + "\" (institution " + id +
           ").\n"
           "#include \"uMain.h\"\n"
           "\n"
           "#include \"driver/DriverEntry.h\"\n"
           "\n"
           "namespace {\n"
           "\n"
           "/// The driver as the module knows it: component \"VXSI." +
           CppLiteral(institution.code) + "\", institution " + id +
           ".\n"
           "class TVXSIEntry final : public TVXSIObject {\n"
           "public:\n"
           "    explicit TVXSIEntry(vx::hostapi::IVxApplication* host)\n"
           "        : TVXSIObject(\"VXSI." +
           CppLiteral(institution.code) +
           "\", host) {\n"
           "        IAA1Info.IAA01 = " +
           id +
           ";\n"
           "    }\n"
           "};\n"
           "\n"
           "} // namespace\n"
           "\n"
           "VX_DRIVER_ENTRY(TVXSIEntry)\n";
}

std::vector<GeneratedFile> BuildProject(const ProjectRequest& request) {
    const Institution& institution = request.institution;
    // The code is checked before any text is built or file is written, so a bad code throws with
    // nothing produced.
    CheckCode(institution.code);
    const PathPrefixes prefixes = ComputePrefixes(request.folder);
    const std::string name = ProjectName(institution.code);
    return {
        {"CMakeLists.txt", CMakeLists(request, prefixes)},
        {name + ".cpp", EntryUnit(institution)},
        {"uMain.h", MainUnit(request.mainTemplate, institution)},
        {"CMakePresets.json", ProjectFile(request.projectTemplate, institution, prefixes.release,
                                          request.guid.empty() ? NewGuid() : request.guid)},
    };
}

std::vector<std::string> WriteProject(const ProjectRequest& request) {
    if (request.folder.empty())
        throw VxError("请设置源码保存目录！");
    const std::vector<GeneratedFile> files = BuildProject(request);
    const std::filesystem::path folder(request.folder);
    std::vector<std::string> written;
    // Files are written in order; if one fails, the files written before it stay in the folder.
    for (const GeneratedFile& file : files) {
        const std::filesystem::path path = folder / file.name;
        WriteFile(path, file.text);
        written.push_back(path.string());
    }
    return written;
}

std::string NewGuid() {
    std::random_device device;
    std::mt19937_64 random(device());
    const std::uint64_t high = random(), low = random();
    GUID guid;
    // Data1 takes the top 32 bits of high, Data2 the next 16, and Data3 the low 12 bits under the
    // version nibble.
    guid.Data1 = static_cast<std::uint32_t>(high >> 32);
    guid.Data2 = static_cast<std::uint16_t>(high >> 16);
    // Version 4, variant 1: a random GUID as any registry tool makes one.
    guid.Data3 = static_cast<std::uint16_t>((high & 0x0fff) | 0x4000);
    for (int i = 0; i < 8; ++i)
        guid.Data4[i] = static_cast<std::uint8_t>(low >> (8 * (7 - i)));
    // Setting the top two bits to binary 10 marks the variant, e.g. 0x5c becomes 0x9c.
    guid.Data4[0] = static_cast<std::uint8_t>((guid.Data4[0] & 0x3f) | 0x80);
    return GuidToString(guid);
}

} // namespace vx::driverproject
