#pragma once
// The host's print service, the extension "Vx.Print": a factory whose object (IVXPrint2)
// prints a report as a PDF page into the host's work folder ("<work>/print/"): the report
// name as the title, then the report variables and the data lines. The file written is logged
// (level 0, title "打印报表") and answered by GetOutputFile.
//
// Commands: "SetVars <name=value lines>", ".EnabledPrint 0|1" (0: Print prints nothing and
// answers false), ".CheckUser" (1: every user of this host may print).
#include "com/ComPtr.h"
#include "hostapi/Print.h"

#include <string>
#include <utility>
#include <vector>

namespace vx::host {

class HostApplication;

struct PrintJob {
    std::string report;
    std::string title;
    std::vector<std::pair<std::string, std::string>> variables;
    std::vector<std::string> dataLines;
};

/// "name=value" lines into pairs (lines without "=" are skipped).
std::vector<std::pair<std::string, std::string>> ParseVariableLines(const std::string& text);
/// A file name made of the report's name: path separators and other unsafe characters
/// become "_", never empty.
std::string SafeReportName(const std::string& report);
/// Renders the job as one PDF page. Throws VxError when the file cannot be written.
void WritePdf(const PrintJob& job, const std::string& path);

ComPtr<hostapi::IVXPrint2> MakeHostPrint(HostApplication& host);

/// Registers the factory as the extension "Vx.Print".
void AttachPrintService(HostApplication& host);

} // namespace vx::host
