/*
 * Writes the module's daily log through one process-wide writer that LogWriter() creates lazily
 * from the host's module file name and path info. Each Write appends one line to a file named
 * after the day read from the writer's clock. The folder is chosen once, at creation. Any
 * exception while creating the folder or appending goes to the host log, and an exception there is
 * swallowed. DestroyLogWriter frees the writer, and the next LogWriter call builds it again.
 */
#include "services/TLogWriter.h"

#include "frame/TVxApplication.h"
#include "hostapi/Interfaces.h"
#include "text/Format.h"
#include "text/PrivateFiles.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace vx {

namespace fs = std::filesystem;

namespace {

std::unique_ptr<TLogWriter> g_logWriter;

std::string WithSeparator(std::string folder) {
    // An empty folder stays empty rather than becoming "/", so file names stay relative to the
    // working directory instead of the root.
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

std::string FileNameOnly(const std::string& path) {
    return fs::path(path).filename().string();
}

std::string TimeText(const DateTime& when) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", when.Hour(), when.Minute(), when.Second());
    return text;
}

bool WritableFolder(const std::string& folder) {
    if (folder.empty())
        return false;
    try {
        vx::CreatePrivateFolders(folder);
    } catch (const std::exception&) {
        return false;
    }
    std::error_code ec;
    // The folder may exist yet be read-only, so both checks must pass; the error_code keeps
    // is_directory from throwing.
    return fs::is_directory(folder, ec) && ::access(folder.c_str(), W_OK) == 0;
}

} // namespace

TLogWriter::TLogWriter(std::string moduleFileName, std::string logFolder, std::string prefix)
    : m_moduleFileName(FileNameOnly(moduleFileName)),
      m_logFolder(WithSeparator(std::move(logFolder))), m_prefix(std::move(prefix)),
      m_clock([] { return DateTime::Now(); }) {}

std::string TLogWriter::FileNameFor(const DateTime& when) const {
    return m_logFolder + m_prefix + when.ToDateText() + ".txt";
}

void TLogWriter::Write(const std::string& message) {
    // The clock is read once, so the file's day and the line's time agree: a message at 23:59:59
    // goes to that day's file even if the day turns during the call.
    const DateTime now = m_clock();
    const std::string fileName = FileNameFor(now);
    AppendLine(fileName, m_moduleFileName + " " + TimeText(now) + " " + message);
}

void TLogWriter::WriteEvent(const std::string& source, const std::string& step,
                            const std::string& text) {
    Write(Format("(%s)[%s]:%s", {source, step, text}));
}

void TLogWriter::AppendLine(const std::string& fileName, const std::string& line) {
    // The log holds patient data: a folder and files of our own are for the owner only.
    try {
        vx::CreatePrivateFolders(m_logFolder);
        vx::AppendPrivateLine(fileName, line);
    } catch (const std::exception& e) {
        ReportFailure(fileName, e.what());
    }
}

void TLogWriter::ReportFailure(const std::string& fileName, const std::string& reason) {
    TVxApplication* bridge = AppBridgePtr();
    if (!bridge)
        return;
    try {
        bridge->WriteLog(5, "TLogWriter", Format("写日志文件 %s 失败: %s", {fileName, reason}),
                         "写医保日志");
    } catch (const std::exception&) {
        // The host log is the last resort; nothing is left to tell.
    }
}

std::string TLogWriter::ChooseLogFolder(const vx::hostapi::VxPathInfo& paths) {
    const std::string besideProgram = WithSeparator(paths.BinPath) + "SIlog/";
    if (WritableFolder(besideProgram))
        return besideProgram;
    // The work folder is not tested; if it cannot be written either, each write's failure goes to
    // the host log.
    return WithSeparator(paths.WorkPath) + "SIlog/";
}

TLogWriter& LogWriter() {
    if (!g_logWriter) {
        TVxApplication& bridge = AppBridge();
        g_logWriter = std::make_unique<TLogWriter>(
            bridge.ModuleFileName(), TLogWriter::ChooseLogFolder(bridge.GetPathInfo()));
    }
    return *g_logWriter;
}

void DestroyLogWriter() {
    g_logWriter.reset();
}

} // namespace vx
