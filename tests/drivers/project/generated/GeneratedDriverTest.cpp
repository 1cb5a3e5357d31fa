// A driver project as `vxhost generate-driver` writes it, configured and built with CMake
// against this build tree, then loaded by vxhost through the module's driver loading. The
// institution's name is one no text may paste in unescaped. Slow: a CMake run and a compile.
#include "db/Connection.h"
#include "db/Query.h"
#include "support/LoadedLibrary.h"
#include "support/ShellRun.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace vx::test {
namespace {

namespace fs = std::filesystem;

using test::ShellRun;

// Every shell command in these tests goes through here. The exit code and the captured output come
// back together, so a failing assertion can print what the command said.
ShellRun Shell(const std::string& command) {
    return test::RunShell(command);
}

// Wraps text in single quotes for a POSIX shell and turns each embedded single quote into '\''
// (close the quote, add an escaped quote, reopen). For example, it's becomes 'it'\''s'. Inside
// single quotes no other character is special, so double quotes, braces, ampersands and
// backslashes pass through as they are.
std::string Quoted(const std::string& text) {
    std::string out = "'";
    for (const char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Reads the whole file through its stream buffer. A file that cannot be opened gives an empty
// string, and the caller's later search then fails and prints that empty text.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Each test gets its own temporary folder and its own institution code, both built from the
// process id. Runs of the suite in separate processes therefore write to different folders and
// different library names.
class GeneratedDriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_program = BuiltFolder() / "vxhost";
        // Both the host program and the CMake package file must exist in the build folder. If
        // either is missing, the test is skipped rather than failed.
        if (!fs::exists(m_program) || !fs::exists(BuiltFolder() / "VXInsuranceConfig.cmake"))
            GTEST_SKIP() << "vxhost or the package file not built in " << BuiltFolder();
        m_dir = fs::temp_directory_path() / ("vx_generated_driver_" + std::to_string(::getpid()));
        // Clearing the folder first removes anything left by an earlier process that had the same
        // id.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        // With process id 4321 the code is GT4321 and the library is libVXSIGT4321.so in the build
        // folder. The institution row and the built project must both use this name.
        m_code = "GT" + std::to_string(::getpid());
        m_library = BuiltFolder() / ("libVXSI" + m_code + ".so");
    }
    // The error_code overloads keep cleanup from throwing. Removing the installed library keeps it
    // out of the build folder for later runs.
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(m_dir, ec);
        fs::remove(m_library, ec);
    }
    ShellRun Vxhost(const std::string& arguments) const {
        // Runs the host under timeout 120, so a hung host ends after two minutes instead of
        // blocking the suite. The --home option keeps its demo database inside the test folder.
        // The arguments are appended as they are, so callers quote anything that needs quoting.
        return Shell("timeout 120 " + m_program.string() + " --home " + (m_dir / "home").string() +
                     " " + arguments);
    }
    /// Institution 1 of the demo database served by the driver about to be generated.
    void PointInstitutionAtTheNewDriver(const std::string& name) {
        // init-demo must succeed first, because the update below opens the demo.db it writes in
        // the home folder.
        ASSERT_EQ(Vxhost("init-demo").exitCode, 0);
        db::Connection connection("sqlite:" + (m_dir / "home" / "demo.db").string());
        db::Query query(connection);
        // Gives institution 1 the test's code, the given name, and the file name of the library
        // (without a folder).
        query.SetText("update IAA1 set IAA02 = :code, IAA03 = :name, IAA06 = :file "
                      "where IAA01 = 1");
        query.SetParam("code", Variant(m_code));
        query.SetParam("name", Variant(name));
        query.SetParam("file", Variant(m_library.filename().string()));
        // Exactly one row must change, so institution 1 must exist in the demo data.
        ASSERT_EQ(query.ExecSQL(), 1);
    }
    /// The answer's IsImplement for `code`, as vxhost prints the module's answer.
    std::string Implements(int code) const {
        const ShellRun run =
            Vxhost("exec 100004 --param 1 --json --text " +
                   Quoted("<Root><Param NamingServices=\"" + std::to_string(code) + "\"/></Root>"));
        // The key contains an escaped quote because the XML attribute is printed inside a JSON
        // string, where its quotes appear as \". The single character after the key is the answer:
        // IsImplement=\"1\" gives "1". When the key is missing, the whole output is returned after
        // "(none) " so the failed comparison shows what the host printed.
        const std::string key = "IsImplement=\\\"";
        const std::size_t at = run.output.find(key);
        return at == std::string::npos ? "(none) " + run.output
                                       : run.output.substr(at + key.size(), 1);
    }

    fs::path m_program, m_dir, m_library;
    std::string m_code;
};

