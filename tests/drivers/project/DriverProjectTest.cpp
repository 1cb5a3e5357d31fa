// The driver project generator's engine: the prefixes of the team's source tree, the texts of
// the four files, the institution name escaped for each language, and the codes it refuses.
#include "project/DriverProject.h"
#include "errors/VxError.h"
#include "project/ProjectTemplates.h"
#include "project/TextEscapes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace vx::driverproject {
namespace {

namespace fs = std::filesystem;

// Splits with getline, so a final newline adds no empty last line; CMakeLists outputs are compared
// line by line through this.
std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Every unit of every group in group order, so a default request selects all of them.
std::vector<std::string> AllUnits() {
    std::vector<std::string> units;
    for (const UnitGroup& group : UnitGroups())
        units.insert(units.end(), group.units.begin(), group.units.end());
    return units;
}

// A fixed package folder and GUID make the generated texts the same from run to run and comparable
// with expected strings.
ProjectRequest Request(const std::string& folder, const std::string& code = "A1",
                       const std::string& name = "城镇职工基本医疗保险") {
    ProjectRequest request;
    request.institution = {12, code, name};
    request.folder = folder;
    request.units = AllUnits();
    request.mainTemplate = MainUnitTemplate();
    request.projectTemplate = ProjectTemplate();
    request.packageDir = "/opt/vx/bin";
    request.guid = "{01234567-89AB-4CDE-8F01-23456789ABCD}";
    return request;
}

const std::string ExampleFolder = "/src/Vantorix/Sources/Plugins/Medicare/Drivers/A";

// Read from the cases, for a folder d levels below the Medicare marker the shared units are d+2
// levels up, the insurance units d, and the release d+3. Province/A1, at d=3, gives five, three
// and six; Medicare itself, at d=0, gives two, "Common/" and three. Matching is case-sensitive, so
// "medicare" yields empty prefixes.
TEST(DriverProjectPrefixes, FollowTheFolderBelowTheMarker) {
    struct Case {
        const char* folder;
        PathPrefixes expected;
    };
    const Case cases[] = {
        // Four steps to the shared units, two to the insurance ones, five to the release.
        {"/src/Vantorix/Sources/Plugins/Medicare/Drivers/A",
         {"../../../../Common/", "../../Common/", "../../../../../Release"}},
        // A closing separator is not one more folder.
        {"/src/Vantorix/Sources/Plugins/Medicare/Drivers/A/",
         {"../../../../Common/", "../../Common/", "../../../../../Release"}},
        {"/src/Vantorix/Sources/Plugins/Medicare/Drivers/Province/A1",
         {"../../../../../Common/", "../../../Common/", "../../../../../../Release"}},
        {"/src/Vantorix/Sources/Plugins/Medicare",
         {"../../Common/", "Common/", "../../../Release"}},
        // The marker is a whole folder name.
        {"/src/Vantorix/Sources/Plugins/MedicareOld/Drivers/A", {}},
        {"/src/NotMedicare/A", {}},
        {"/src/medicare/Drivers/A", {}},
        {"/home/dev/drivers/A", {}},
    };
    for (const Case& c : cases) {
        const PathPrefixes got = ComputePrefixes(c.folder);
        EXPECT_EQ(got.sharedUnits, c.expected.sharedUnits) << c.folder;
        EXPECT_EQ(got.insuranceUnits, c.expected.insuranceUnits) << c.folder;
        EXPECT_EQ(got.release, c.expected.release) << c.folder;
    }
}

TEST(DriverProjectFiles, TheExampleFolderGetsFourFilesWithItsReleasePath) {
    // The files come in a fixed order, and the checks below index them by position: 0 CMakeLists,
    // 1 the VXSI source, 3 the presets.
    const std::vector<GeneratedFile> files = BuildProject(Request(ExampleFolder));
    std::vector<std::string> names;
    for (const GeneratedFile& file : files)
        names.push_back(file.name);
    EXPECT_EQ(names, (std::vector<std::string>{"CMakeLists.txt", "VXSIA1.cpp", "uMain.h",
                                               "CMakePresets.json"}));
    const std::string& cmake = files[0].text;
    EXPECT_NE(cmake.find("project(VXSIA1 LANGUAGES CXX)"), std::string::npos);
    EXPECT_NE(cmake.find("find_package(VXInsurance REQUIRED CONFIG HINTS \"/opt/vx/bin\" "
                         "\"${CMAKE_CURRENT_SOURCE_DIR}/../../../../../Release\")"),
              std::string::npos)
        << cmake;
    EXPECT_NE(files[1].text.find("TVXSIObject(\"VXSI.A1\", host)"), std::string::npos);
    EXPECT_NE(files[1].text.find("IAA1Info.IAA01 = 12;"), std::string::npos);
    // The presets must be valid JSON. The first configure preset is the Debug one and carries the
    // release prefix as VXSI_RELEASE_DIR.
    const QJsonObject presets =
        QJsonDocument::fromJson(QByteArray::fromStdString(files[3].text)).object();
    const QJsonObject debug = presets["configurePresets"].toArray().at(0).toObject();
    EXPECT_EQ(debug["cacheVariables"].toObject()["VXSI_RELEASE_DIR"].toString().toStdString(),
              "../../../../../Release");
    EXPECT_EQ(debug["displayName"].toString().toStdString(), "VXSIA1 (Debug)");
}

TEST(DriverProjectFiles, AFolderOutsideTheTreeLeavesTheReleasePathEmpty) {
    // With no release prefix, the HINTS list keeps only the package folder, and both preset values
    // become empty strings rather than being left out.
    const std::vector<GeneratedFile> files = BuildProject(Request("/home/dev/drivers/A1"));
    EXPECT_NE(files[0].text.find("find_package(VXInsurance REQUIRED CONFIG HINTS \"/opt/vx/bin\")"),
              std::string::npos)
        << files[0].text;
    EXPECT_NE(files[3].text.find("\"VXSI_RELEASE_DIR\": \"\""), std::string::npos);
    EXPECT_NE(files[3].text.find("\"hostFolder\": \"\""), std::string::npos);
}

// For each unit, dropping it from the request must remove just its line, four spaces and
// "VXInsurance::" then the name, leaving every other line identical.
TEST(DriverProjectFiles, UncheckingAUnitRemovesExactlyItsLine) {
    const std::vector<std::string> all = LinesOf(CMakeLists(Request(ExampleFolder), {}));
    for (const std::string& unit : AllUnits()) {
        ProjectRequest request = Request(ExampleFolder);
        std::erase(request.units, unit);
        std::vector<std::string> expected = all;
        const auto line = std::find(expected.begin(), expected.end(), "    VXInsurance::" + unit);
        ASSERT_NE(line, expected.end()) << unit;
        expected.erase(line);
        EXPECT_EQ(LinesOf(CMakeLists(request, {})), expected) << unit;
    }
}

TEST(DriverProjectFiles, TheMainUnitTakesTheInstitutionOnItsTwoExactLines) {
    const Institution institution{12, "A1", "城镇职工"};
    struct Case {
        const char* what;
        std::string templateText;
        std::string expected;
    };
    // Only lines that match the template's lines exactly are replaced: the constant with an empty
    // name, and "    IAA1Info.IAA01 = 7;". A trailing comment, an extra space, other indentation
    // or another value leave a line as it was. CRLF input comes out with plain "\n" ends.
    const Case cases[] = {
        {"both lines",
         "// top\ninline constexpr const char* InSURE_NAME = \"\";\n"
         "void TVXSIObject::OnCreate() {\n    IAA1Info.IAA01 = 7;\n}\n",
         "// top\ninline constexpr const char* InSURE_NAME = \"城镇职工\";\n"
         "void TVXSIObject::OnCreate() {\n    IAA1Info.IAA01 = 12; // \"城镇职工\"\n}\n"},
        {"an edited constant line stays",
         "inline constexpr const char* InSURE_NAME = \"\"; // mine\n"
         "inline constexpr const char* InSURE_NAME  = \"\";\n",
         "inline constexpr const char* InSURE_NAME = \"\"; // mine\n"
         "inline constexpr const char* InSURE_NAME  = \"\";\n"},
        {"an edited ID line stays", "        IAA1Info.IAA01 = 7;\n    IAA1Info.IAA01 = 8;",
         "        IAA1Info.IAA01 = 7;\n    IAA1Info.IAA01 = 8;"},
        {"Windows line ends are read as lines",
         "inline constexpr const char* InSURE_NAME = \"\";\r\n",
         "inline constexpr const char* InSURE_NAME = \"城镇职工\";\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MainUnit(c.templateText, institution), c.expected) << c.what;

    // The shipped template holds each line once, so the name and ID reach the driver.
    const std::string unit = MainUnit(MainUnitTemplate(), institution);
    // The name and ID must reach the shipped template, and its placeholder value 7 must no longer
    // appear.
    EXPECT_NE(unit.find("InSURE_NAME = \"城镇职工\";"), std::string::npos);
    EXPECT_NE(unit.find("IAA1Info.IAA01 = 12; // \"城镇职工\""), std::string::npos);
    EXPECT_EQ(unit.find("IAA1Info.IAA01 = 7;"), std::string::npos);
}

TEST(DriverProjectFiles, EveryPlaceholderIsReplacedEverywhere) {
    const Institution institution{3, "B7", "工伤保险"};
    // Every "::::" placeholder is replaced at each occurrence; DPRNAME appears twice and becomes
    // "VXSI" plus the code both times.
    EXPECT_EQ(ProjectFile("::::DPRNAME|::::GUID|::::VANTORIX_PATH|::::INSURE_NAME|::::DPRNAME",
                          institution, "../Release", "{G}"),
              "VXSIB7|{G}|../Release|工伤保险|VXSIB7");
    const std::string shipped = ProjectFile(ProjectTemplate(), institution, "../Release", "{G}");
    EXPECT_EQ(shipped.find("::::"), std::string::npos) << shipped;
    // A new GUID each time, in registry format.
    const std::string guid = NewGuid();
    // 38 characters: 32 hex digits, four dashes and the two braces.
    EXPECT_EQ(guid.size(), 38u);
    EXPECT_EQ(guid.front(), '{');
    EXPECT_NE(guid, NewGuid());
}

// Names an administrator may type that break a text that pastes them in unescaped.
const std::vector<std::string> HostileNames = {
    "医保'中心'", "A\"B\"", "}{ }", "A&B<C>D", "尾部\\", "a\\nb", "两\n行", "tab\there", "$ENV{x}",
};

TEST(DriverProjectEscapes, TheNameComesBackFromEveryLanguage) {
    // The same placeholder is put into a JSON document and into an XML attribute and element text,
    // and parsing each must return the exact name.
    for (const std::string& name : HostileNames) {
        const Institution institution{1, "A1", name};
        const std::string json =
            ProjectFile("{\"n\": \"::::INSURE_NAME\"}", institution, "", "{G}");
        QJsonParseError error;
        const QJsonDocument document =
            QJsonDocument::fromJson(QByteArray::fromStdString(json), &error);
        ASSERT_EQ(error.error, QJsonParseError::NoError) << json;
        EXPECT_EQ(document.object()["n"].toString().toStdString(), name) << json;

        const std::string xml =
            ProjectFile("<P n=\"::::INSURE_NAME\">::::INSURE_NAME</P>", institution, "", "{G}");
        pugi::xml_document parsed;
        ASSERT_TRUE(parsed.load_string(xml.c_str())) << xml;
        EXPECT_EQ(std::string(parsed.child("P").attribute("n").value()), name) << xml;
        EXPECT_EQ(std::string(parsed.child("P").text().get()), name) << xml;

        // Comments stay one line and never end in a backslash that would swallow the next.
        const std::string comment = CommentLine(name);
        EXPECT_EQ(comment.find('\n'), std::string::npos) << name;
        EXPECT_TRUE(comment.empty() || comment.back() != '\\') << name;
    }
}

TEST(DriverProjectEscapes, LiteralsEscapeWhatEndsThem) {
    struct Case {
        std::string text, cpp, cmake;
    };
    // C++ escapes quotes, backslashes, newlines and control characters; CMake escapes quotes,
    // backslashes and "$" but keeps a newline raw. Single quotes pass through both unchanged.
    const Case cases[] = {
        {"医保'中心'", "医保'中心'", "医保'中心'"},
        {"A\"B", "A\\\"B", "A\\\"B"},
        {"a\\b", "a\\\\b", "a\\\\b"},
        {"两\n行", "两\\n行", "两\n行"},
        // An octal escape takes at most three digits: the "1" that follows stays a "1".
        {std::string("\x01") + "1", "\\0011", std::string("\x01") + "1"},
        {"${HOME}", "${HOME}", "\\${HOME}"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CppLiteral(c.text), c.cpp) << c.text;
        EXPECT_EQ(CMakeQuoted(c.text), c.cmake) << c.text;
    }
    // All five XML special characters are escaped, the single quote included.
    EXPECT_EQ(XmlText("<a href='x'>&\"</a>"), "&lt;a href=&apos;x&apos;&gt;&amp;&quot;&lt;/a&gt;");
}

class DriverProjectWriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder name includes the process id so that concurrent test processes do not share
        // it. It is cleared before and after each test, with "out" created empty.
        m_dir = fs::temp_directory_path() / ("vx_driver_project_" + std::to_string(::getpid()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir / "out");
    }
    void TearDown() override { fs::remove_all(m_dir); }
    // Every entry below the fixture folder, sorted, so {"out"} alone means nothing was written.
    std::vector<std::string> Written() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(m_dir))
            names.push_back(fs::relative(entry.path(), m_dir).string());
        std::sort(names.begin(), names.end());
        return names;
    }
    fs::path m_dir;
};

