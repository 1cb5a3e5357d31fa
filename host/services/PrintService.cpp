/*
 * Implements the IVXPrint2 print service by rendering reports as PDF files instead of sending them
 * to a printer. A module fills a job through SetTitle, SetData and the SetVars command. Print,
 * Preview or PrintToFile then hands a copy of the job to WritePdf, which draws the title, the
 * variables and the data lines on one A4 page. Files without a given name go into the output
 * folder under a unique name, and the last path and last error are kept for the getters.
 * Initialize clears the job and turns printing back on.
 */
#include "services/PrintService.h"

#include "app/HostApplication.h"
#include "com/ComObject.h"
#include "errors/VxError.h"
#include "services/ServiceFactory.h"

#include <QDateTime>
#include <QDir>
#include <QFont>
#include <QPainter>
#include <QPrinter>

#include <cctype>
#include <sstream>

namespace vx::host {

using namespace hostapi;

namespace {

class HostPrint final : public IVXPrint2, public ComObjectBase {
public:
    explicit HostPrint(HostApplication& host) : m_host(host) {
        m_folder = host.Paths().WorkPath + "print/";
    }
    VX_IMPLEMENT_IUNKNOWN

    HRESULT Version(double& version) override { return Set(version, 1.0); }
    HRESULT Name(std::string& name) override { return Set(name, std::string("Vx.Print")); }
    HRESULT LastError(std::string& text) override { return Set(text, m_lastError); }
    HRESULT GetPrinterName(std::string& name) override { return Set(name, std::string("PDF")); }
    HRESULT SetPrinterName(const std::string&) override { return S_OK; }
    HRESULT GetOutputFile(std::string& path) override { return Set(path, m_lastFile); }
    HRESULT SetOutputFolder(const std::string& folder) override {
        // Adds the trailing slash that file names are appended to; an empty folder stays empty, so
        // names are used as they are.
        m_folder = folder.empty() || folder.back() == '/' ? folder : folder + "/";
        return S_OK;
    }
    HRESULT GetVariables(std::string& lines) override {
        lines.clear();
        for (const auto& [name, value] : m_job.variables)
            lines += name + "=" + value + "\n";
        return S_OK;
    }
    HRESULT SetData(const std::string& dataLines) override {
        // Replaces the earlier data lines. Lines split on '\n' only, so a trailing '\r' stays,
        // unlike in ParseVariableLines.
        m_job.dataLines.clear();
        std::istringstream in(dataLines);
        for (std::string line; std::getline(in, line);)
            m_job.dataLines.push_back(line);
        return S_OK;
    }
    HRESULT Print(const std::string& report, VxBool16, VxBool16& printed) override {
        printed = VX_FALSE16;
        // With printing switched off by ".EnabledPrint 0", Print succeeds with printed false and
        // writes no file.
        if (!m_enabled)
            return S_OK;
        std::string path;
        HRESULT hr = PrintTo(report, {}, path);
        if (Succeeded(hr))
            printed = VX_TRUE16;
        return hr;
    }
    HRESULT Preview(const std::string& report) override {
        VxBool16 printed;
        return Print(report, VX_FALSE16, printed);
    }
    HRESULT ReportExists(const std::string& report, VxBool16& exists) override {
        // Any non-empty report name counts as existing.
        return Set(exists, report.empty() ? VX_FALSE16 : VX_TRUE16);
    }
    HRESULT SetCopies(int copies) override { return Set(m_copies, copies); }
    HRESULT GetCopies(int& copies) override { return Set(copies, m_copies); }
    HRESULT Design(const std::string&, const std::string&, const std::string&) override {
        m_lastError = "演示主程序不提供报表设计.";
        return E_FAIL;
    }
    HRESULT Command(const std::string& command, int& result) override {
        result = 0;
        // The substr offsets equal the prefix lengths, 8 for "SetVars " and 14 for ".EnabledPrint
        // ". ".EnabledPrint 0" disables printing, while any other value, even an empty one,
        // enables it. SetVars replaces all variables.
        if (command.rfind("SetVars ", 0) == 0) {
            m_job.variables = ParseVariableLines(command.substr(8));
            result = 1;
        } else if (command.rfind(".EnabledPrint ", 0) == 0) {
            m_enabled = command.substr(14) != "0";
            result = 1;
        } else if (command == ".CheckUser") {
            result = 1;
        } else {
            m_lastError = "不支持的打印命令: " + command;
            return E_FAIL;
        }
        return S_OK;
    }
    HRESULT ClearData() override {
        m_job.dataLines.clear();
        return S_OK;
    }
    HRESULT Initialize() override {
        // Resets only the job, the switch and the error; the folder, copy count, file counter and
        // last file stay.
        m_job = PrintJob{};
        m_enabled = true;
        m_lastError.clear();
        return S_OK;
    }
    HRESULT PrintToFile(const std::string& report, const std::string& fileName,
                        VxBool16& printed) override {
        // Unlike Print, this path does not check the enable switch.
        std::string path;
        const HRESULT hr = PrintTo(report, fileName, path);
        printed = Succeeded(hr) ? VX_TRUE16 : VX_FALSE16;
        return hr;
    }
    // Reports 1, matching WritePdf, which draws everything on one page.
    HRESULT GetPageCount(int& pages) override { return Set(pages, 1); }
    HRESULT SetTitle(const std::string& title) override { return Set(m_job.title, title); }

protected:
    void* FindInterface(const GUID& iid) override {
        if (iid == IID_IUnknown || iid == IidOf<IVXInterface>() || iid == IidOf<IVXPrint>() ||
            iid == IidOf<IVXPrint2>())
            return static_cast<IVXPrint2*>(this);
        return nullptr;
    }

private:
    template <class T, class U> static HRESULT Set(T& out, U value) {
        out = std::move(value);
        return S_OK;
    }