TEST_F(GeneratedDriverTest, BuildsWithAHostileNameAndAnswersForItsOverriddenHook) {
    // The name mixes single and double quotes, braces, an ampersand, angle brackets, a backslash
    // and non-ASCII text. Any generated file that pasted it in unescaped would break the configure
    // or build steps below.
    const std::string name = "医保'中心\"}{&<b>\\ 测试";
    PointInstitutionAtTheNewDriver(name);
    const fs::path project = m_dir / "VXSI" / m_code;
    const ShellRun generated =
        Vxhost("generate-driver --institution 1 --dir " + Quoted(project.string()));
    ASSERT_EQ(generated.exitCode, 0) << generated.output;
    // These are expectations, not assertions, so a missing file is reported while the configure
    // and build steps still run.
    for (const char* file : {"CMakeLists.txt", "uMain.h", "CMakePresets.json"})
        EXPECT_TRUE(fs::exists(project / file)) << file;

    // The CMake command and generator reach this test as compile-time macros. They are quoted
    // because they may contain spaces.
    const std::string cmake = Quoted(VX_CMAKE_COMMAND);
    const ShellRun configured =
        Shell(cmake + " -S " + Quoted(project.string()) + " -B " +
              Quoted((project / "build").string()) + " -G " + Quoted(VX_CMAKE_GENERATOR));
    ASSERT_EQ(configured.exitCode, 0) << configured.output;
    // The presets file is valid for CMake too.
    const ShellRun presets =
        Shell("cd " + Quoted(project.string()) + " && " + cmake + " --list-presets");
    EXPECT_EQ(presets.exitCode, 0) << presets.output;
    EXPECT_NE(presets.output.find("\"debug\""), std::string::npos) << presets.output;
    // The same build command is reused after the source is edited. -j2 caps the number of parallel
    // jobs.
    const auto build = [&] {
        return Shell(cmake + " --build " + Quoted((project / "build").string()) + " -j2");
    };
    const ShellRun built = build();
    ASSERT_EQ(built.exitCode, 0) << built.output;
    // The built file must carry the name stored in IAA06, or the host would not find it once it is
    // copied.
    const fs::path library = project / "build" / m_library.filename();
    ASSERT_TRUE(fs::exists(library)) << built.output;
    // As generated, the driver claims nothing and keeps to the protocol.
    const ShellRun checked = Vxhost("check-driver " + Quoted(library.string()));
    EXPECT_EQ(checked.exitCode, 0) << checked.output;

    // The developer's first step: one hook taken out of its comment.
    std::string unit = ReadFile(project / "uMain.h");
    // The search text is exact, including the four-space indent and the newlines. If the
    // template's layout changes, the find fails and the assertion prints the whole unit.
    const std::string commented =
        "    // int OnGetPersonalInfo(TPersonalInfo& personalInfo, TIAR1Helper& iar1) override {\n"
        "    //     return TVXSIBaseObj::OnGetPersonalInfo(personalInfo, iar1);\n"
        "    // }\n";
    const std::size_t at = unit.find(commented);
    ASSERT_NE(at, std::string::npos) << unit;
    // Puts back the same hook without its comment markers, still calling the base class, so only
    // the fact that it is overridden changes.
    unit.replace(at, commented.size(),
                 "    int OnGetPersonalInfo(TPersonalInfo& personalInfo, TIAR1Helper& iar1) "
                 "override {\n        return TVXSIBaseObj::OnGetPersonalInfo(personalInfo, "
                 "iar1);\n    }\n");
    // The temporary stream is closed at the end of this statement, so the file is complete on disk
    // before the rebuild reads it.
    std::ofstream(project / "uMain.h") << unit;
    const ShellRun rebuilt = build();
    ASSERT_EQ(rebuilt.exitCode, 0) << rebuilt.output;

    // Installed beside the host, the library serves institution 1.
    fs::copy_file(library, m_library, fs::copy_options::overwrite_existing);
    // With the one hook overridden, code 100210 answers 1, while 100401, which has no override,
    // stays 0.
    EXPECT_EQ(Implements(100210), "1");
    EXPECT_EQ(Implements(100401), "0");
}

TEST_F(GeneratedDriverTest, ACodeWithAPathIsRefusedAndNothingIsWritten) {
    PointInstitutionAtTheNewDriver("医保");
    db::Connection connection("sqlite:" + (m_dir / "home" / "demo.db").string());
    // Each code is written into institution 1 before generate-driver runs. One contains a
    // parent-folder path and the other a plain slash.
    for (const char* code : {"../../escape", "a/b"}) {
        db::Query query(connection);
        query.SetText("update IAA1 set IAA02 = :code where IAA01 = 1");
        query.SetParam("code", Variant(std::string(code)));
        query.ExecSQL();
        const fs::path project = m_dir / "out";
        const ShellRun run = Vxhost("generate-driver --institution 1 --dir " + project.string());
        // The command must fail, print the expected message, and create neither the output folder
        // nor an escape folder beside it.
        EXPECT_NE(run.exitCode, 0) << code;
        EXPECT_NE(run.output.find("含有路径字符"), std::string::npos) << run.output;
        EXPECT_FALSE(fs::exists(project)) << code;
        EXPECT_FALSE(fs::exists(m_dir / "escape")) << code;
    }
}

} // namespace
} // namespace vx::test