TEST_F(DriverProjectWriteTest, CodesThatReachOutsideTheFolderAreRefusedBeforeAnyWrite) {
    // Each bad code must throw VxError and leave "out" empty. The accepted codes show that
    // letters, digits, "_", "-" and a single "." are allowed.
    for (const char* code : {"../x", "a/b", "a\\b", "..", "a..b", "", "a b", "编码", "a;b"}) {
        EXPECT_THROW(WriteProject(Request((m_dir / "out").string(), code)), VxError) << code;
        EXPECT_EQ(Written(), std::vector<std::string>{"out"}) << code;
    }
    for (const char* code : {"A1", "3101", "a_b-c.d"})
        EXPECT_NO_THROW(CheckCode(code)) << code;
}

TEST_F(DriverProjectWriteTest, WritesTheFilesAndReplacesOldOnes) {
    // A stale uMain.h must be overwritten with the generated text, not kept or appended to.
    std::ofstream(m_dir / "out" / "uMain.h") << "old";
    const std::vector<std::string> paths = WriteProject(Request((m_dir / "out").string()));
    // The returned paths are full paths in generation order, beginning with CMakeLists.
    ASSERT_EQ(paths.size(), 4u);
    EXPECT_EQ(paths[0], (m_dir / "out" / "CMakeLists.txt").string());
    EXPECT_EQ(Written(),
              (std::vector<std::string>{"out", "out/CMakeLists.txt", "out/CMakePresets.json",
                                        "out/VXSIA1.cpp", "out/uMain.h"}));
    std::ifstream in(m_dir / "out" / "uMain.h");
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    // Request("") is used only for its institution, the same one the written project got.
    EXPECT_EQ(text, MainUnit(MainUnitTemplate(), Request("").institution));
}

TEST_F(DriverProjectWriteTest, WithoutAFolderOrWithAMissingOneNothingIsWritten) {
    try {
        WriteProject(Request(""));
        FAIL() << "no folder accepted";
    } catch (const VxError& e) {
        EXPECT_STREQ(e.what(), "请设置源码保存目录！");
    }
    try {
        // A folder that does not exist is not created. The error names the first file that could
        // not be written, and nothing appears under the fixture folder.
        WriteProject(Request((m_dir / "missing").string()));
        FAIL() << "a missing folder accepted";
    } catch (const VxError& e) {
        EXPECT_NE(std::string(e.what()).find("missing/CMakeLists.txt"), std::string::npos)
            << e.what();
    }
    EXPECT_EQ(Written(), std::vector<std::string>{"out"});
}

} // namespace
} // namespace vx::driverproject