    HRESULT PrintTo(const std::string& report, const std::string& fileName, std::string& path) {
        try {
            // Report "a b.rpt" with the counter at 2 becomes "<folder>a_b_rpt-<stamp>-3.pdf"; the
            // counter keeps names apart when two prints fall in the same second.
            if (fileName.empty()) {
                QDir().mkpath(QString::fromStdString(m_folder));
                const std::string stamp =
                    QDateTime::currentDateTime().toString("yyyyMMdd-HHmmss").toStdString();
                path = m_folder + SafeReportName(report) + "-" + stamp + "-" +
                       std::to_string(++m_counter) + ".pdf";
            } else {
                path = fileName;
            }
            // Works on a copy, so the report name set here stays out of the stored job.
            PrintJob job = m_job;
            job.report = report;
            WritePdf(job, path);
            // The last file and the log entry change only after WritePdf returns; if it throws,
            // the error is kept for LastError and E_FAIL is returned.
            m_lastFile = path;
            m_host.Log().Write(0, "vxhost", "打印", "打印报表", path);
            return S_OK;
        } catch (const std::exception& e) {
            m_lastError = e.what();
            return E_FAIL;
        }
    }

    HostApplication& m_host;
    std::string m_folder;
    PrintJob m_job;
    bool m_enabled = true;
    int m_copies = 1;
    int m_counter = 0;
    std::string m_lastFile;
    std::string m_lastError;
};

} // namespace

std::vector<std::pair<std::string, std::string>> ParseVariableLines(const std::string& text) {
    std::vector<std::pair<std::string, std::string>> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // Strips the '\r' of CRLF text. Lines with no '=' or an empty name are skipped, and the
        // split is at the first '=', so "a=b=c" gives name "a" and value "b=c". Repeated names are
        // all kept in order.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos || eq == 0)
            continue;
        result.emplace_back(line.substr(0, eq), line.substr(eq + 1));
    }
    return result;
}

std::string SafeReportName(const std::string& report) {
    std::string name;
    for (unsigned char c : report) {
        // Bytes from 0x80 up are kept, so multibyte UTF-8 names pass whole; other characters
        // become '_', and an empty name becomes "report".
        const bool safe = c >= 0x80 || std::isalnum(c) || c == '_' || c == '-';
        name += safe ? char(c) : '_';
    }
    return name.empty() ? std::string("report") : name;
}

void WritePdf(const PrintJob& job, const std::string& path) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(path));
    printer.setDocName(QString::fromStdString(job.report));
    printer.setPageSize(QPageSize(QPageSize::A4));
    QPainter painter;
    // A failed begin or end throws, so PrintTo returns E_FAIL and records no path.
    if (!painter.begin(&printer))
        throw VxError("无法写入打印文件: " + path);
    QFont font("WenQuanYi Micro Hei", 11);
    painter.setFont(font);
    // Lines sit one and a half font heights apart. y is the text baseline, so starting one line
    // down keeps the first line on the page.
    const int lineHeight = painter.fontMetrics().height() * 3 / 2;
    int y = lineHeight;
    const QString title = QString::fromStdString(job.title.empty() ? job.report : job.title);
    QFont titleFont = font;
    titleFont.setPointSize(16);
    titleFont.setBold(true);
    painter.setFont(titleFont);
    painter.drawText(0, y, title);
    painter.setFont(font);
    y += lineHeight * 2;
    for (const auto& [name, value] : job.variables) {
        painter.drawText(0, y, QString::fromStdString(name + ": " + value));
        y += lineHeight;
    }
    for (const std::string& line : job.dataLines) {
        painter.drawText(0, y, QString::fromStdString(line));
        y += lineHeight;
    }
    if (!painter.end())
        throw VxError("无法写入打印文件: " + path);
}

ComPtr<IVXPrint2> MakeHostPrint(HostApplication& host) {
    return ComPtr<IVXPrint2>(new HostPrint(host));
}

void AttachPrintService(HostApplication& host) {
    HostApplication* owner = &host;
    // `owner` is a raw pointer, so the host must outlive the factory; each request builds a new
    // HostPrint with its own job and counter.
    host.RegisterExtensionModule(
        "Vx.Print", ComPtr<IUnknown>(static_cast<IVXServiceFactory*>(new HostServiceFactory(
                        [owner] { return ComPtr<IUnknown>(MakeHostPrint(*owner).Get()); }))));
}

} // namespace vx::host
